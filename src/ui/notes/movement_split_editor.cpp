/*
 * Builds the split editor's widgets and keeps them in step with a MovementSplitDraft and the sync
 * service. The public setters change the draft and then call refreshDerived, which recomputes the
 * remainder line, the hint, the error and the enabled state of each button. Adding or removing a
 * row and applying a template also rebuild the row cards through rebuildRows, because each card's
 * handlers capture the row's index. The template card shows the split from currentTemplate and is
 * rebuilt when categories, sync state or transactions change. Saving hands a split, or nullopt
 * from the remove button, to the service with the scope captured at open, and finish calls
 * onFinish at most once.
 */
#include "ui/notes/movement_split_editor.h"

#include "core/accounts/vur_sync_service.h"
#include "core/bank/bank_money.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/transfers/transfer_exclusions.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/notes/notes_widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace zorvik {

namespace {

// The template card's and the row cards' rounded surface.
class SurfaceBox final : public QWidget {
public:
    // The surface comes from paintEvent alone, not from a style-sheet background.
    SurfaceBox() { setAttribute(Qt::WA_StyledBackground, false); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(path, VessaTheme::surface());
    }
};

// Example: part 333.33 of a whole of −1000 gives round(333.3) = 333, then 33.3, shown as "33,3";
// part 250 gives exactly 25.0, shown as "25". The whole is taken as an absolute value because the
// bank amount may be negative, while the parts are entered as positive numbers.
QString percentText(const Decimal &part, const Decimal &whole)
{
    // A display figure only: the stored amounts stay decimal.
    const double share = std::round(part.toString().toDouble() / whole.abs().toString().toDouble() * 1000.0) / 10.0;
    // Picks zero decimals for a whole percentage and one decimal otherwise.
    const bool whole_ = share == std::floor(share);
    return QLocale(QLocale::Czech, QLocale::CzechRepublic).toString(share, 'f', whole_ ? 0 : 1);
}

// Turns any exception into user text: a MovementSplitError gives its own message, and anything
// else gives the generic invalid message.
QString refusal(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MovementSplitError &split) {
        return split.message();
    } catch (...) {
    }
    return MovementSplitError(MovementSplitError::Kind::invalid).message();
}

} // namespace

// m_lastScope starts at the service's current split scope, so watchScope reacts only to later
// changes and never to the state the editor opened in.
MovementSplitEditor::MovementSplitEditor(const ViewEnvironment &environment, const VurTransaction &transaction,
                                         const QString &scope, std::function<void()> onFinish, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_transaction(transaction), m_scope(scope),
      m_onFinish(std::move(onFinish)), m_draft(MovementSplitDraft::initial(transaction)),
      m_lastScope(environment.sync->splitScope())
{
    setObjectName(QStringLiteral("movement-split-editor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *cancel = new VessaSecondaryButton(cancelTitle);
    cancel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    connect(cancel, &QAbstractButton::clicked, this, &MovementSplitEditor::finish);
    layout->addWidget(cancel, 0, Qt::AlignLeft);
    layout->addWidget(notesText(QStringLiteral("Části zadávej kladně v ") + transaction.currency
                                    + QStringLiteral(". Bankovní pohyb zůstane jeden; rozdělení se použije v kategoriích, "
                                                     "rozpočtech a reportech."),
                                notesSheetBodySize, VessaTheme::Token::SecondaryText));
    // The stale warning appears only for a movement that already has a split and that
    // MovementSplitDraft flags as stale.
    if (transaction.split && MovementSplitDraft::showsStaleWarning(transaction)) {
        auto *stale = notesText(MovementSplitDraft::staleWarning(*transaction.split), notesHelpSize, VessaTheme::Token::Warning);
        stale->setObjectName(QStringLiteral("split-stale"));
        layout->addWidget(stale);
    }

    m_templateCard = new SurfaceBox;
    m_templateCard->setObjectName(QStringLiteral("split-template"));
    m_templateLayout = new QVBoxLayout(m_templateCard);
    m_templateLayout->setContentsMargins(12, 12, 12, 12);
    m_templateLayout->setSpacing(8);
    layout->addWidget(m_templateCard);

    m_rowsBox = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(16);
    layout->addWidget(m_rowsBox);

    // Starts empty; refreshDerived fills it from the draft.
    m_remainder = notesText({}, notesSheetBodySize, VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_remainder, QStringLiteral("split-remainder"));
    layout->addWidget(m_remainder);
    m_hint = notesText(MovementSplitDraft::hintText, notesHelpSize, VessaTheme::Token::SecondaryText);
    layout->addWidget(m_hint);
    m_errorLabel = notesText({}, notesSheetBodySize, VessaTheme::Token::Warning);
    vessaSetIdentifier(m_errorLabel, QStringLiteral("split-error"));
    // Hidden until refreshDerived finds an error in m_error.
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);

    auto *footer = new QHBoxLayout;
    // The remove button exists only when the movement already has a split, and m_remove stays
    // nullptr otherwise; refreshDerived checks for that. Removing sends no split to the same save
    // path.
    if (transaction.split) {
        m_remove = new VessaSecondaryButton(removeTitle);
        m_remove->setRole(VessaButtonRole::Destructive);
        connect(m_remove, &QAbstractButton::clicked, this, [this] { save(std::nullopt); });
        footer->addWidget(m_remove);
    }
    footer->addStretch(1);
    m_save = new VessaPrimaryButton(saveTitle);
    vessaSetIdentifier(m_save, QStringLiteral("split-save"), saveTitle);
    // Saves only when the draft yields a complete candidate for the current categories; otherwise
    // the click does nothing. The Return key in any amount field clicks this button too.
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        if (const auto split = m_draft.candidate(m_environment.sync->categories()))
            save(split);
    });
    footer->addWidget(m_save);
    layout->addLayout(footer);

    VurSyncService *sync = m_environment.sync;
    // Signals that leave the scope unchanged are ignored. A move to no scope, or to any scope
    // other than the one captured at open, finishes the editor. Example: opened for "A", a change
    // to "B" finishes it, and a later return to "A" does not reopen it.
    auto watchScope = [this] {
        const std::optional<QString> now = m_environment.sync->splitScope();
        if (now == m_lastScope)
            return;
        m_lastScope = now;
        if (!now || *now != m_scope)
            finish();
    };
    connect(sync, &VurSyncService::accountChanged, this, watchScope);
    // transactionsChanged is also connected to redraw below. Qt calls slots in connection order,
    // so the scope check runs before the redraw.
    connect(sync, &VurSyncService::transactionsChanged, this, watchScope);
    connect(sync, &VurSyncService::localStoreAvailableChanged, this, watchScope);
    auto redraw = [this] {
        rebuildTemplate();
        refreshDerived();
    };
    // A category change rebuilds the rows as well, because each picker's entries come from the
    // current categories.
    connect(sync, &VurSyncService::categoriesChanged, this, [this, redraw] {
        rebuildRows();
        redraw();
    });
    connect(sync, &VurSyncService::isSyncRunningChanged, this, redraw);
    connect(sync, &VurSyncService::transactionsChanged, this, redraw);

    // rebuildRows must run first: it creates m_add and m_rowControls, and refreshDerived reads
    // both.
    rebuildRows();
    rebuildTemplate();
    refreshDerived();
}

