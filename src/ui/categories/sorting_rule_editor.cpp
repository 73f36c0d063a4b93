/*
 * Edits one sorting rule in a sheet while previewing which stored movements it would catch. The
 * sheet keeps a working copy in m_rule. Each control handler copies it, changes one part and
 * passes the copy to edit, which skips copies equal to the current one and otherwise calls
 * recompute. recompute writes the working rule back into the category and sign pickers with their
 * signals blocked, shows or hides the validation message, enables or disables saving, and rebuilds
 * the preview card from an index over the service's transactions. Service signals refresh the
 * index or the preview, and a change of account closes the sheet unsaved.
 */
#include "ui/categories/sorting_rule_editor.h"

#include "core/accounts/vur_sync_service.h"
#include "ui/categories/categories_labels.h"
#include "ui/categories/categorization_status_view.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_style.h"
#include "ui/design/vessa_text_preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// rowPadding is the space above and below each match row, and lineSpacing is the gap between its
// two lines; paint and sizeHint both use them, so a change must reach both.
constexpr qreal rowPadding = 4;
constexpr qreal lineSpacing = 8;

// Two lines per match: title and amount, then date and outcome in the secondary colour.
class RuleMatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The amount is measured and drawn right-aligned first, so the title can be elided into what
    // is left. Example: an area 400 px wide and an amount 80 px wide leave 400 − 80 − 12 = 308 px
    // for the title.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFont main = VessaTextPreferences::shared().font(14);
        const QFont small = VessaTextPreferences::shared().font(12);
        const QFontMetrics mainMetrics(main);
        // The right edge stays clear of the list's scroll bar.
        const QRect area = option.rect.adjusted(0, rowPadding, -(VessaStyle::scrollBarExtent + 4), -rowPadding);
        painter->save();
        painter->setFont(main);
        painter->setPen(VessaTheme::text());
        const QString amount = index.data(RuleMatchListModel::AmountRole).toString();
        const int amountWidth = mainMetrics.horizontalAdvance(amount);
        const QRect first(area.left(), area.top(), area.width(), mainMetrics.height());
        painter->drawText(first, Qt::AlignRight | Qt::AlignVCenter, amount);
        // qMax(0, …) keeps the elision width from going negative when the amount alone is wider
        // than the row.
        const QString title = mainMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                     qMax(0, area.width() - amountWidth - 12));
        painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter->setFont(small);
        painter->setPen(VessaTheme::secondaryText());
        const QFontMetrics smallMetrics(small);
        // QRect::bottom() is top + height − 1, so the + 1 starts the second line just under the
        // first and lineSpacing adds the gap.
        const QRect second(area.left(), first.bottom() + 1 + int(lineSpacing), area.width(), smallMetrics.height());
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(index.data(RuleMatchListModel::DetailRole).toString(),
                                                  Qt::ElideRight, area.width()));
        painter->restore();
    }

    // The height is 2 × rowPadding + lineSpacing plus both font heights; for example, fonts 17 and
    // 15 px high give 8 + 8 + 17 + 15 = 48 px. A width of 0 leaves the width to the view, and
    // uniform item sizes let the view use one hint for all rows.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        const QFontMetrics main(VessaTextPreferences::shared().font(14));
        const QFontMetrics small(VessaTextPreferences::shared().font(12));
        return {0, int(2 * rowPadding + lineSpacing) + main.height() + small.height()};
    }
};

} // namespace

