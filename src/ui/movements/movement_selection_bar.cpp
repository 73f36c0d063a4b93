/*
 * Provides two widgets for working with several selected movements at once. MovementSelectionBar
 * shows how many selected rows are shown, one label per currency total (rebuilt on every
 * setSelectedRows), and buttons that are forwarded as the batch and clear signals, all over a
 * painted rounded surface. MovementBatchControls holds the shown rows, the selected IDs and an
 * optional target category. Every input (rows, selection, sync state, category changes) goes
 * through refresh, which recomputes the enabled states and rebuilds the picker from choices.
 * Selection changes made inside the panel emit selectionChanged while those given through
 * setSelection do not, and runPreview emits preview only when the sync service returns a batch.
 */
#include "ui/movements/movement_selection_bar.h"

#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_batch.h"
#include "core/movements/movement_batch_choices.h"
#include "core/movements/movement_selection_total.h"
#include "foundation/money_format.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// A wrapped label in the secondary text colour whose font follows the shared text size, scaled
// from `size`.
QLabel *note(const QString &text, qreal size, QWidget *parent)
{
    auto *label = new VessaLabel(text, parent);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, size);
    VessaTheme::bindForeground(label, VessaTheme::Token::SecondaryText);
    return label;
}

// Lays the given widgets out in a row without margins; adding them to the layout reparents them to
// the row.
QWidget *buttonRow(const QList<QWidget *> &buttons, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *button : buttons)
        layout->addWidget(button);
    return row;
}

} // namespace

MovementSelectionBar::MovementSelectionBar(QWidget *parent)
    : QWidget(parent), m_count(new VessaLabel), m_batch(new VessaButton(QStringLiteral("Zařadit hromadně…"))),
      m_clear(new VessaButton(QStringLiteral("Zrušit výběr")))
{
    setObjectName(QStringLiteral("movement-selection-summary"));
    VessaTextPreferences::bindFont(this, textSize);
    auto *outer = new QVBoxLayout(this);
    // The padding keeps the content inside the rounded surface that paintEvent draws.
    outer->setContentsMargins(padding, padding, padding, padding);
    auto *content = new QWidget(this);
    outer->addWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    VessaTextPreferences::bindFont(m_count, textSize, QFont::DemiBold);
    VessaTheme::bindForeground(m_count, VessaTheme::Token::Text);
    vessaSetIdentifier(m_batch, QStringLiteral("movement-selection-batch"), m_batch->text());
    // The buttons are forwarded straight to the bar's own signals; the bar itself does no batch or
    // clear work.
    connect(m_batch, &QAbstractButton::clicked, this, &MovementSelectionBar::batch);
    connect(m_clear, &QAbstractButton::clicked, this, &MovementSelectionBar::clear);
    auto *header = new QWidget(content);
    // The layout is parented to the header. It shows the count and the buttons on one row, or
    // stacks them when they do not fit.
    new VessaFittingLayout(m_count, buttonRow({m_batch, m_clear}, header), {.rowSpacing = 8, .stackSpacing = 8},
                              header);
    column->addWidget(header);

    auto *scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    // Many currencies scroll sideways rather than wrap, so the bar's height stays at a single row
    // of totals.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    m_totalsRow = new QWidget(scroll);
    m_totalsRow->setAutoFillBackground(false);
    m_totalsLayout = new QHBoxLayout(m_totalsRow);
    m_totalsLayout->setContentsMargins(0, 0, 0, 0);
    m_totalsLayout->setSpacing(20);
    // The trailing stretch keeps the totals left-aligned. setSelectedRows inserts each label
    // before it, at count() - 1.
    m_totalsLayout->addStretch(1);
    scroll->setWidget(m_totalsRow);
    // setWidget fills the row's background; the bar's surface shows through instead.
    m_totalsRow->setAutoFillBackground(false);
    // The height is fixed from the row's size hint, both after each rebuild and when the text size
    // changes.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(scroll);
    column->addWidget(note(MovementBatchChoices::barNote, noteSize, content));
    // Every text in the bar lives under `content`, so covering it masks the count, the totals and
    // the note together.
    vessaSensitive(content);
    // A new text size changes the labels' height, so the scroll area is resized to the row's new
    // hint. Using `scroll` as the context ends the connection when the scroll area is destroyed.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, scroll,
            [scroll, this] { scroll->setFixedHeight(m_totalsRow->sizeHint().height()); });
}