// Looks up the previous split as of now. Without transfer exclusions the IBAN list is empty, and
// without an injected clock the system clock is used.
std::optional<MovementSplitTemplate> MovementSplitEditor::currentTemplate() const
{
    VurSyncService *sync = m_environment.sync;
    const QStringList ibans = m_environment.transferExclusions ? m_environment.transferExclusions->ibans() : QStringList();
    const Instant now = m_environment.clock ? m_environment.clock->now() : SystemClock().now();
    return MovementSplitTemplate::previous(m_transaction, sync->transactions(), sync->categories(),
                                           TransferExclusionSet(ibans, sync->account()), now);
}

// An index out of range is ignored. The picker already shows the choice, so only the derived state
// is refreshed.
void MovementSplitEditor::setRowCategory(int row, const QString &categoryID)
{
    if (row < 0 || row >= m_draft.rows.size())
        return;
    m_draft.rows[row].categoryID = categoryID;
    refreshDerived();
}

// Returns early when the text is unchanged. The field is written only when its text differs, so
// typing does not reset the cursor, while text from fillRemainder still reaches the field. setText
// does not emit textEdited, so this does not loop.
void MovementSplitEditor::setRowText(int row, const QString &text)
{
    if (row < 0 || row >= m_draft.rows.size() || m_draft.rows.at(row).text == text)
        return;
    m_draft.rows[row].text = text;
    if (row < m_rowControls.size() && m_rowControls.at(row).amount->text() != text)
        m_rowControls.at(row).amount->setText(text);
    refreshDerived();
}

// Works on a copy so that the real draft changes only through setRowText, which also updates the
// field. When the draft cannot fill this row, nothing changes.
void MovementSplitEditor::fillRemainder(int row)
{
    if (row < 0 || row >= m_draft.rows.size())
        return;
    MovementSplitDraft filled = m_draft;
    if (filled.fillRemainder(filled.rows.at(row).id))
        setRowText(row, filled.rows.at(row).text);
}

void MovementSplitEditor::addRow()
{
    m_draft.addRow();
    rebuildRows();
    refreshDerived();
}

// Removes by the row's id and then rebuilds all cards, because the handlers of later rows captured
// the old indices.
void MovementSplitEditor::removeRow(int row)
{
    if (row < 0 || row >= m_draft.rows.size())
        return;
    m_draft.removeRow(m_draft.rows.at(row).id);
    rebuildRows();
    refreshDerived();
}