// m_accountKey is filled by calling accountKey() in the initialiser list, which relies on m_sync
// being declared, and so initialised, before it. The preview index is built once here from the
// service's current transactions.
SortingRuleEditor::SortingRuleEditor(const ViewEnvironment &environment, const RuleValue &rule, QWidget *parent)
    : SheetFrame(SortingRuleForm::title, parent)
    , m_sync(environment.sync)
    , m_rule(rule)
    , m_index(environment.sync->transactions())
    , m_accountKey(accountKey())
    , m_field(new QComboBox)
    , m_pattern(new QLineEdit(rule.pattern))
    , m_sign(new QComboBox)
    , m_category(new QComboBox)
    , m_enabled(categoriesToggle(QStringLiteral("Pravidlo zapnuté")))
    , m_validation(categoriesLabel(12, VessaTheme::Token::Warning))
    , m_count(categoriesLabel(16, VessaTheme::Token::Text))
    , m_state(categoriesLabel(14, VessaTheme::Token::Text))
    , m_summary(categoriesLabel(12, VessaTheme::Token::SecondaryText))
    , m_matches(new RuleMatchListModel(this))
    , m_list(new QListView)
    , m_more(categoriesLabel(14, VessaTheme::Token::Text))
    , m_status(new CategorizationStatusView(environment))
    , m_cancel(new VessaButton(QStringLiteral("Zrušit")))
    , m_save(new VessaPrimaryButton(QStringLiteral("Uložit pravidlo")))
{
    vessaSetIdentifier(this, QStringLiteral("sorting-rule-editor"));
    // Category messages left over from earlier actions are cleared before the sheet shows its own
    // status view.
    environment.sync->clearCategoryMessages();
    keepSize(sheetWidth, sheetHeight);
    coverWhenPrivate();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(inner);
    // Room for the scroll bar, so it never lies over the card.
    column->setContentsMargins(0, 0, VessaStyle::scrollBarExtent + 4, 0);
    column->setSpacing(SheetFrame::spacing);

    auto *form = new QWidget;
    form->setMinimumHeight(formHeight);
    auto *formLayout = new QFormLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    // The label doubles as the control's accessible name, next to its identifier.
    const auto addRow = [formLayout](const QString &label, const QString &identifier, QWidget *control) {
        vessaSetIdentifier(control, identifier, label);
        formLayout->addRow(label, control);
    };
    // Each combo item carries its enum as an int, and findData maps rule.field back to a row. A
    // field outside these three gives −1, which leaves the combo with nothing selected.
    for (RuleField field : {RuleField::merchant, RuleField::message, RuleField::variableSymbol})
        m_field->addItem(SortingRuleForm::fieldLabel(field), int(field));
    // The change handlers are connected further down, so setting the starting rows here calls no
    // edit.
    m_field->setCurrentIndex(m_field->findData(int(rule.field)));
    addRow(QStringLiteral("Hledej v"), QStringLiteral("sorting-rule-field"), m_field);
    addRow(QStringLiteral("Obsahuje text"), QStringLiteral("sorting-rule-pattern"), m_pattern);
    // The same int mapping as the field picker, for the amount sign.
    for (RuleAmountSign sign : {RuleAmountSign::any, RuleAmountSign::income, RuleAmountSign::expense})
        m_sign->addItem(SortingRuleForm::signLabel(sign), int(sign));
    m_sign->setCurrentIndex(m_sign->findData(int(rule.sign)));
    addRow(QStringLiteral("Částka"), QStringLiteral("sorting-rule-sign"), m_sign);
    addRow(QStringLiteral("Zařaď do"), QStringLiteral("sorting-rule-category"), m_category);
    m_enabled->setChecked(rule.isEnabled);
    vessaSetIdentifier(m_enabled, QStringLiteral("sorting-rule-enabled"), m_enabled->text());
    // The empty label puts the toggle in the field column under the other controls.
    formLayout->addRow(QString(), m_enabled);
    column->addWidget(form);

    vessaSetIdentifier(m_validation, QStringLiteral("sorting-rule-validation"));
    column->addWidget(m_validation);
    column->addWidget(categoriesLabel(12, VessaTheme::Token::SecondaryText,
                                QStringLiteral("Nerozlišujeme velká písmena ani diakritiku. Nové pravidlo přidáme za "
                                               "stávající pravidla; první shoda má přednost.")));

    // The preview card stacks the count, the state or summary line, the match list and the "more"
    // line, wrapped by vessaCard below.
    auto *card = new QWidget;
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(12);
    VessaTextPreferences::bindFont(m_count, 16, QFont::DemiBold);
    vessaSetIdentifier(m_count, QStringLiteral("sorting-rule-preview-count"));
    cardColumn->addWidget(m_count);
    cardColumn->addWidget(m_state);
    cardColumn->addWidget(m_summary);
    m_list->setModel(m_matches);
    m_list->setItemDelegate(new RuleMatchDelegate(m_list));
    // About three and a half matches at every text size.
    vessaKeepInStep(m_list, "_listHeight", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { m_list->setFixedHeight(qRound(VessaTextPreferences::shared().scaled(listHeight))); });
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No background of its own: the card shows through.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    vessaSetIdentifier(m_list, QStringLiteral("sorting-rule-matches"));
    cardColumn->addWidget(m_list);
    cardColumn->addWidget(m_more);
    // m_previewCard is set here, not in the initialiser list, because it is the wrapper that
    // vessaCard returns around the card.
    m_previewCard = vessaCard(card);
    column->addWidget(m_previewCard);
    vessaSensitive(card, false);

    column->addWidget(categoriesLabel(12, VessaTheme::Token::SecondaryText,
                                QStringLiteral("Uložením se existující pohyby nezmění. Pravidlo platí pro další "
                                               "automatické zařazování; historii můžeš zvlášť přepočítat v "
                                               "Pravidlech třídění.")));
    column->addWidget(m_status);
    column->addStretch();
    scroll->setWidget(inner);
    inner->setAutoFillBackground(false);
    // Stretch 1 lets the scroll area take all spare sheet height above the buttons.
    this->column()->addWidget(scroll, 1);

    vessaSetIdentifier(m_cancel, QStringLiteral("sorting-rule-cancel"), m_cancel->text());
    vessaSetIdentifier(m_save, QStringLiteral("sorting-rule-save"), m_save->text());
    setButtons(m_cancel, m_save);

    // The field, pattern, category and toggle handlers all copy m_rule, change one member and pass
    // the copy through edit.
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] {
        RuleValue next = m_rule;
        next.field = static_cast<RuleField>(m_field->currentData().toInt());
        edit(next);
    });
    connect(m_pattern, &QLineEdit::textChanged, this, [this](const QString &text) {
        RuleValue next = m_rule;
        next.pattern = text;
        edit(next);
    });
    // The next rule comes from SortingRuleForm::withSign, which also receives the current
    // categories, rather than from setting the sign alone.
    connect(m_sign, &QComboBox::currentIndexChanged, this, [this] {
        const auto sign = static_cast<RuleAmountSign>(m_sign->currentData().toInt());
        edit(SortingRuleForm::withSign(m_rule, sign, m_sync->categories()));
    });
    // activated fires only for a choice made by the user, so refilling the picker in code does not
    // write into the rule.
    connect(m_category, &QComboBox::activated, this, [this] {
        RuleValue next = m_rule;
        next.categoryID = m_category->currentData().toString();
        edit(next);
    });
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        RuleValue next = m_rule;
        next.isEnabled = on;
        edit(next);
    });
    connect(m_save, &QAbstractButton::clicked, this, &SortingRuleEditor::save);
    // New transactions need a new index before the preview can be recomputed.
    connect(environment.sync, &VurSyncService::transactionsChanged, this, [this] {
        m_index = SortingRulePreviewIndex(m_sync->transactions());
        recompute();
    });
    connect(environment.sync, &VurSyncService::sortingRulesChanged, this, &SortingRuleEditor::recompute);
    connect(environment.sync, &VurSyncService::categoriesChanged, this, &SortingRuleEditor::recompute);
    // The sheet compares the key against the one captured when it opened; a different account
    // rejects the sheet without saving.
    connect(environment.sync, &VurSyncService::storedHistoryChanged, this, [this] {
        if (accountKey() != m_accountKey)
            reject();
    });
    // The first recompute fills the category picker, which is still empty, along with the
    // validation state and the preview.
    recompute();
}