void MovementSelectionBar::setRows(const MovementTransactionsView &rows, const QSet<QString> &selectedIDs)
{
    setSelectedRows(MovementBatchChoices::selectedRows(rows, selectedIDs), selectedIDs);
}

void MovementSelectionBar::setSelectedRows(const QList<VurTransaction> &selected, const QSet<QString> &selectedIDs)
{
    // The count is the size of selectedShown over the selected rows, not the raw number of
    // selected IDs.
    m_count->setText(
        MovementBatchChoices::countText(int(MovementBatchChoices::selectedShown(selected, selectedIDs).size())));
    // Old total labels are deleted and rebuilt on every call, so m_totals holds only the labels
    // for the current selection.
    qDeleteAll(m_totals);
    m_totals.clear();
    for (const MovementSelectionTotal &total : MovementSelectionTotal::make(selected, selectedIDs)) {
        const QString formatted = formatMoney(total.amount, total.currency);
        auto *label = new VessaLabel(formatted, m_totalsRow);
        // Screen readers hear the currency and the amount together, not the bare formatted number.
        label->setAccessibleName(MovementBatchChoices::totalLabel(total.currency, formatted));
        VessaTheme::bindForeground(label, VessaTheme::Token::Text);
        m_totalsLayout->insertWidget(m_totalsLayout->count() - 1, label);
        m_totals.append(label);
    }
    // setWidget reparents the row to the scroll area's viewport, whose parent is the scroll area
    // itself.
    auto *scroll = static_cast<QWidget *>(m_totalsRow->parentWidget()->parentWidget());
    scroll->setFixedHeight(m_totalsRow->sizeHint().height());
}

void MovementSelectionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // Fills a rounded rectangle with a corner radius of 10 in the theme's surface colour over the
    // bar's whole rect.
    painter.fillPath(shape, VessaTheme::surface());
}

MovementBatchControls::MovementBatchControls(VurSyncService *sync, QWidget *parent)
    : QWidget(parent), m_sync(sync), m_count(new VessaLabel), m_selectShown(new VessaButton),
      m_clear(new VessaButton(QStringLiteral("Zrušit výběr"))), m_picker(new QComboBox),
      m_preview(new VessaButton(QStringLiteral("Zkontrolovat změny…"), VessaButton::Kind::Primary))
{
    VessaTextPreferences::bindFont(this, controlTextSize);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new VessaCard(this);
    outer->addWidget(card);
    auto *content = new QWidget(card);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The card hosts `content`, and every row of the panel goes into `column` inside it.
    card->setContent(content);

    VessaTheme::bindForeground(m_count, VessaTheme::Token::Text);
    auto *selectionRow = new QWidget(content);
    new VessaFittingLayout(m_count, buttonRow({m_selectShown, m_clear}, selectionRow),
                              {.rowSpacing = 8, .stackSpacing = 8}, selectionRow);
    column->addWidget(selectionRow);
    // Replaces the selection with exactly the shown rows' IDs, dropping any selected IDs that are
    // not shown. changeSelection emits only if the set actually differs.
    connect(m_selectShown, &QAbstractButton::clicked, this, [this] {
        QSet<QString> shown;
        for (const VurTransaction &row : m_rows)
            shown.insert(row.id);
        changeSelection(shown);
    });
    // Clears through changeSelection, which does nothing when the selection is already empty.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { changeSelection({}); });

    m_picker->setMaximumWidth(pickerMaximumWidth);
    // The picker sizes itself to its longest entry, up to at most 320 pixels.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    vessaSetIdentifier(m_picker, QStringLiteral("movement-batch-target"), QStringLiteral("Cílová kategorie"));
    // Only a user's choice sets the target. The "Nezařazeno" entry carries no data, so an invalid
    // QVariant maps to nullopt, meaning no category.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_picker->itemData(index);
        m_target = id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
    });
    vessaSetIdentifier(m_preview, QStringLiteral("movement-batch-preview"), m_preview->text());
    connect(m_preview, &QAbstractButton::clicked, this, &MovementBatchControls::runPreview);
    auto *targetRow = new QWidget(content);
    auto *picker = buttonRow({new VessaLabel(QStringLiteral("Cílová kategorie")), m_picker}, targetRow);
    new VessaFittingLayout(picker, m_preview, {.rowSpacing = 8, .stackSpacing = 8}, targetRow);
    column->addWidget(targetRow);
    column->addWidget(note(MovementBatchChoices::panelNote, noteSize, content));

    // A sync in progress disables the preview, and new categories change what the picker offers,
    // so both call refresh.
    connect(sync, &VurSyncService::isSyncRunningChanged, this, &MovementBatchControls::refresh);
    connect(sync, &VurSyncService::categoriesChanged, this, &MovementBatchControls::refresh);
    refresh();
}