// On success the editor finishes. On refusal it stays open and shows the service's category error,
// or the stale message when the service gives none.
bool MovementSplitEditor::save(const std::optional<MovementSplit> &split)
{
    VurSyncService *sync = m_environment.sync;
    if (sync->saveSplit(split, m_transaction, m_scope)) {
        finish();
        return true;
    }
    m_error = sync->categoryError().value_or(MovementSplitError(MovementSplitError::Kind::stale).message());
    refreshDerived();
    return false;
}

// Does nothing once the scope has moved or no previous split exists. If applying throws, the rows
// already in the draft stay, the template stays unapplied and the refusal text becomes the error.
// All three parts are redrawn either way.
void MovementSplitEditor::applyTemplate()
{
    if (!scopeCurrent())
        return;
    const auto found = currentTemplate();
    if (!found)
        return;
    try {
        m_draft.setRows(found->applying(m_transaction, m_environment.sync->categories()));
        m_templateApplied = true;
        m_error.reset();
    } catch (...) {
        m_error = refusal(std::current_exception());
    }
    rebuildRows();
    rebuildTemplate();
    refreshDerived();
}

bool MovementSplitEditor::scopeCurrent() const
{
    const auto now = m_environment.sync->splitScope();
    return now && *now == m_scope;
}

void MovementSplitEditor::finish()
{
    // std::exchange returns the old flag, so only the first call reaches onFinish; later saves or
    // scope changes are no-ops.
    if (std::exchange(m_finished, true))
        return;
    if (m_onFinish)
        m_onFinish();
}

void MovementSplitEditor::rebuildRows()
{
    // Widgets are released with deleteLater because the click that started the rebuild may come
    // from a button in these rows, and deleting the sender during its own signal would destroy it
    // mid-emission. m_add is released the same way and recreated at the end.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    m_rowControls.clear();
    const QList<CategoryValue> offered = m_draft.selectableCategories(m_environment.sync->categories());
    for (int i = 0; i < m_draft.rows.size(); ++i) {
        const MovementSplitDraft::Row &row = m_draft.rows.at(i);
        auto *card = new SurfaceBox;
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);

        auto *picker = new QComboBox;
        picker->setObjectName(QStringLiteral("split-category-%1").arg(i + 1));
        picker->setAccessibleName(QStringLiteral("Kategorie"));
        VessaTextPreferences::bindFont(picker, notesSheetBodySize);
        // The first entry carries an empty id, so a row with no category yet selects it through
        // findData.
        picker->addItem(chooseCategory, QString());
        for (const CategoryValue &category : offered)
            picker->addItem(category.isArchived ? category.name + QStringLiteral(" (archiv)") : category.name, category.id);
        // Example: a row whose category is missing from the offered list, such as one no longer
        // offered, gets an extra generic entry that carries its id, so the id is kept rather than
        // replaced by the empty first entry.
        int index = picker->findData(row.categoryID);
        if (index < 0) {
            // A category the list does not offer stays in the row until another is picked.
            picker->addItem(QStringLiteral("Kategorie"), row.categoryID);
            index = picker->count() - 1;
        }
        // The index is set before the connection, so building the picker does not call
        // setRowCategory.
        picker->setCurrentIndex(index);
        connect(picker, &QComboBox::currentIndexChanged, this,
                [this, i, picker] { setRowCategory(i, picker->currentData().toString()); });
        column->addWidget(picker);

        auto *amountTitle = notesText(QStringLiteral("Částka v ") + m_transaction.currency, notesHelpSize,
                                      VessaTheme::Token::SecondaryText);
        column->addWidget(amountTitle);
        auto *field = new QLineEdit(row.text);
        field->setObjectName(QStringLiteral("split-amount-%1").arg(i + 1));
        field->setAccessibleName(QStringLiteral("Částka části %1 v %2").arg(i + 1).arg(m_transaction.currency));
        VessaTextPreferences::bindFont(field, notesSheetBodySize);
        notesFieldStyle(field);
        // textEdited fires only for user edits, not for setText, so the field can be updated from
        // the draft without echoing back.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString &text) { setRowText(i, text); });
        connect(field, &QLineEdit::returnPressed, m_save, &QAbstractButton::click);
        column->addWidget(field);

        auto *buttons = new QHBoxLayout;
        auto *fill = new VessaSecondaryButton(fillTitle);
        fill->setObjectName(QStringLiteral("split-fill-%1").arg(i + 1));
        connect(fill, &QAbstractButton::clicked, this, [this, i] { fillRemainder(i); });
        buttons->addWidget(fill);
        auto *remove = new VessaSecondaryButton();
        remove->setSymbol(QStringLiteral("minus"));
        remove->setToolTip(removeRowTitle);
        vessaSetIdentifier(remove, QStringLiteral("split-remove-%1").arg(i + 1), removeRowTitle);
        connect(remove, &QAbstractButton::clicked, this, [this, i] { removeRow(i); });
        buttons->addWidget(remove);
        buttons->addStretch(1);
        column->addLayout(buttons);
        m_rowsLayout->addWidget(card);
        // m_rowControls is appended in draft order, so index i here matches m_draft.rows[i].
        m_rowControls.append({field, fill, remove});
    }
    m_add = new VessaSecondaryButton(addTitle);
    m_add->setSymbol(QStringLiteral("plus"));
    m_add->setObjectName(QStringLiteral("split-add"));
    m_add->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    connect(m_add, &QAbstractButton::clicked, this, &MovementSplitEditor::addRow);
    m_rowsLayout->addWidget(m_add, 0, Qt::AlignLeft);
}