// Without a stored account key the key is "demo", so two histories that both lack a key compare
// equal.
QString SortingRuleEditor::accountKey() const
{
    return m_sync->storedHistory().accountKey.value_or(QStringLiteral("demo"));
}

// Returning early on an equal copy avoids rebuilding the preview when a control reports a value
// the rule already has.
void SortingRuleEditor::edit(const RuleValue &rule)
{
    if (rule == m_rule)
        return;
    m_rule = rule;
    recompute();
}

void SortingRuleEditor::fillCategoryPicker()
{
    // Signals are blocked while the list is cleared and refilled, so the intermediate index
    // changes are not reported.
    const QSignalBlocker blocker(m_category);
    m_category->clear();
    // Row 0 is "no category" with an empty id, which is also where the qMax below falls back to.
    m_category->addItem(SortingRuleForm::noCategoryLabel, QString());
    // The offered categories depend on the rule's sign, so the list is rebuilt on every recompute.
    for (const CategoryValue &category : SortingRuleForm::choices(m_sync->categories(), m_rule.sign))
        m_category->addItem(SortingRuleForm::choiceLabel(category), category.id);
    // A category no longer offered stays in the working copy; the picker shows none.
    m_category->setCurrentIndex(qMax(0, m_category->findData(m_rule.categoryID)));
}

// The category picker is refilled before anything else because its choices follow m_rule.sign,
// which a sign change may just have altered.
void SortingRuleEditor::recompute()
{
    const QList<CategoryValue> categories = m_sync->categories();
    fillCategoryPicker();
    {
        const QSignalBlocker blocker(m_sign);
        // The sign picker is reset to the working rule under a blocker, so this does not re-enter
        // its change handler.
        m_sign->setCurrentIndex(m_sign->findData(int(m_rule.sign)));
    }
    // A message both shows the warning and disables saving; no message hides the label and enables
    // saving.
    const std::optional<QString> message = SortingRulePreview::validationMessage(m_rule, categories);
    m_validation->setText(message.value_or(QString()));
    m_validation->setVisible(bool(message));
    m_save->setEnabled(!message);

    // The preview combines the working rule with the stored rules and categories, and the card is
    // told whether the rule is currently invalid.
    const SortingRulePreview preview = m_index.make(m_rule, m_sync->sortingRules(), categories);
    m_card = SortingRuleForm::previewCard(m_rule, preview, bool(message));
    using State = SortingRuleForm::PreviewCard::State;
    m_count->setText(m_card.countText);
    m_state->setText(m_card.stateText);
    // The state line and the summary plus list are mutually exclusive: the summary and list show
    // only in the matches state, and the state line shows in every other state.
    m_state->setVisible(m_card.state != State::matches);
    m_summary->setText(m_card.summary);
    m_summary->setVisible(m_card.state == State::matches);
    m_matches->setMatches(m_card.rows);
    m_list->setVisible(m_card.state == State::matches);
    // The "more" line is shown only when the card has one.
    m_more->setText(m_card.moreLine.value_or(QString()));
    m_more->setVisible(bool(m_card.moreLine));
}

// The sheet closes only when the service accepts the rule; on refusal it stays open with the
// working copy intact.
void SortingRuleEditor::save()
{
    // As typed: the store trims the pattern.
    if (m_sync->saveRule(m_rule))
        accept();
}

} // namespace zorvik