QList<CategoryValue> MovementBatchControls::choices() const
{
    // The choices depend on the selected rows that are shown, the selected IDs and the service's
    // category list.
    return MovementBatchChoices::categories(MovementBatchChoices::selectedShown(m_rows, m_selected), m_selected,
                                            m_sync->categories());
}

void MovementBatchControls::setRows(const MovementTransactionsView &rows)
{
    m_rows = rows;
    refresh();
}

void MovementBatchControls::setSelection(const QSet<QString> &selected)
{
    // An equal selection returns early, and unlike changeSelection this never emits
    // selectionChanged, so a selection passed in is not echoed back.
    if (selected == m_selected)
        return;
    m_selected = selected;
    refresh();
}

void MovementBatchControls::changeSelection(const QSet<QString> &selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    refresh();
    // The signal is emitted after refresh, so listeners already see the updated panel.
    Q_EMIT selectionChanged(selected);
}

void MovementBatchControls::refresh()
{
    m_count->setText(MovementBatchChoices::countText(int(m_selected.size())));
    m_selectShown->setText(MovementBatchChoices::selectShownTitle(int(m_rows.size())));
    m_selectShown->setEnabled(!m_rows.isEmpty());
    m_clear->setEnabled(!m_selected.isEmpty());
    // A preview needs at least one selected movement and no sync running.
    m_preview->setEnabled(!m_selected.isEmpty() && !m_sync->isSyncRunning());

    const QList<CategoryValue> offered = choices();
    QStringList ids;
    for (const CategoryValue &category : offered)
        ids.append(category.id);
    // The first list is no change: the target only falls back when the choices change.
    if (m_choiceIDs && ids != *m_choiceIDs)
        m_target = MovementBatchChoices::keptTarget(m_target, offered);
    m_choiceIDs = ids;
    // Blocks the picker's signals during the rebuild, so clearing and adding items do not report
    // themselves as changes.
    const QSignalBlocker quiet(m_picker);
    m_picker->clear();
    // This item is added first after clear, so it becomes current and stays selected when no
    // category matches m_target.
    m_picker->addItem(QStringLiteral("Nezařazeno"));
    for (const CategoryValue &category : offered) {
        m_picker->addItem(category.name, category.id);
        // A nullopt target never equals an ID, so only an existing target moves the picker away
        // from "Nezařazeno".
        if (m_target == category.id)
            m_picker->setCurrentIndex(m_picker->count() - 1);
    }
}

void MovementBatchControls::runPreview()
{
    // The service publishes why a preview fails; the panel then stays as it was.
    const std::optional<CategoryBatch> batch = m_sync->previewCategoryBatch(m_selected, m_target);
    if (batch)
        Q_EMIT preview(*batch);
}

} // namespace zorvik