void MovementSplitEditor::rebuildTemplate()
{
    while (QLayoutItem *item = m_templateLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const auto found = currentTemplate();
    // The card is hidden when no previous split exists, and its old contents have already been
    // released.
    m_templateCard->setVisible(bool(found));
    if (!found)
        return;
    const VurTransaction &source = found->source;
    m_templateLayout->addWidget(notesText(QStringLiteral("Minulé rozdělení · ") + ReminderDates::text(source.date, QStringLiteral("d. MMMM yyyy")),
                                          notesSheetBodySize, VessaTheme::Token::Text, QFont::DemiBold));
    // Parts whose category is missing from the current list show the generic word "Kategorie".
    QHash<QString, QString> names;
    for (const CategoryValue &category : m_environment.sync->categories())
        names.insert(category.id, category.name);
    QStringList parts;
    if (source.split)
        for (const MovementSplit::Part &part : source.split->parts)
            parts << names.value(part.categoryID, QStringLiteral("Kategorie")) + QStringLiteral(" ≈ ")
                         + percentText(part.amount, source.amount) + QStringLiteral(" %");
    m_templateLayout->addWidget(notesText(parts.join(QStringLiteral(" · ")), notesHelpSize, VessaTheme::Token::SecondaryText));
    auto *use = new VessaSecondaryButton(useTemplateTitle);
    vessaSetIdentifier(use, QStringLiteral("split-use-previous"), useTemplateTitle);
    use->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // The template cannot be applied while a sync runs or once the split scope has moved.
    use->setEnabled(!m_environment.sync->isSyncRunning() && scopeCurrent());
    connect(use, &QAbstractButton::clicked, this, &MovementSplitEditor::applyTemplate);
    m_templateLayout->addWidget(use, 0, Qt::AlignLeft);
    // The help text changes once applyTemplate has succeeded, telling the user to check the
    // prefilled amounts.
    m_templateLayout->addWidget(notesText(
        m_templateApplied
            ? QStringLiteral("Částky jsou předvyplněné. Zkontroluj je a potvrď Uložit rozdělení.")
            : QStringLiteral("Převezme kategorie a poměr z dřívější platby této protistraně ve stejné měně. Dosavadní "
                             "rozepsané části nahradí; nic se zatím neuloží."),
        notesHelpSize, VessaTheme::Token::SecondaryText));
}

// The hint shows only while there is no savable candidate. Save needs a candidate and no running
// sync. Remove is blocked only by a running sync. Add and each row's fill and remove buttons
// follow the draft's own rules.
void MovementSplitEditor::refreshDerived()
{
    VurSyncService *sync = m_environment.sync;
    const bool running = sync->isSyncRunning();
    const auto candidate = m_draft.candidate(sync->categories());
    m_remainder->setText(m_draft.remainderText());
    // The remainder uses the warning colour whenever the parts do not match the movement's amount.
    VessaTheme::bindForeground(m_remainder, m_draft.balance() == MovementSplitDraft::Balance::matches
                                                ? VessaTheme::Token::SecondaryText
                                                : VessaTheme::Token::Warning);
    m_hint->setVisible(!candidate);
    m_errorLabel->setVisible(bool(m_error));
    m_errorLabel->setText(m_error.value_or(QString()));
    m_save->setEnabled(candidate && !running);
    if (m_remove)
        m_remove->setEnabled(!running);
    if (m_add)
        m_add->setEnabled(m_draft.canAddRow());
    // The loop stops at the shorter of the draft rows and the built controls, so a draft with more
    // rows than cards is not indexed past the end.
    for (int i = 0; i < m_draft.rows.size() && i < m_rowControls.size(); ++i) {
        m_rowControls.at(i).fill->setEnabled(m_draft.canFillRemainder(m_draft.rows.at(i).id));
        m_rowControls.at(i).remove->setEnabled(m_draft.canRemoveRow());
    }
}

} // namespace zorvik
