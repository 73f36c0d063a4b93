/*
 * Shows the stored sorting rules as numbered rows and turns each row's signals into service calls
 * or sheets. Every row is built from a copy of its rule and emits that copy with toggle, move,
 * edit and delete requests. rebuild recreates all rows whenever the service republishes rules or
 * categories. RuleBatchControls asks the service for a batch preview over stored history, and the
 * screen opens a review for it. The screen keeps at most one editor, one delete question and one
 * review open: opening a new one closes the previous.
 */
#include "ui/categories/sorting_rules_screen.h"

#include "core/accounts/vur_sync_service.h"
#include "core/categories/sorting_rules_list.h"
#include "ui/accounts/account_texts.h"
#include "ui/categories/categories_labels.h"
#include "ui/categories/categorization_status_view.h"
#include "ui/categories/category_batch_review.h"
#include "ui/categories/category_undo_controls.h"
#include "ui/categories/sorting_rule_editor.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/confirmation.h"
#include "ui/kit/screen_frame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

namespace zorvik {

namespace {

// Plain text keeps rule patterns that look like markup from being rendered; the font and colour
// follow the text preferences and the theme.
QLabel *screenLabel(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal)
{
    auto *label = new VessaLabel(text);
    label->setTextFormat(Qt::PlainText);
    VessaTextPreferences::bindFont(label, size, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}

// `toolTip` defaults to the label, which is also the name a screen reader says.
QToolButton *iconButton(const QString &symbol, const QString &label, const QString &identifier,
                        VessaTheme::Token color = VessaTheme::Token::Text, const QString &toolTip = {})
{
    // vessaKeepInStep re-renders the icon in the token's colour whenever the appearance changes.
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(toolTip.isEmpty() ? label : toolTip);
    vessaSetIdentifier(button, identifier, label);
    vessaKeepInStep(button, "_ruleSymbol", &VessaTheme::changes(), &VessaThemeChanges::appearanceChanged,
                    [button, symbol, color] { button->setIcon(VessaSymbols::icon(symbol, VessaTheme::color(color))); });
    return button;
}

// The header and the empty state each get their own button from this, and both share one enabling
// rule in refreshAddButtons.
VessaButton *addButton()
{
    auto *button = new VessaPrimaryButton(QStringLiteral("Přidat pravidlo"));
    button->setSymbol(QStringLiteral("plus"));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return button;
}

} // namespace

// index is zero-based and shown as index + 1; index and count decide whether the row can move up
// or down.
SortingRuleRow::SortingRuleRow(const RuleValue &rule, int index, int count, const QList<CategoryValue> &categories,
                               QWidget *parent)
    : QWidget(parent)
    , m_rule(rule)
    , m_position(screenLabel(QString::number(index + 1), 12, VessaTheme::Token::Muted))
    , m_enabled(new QCheckBox)
    , m_match(new ElidedLabel(SortingRulesList::matchLine(rule)))
    , m_target(screenLabel(SortingRulesList::targetLine(rule, categories), 12, VessaTheme::Token::Muted))
    , m_up(iconButton(QStringLiteral("arrow.up"), QStringLiteral("Výš"), QStringLiteral("rule-up"),
                      VessaTheme::Token::Text, QStringLiteral("Zvyš prioritu")))
    , m_down(iconButton(QStringLiteral("arrow.down"), QStringLiteral("Níž"), QStringLiteral("rule-down"),
                        VessaTheme::Token::Text, QStringLiteral("Sniž prioritu")))
    , m_edit(iconButton(QStringLiteral("pencil"), QStringLiteral("Upravit"), QStringLiteral("rule-edit")))
    , m_delete(iconButton(QStringLiteral("trash"), QStringLiteral("Smazat"), QStringLiteral("rule-delete"),
                          VessaTheme::Token::Expense))
{
    vessaSetIdentifier(this, QStringLiteral("sorting-rule-row"), m_match->text());
    setMinimumHeight(minimumRowHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    m_position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vessaKeepInStep(m_position, "_positionWidth", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { m_position->setFixedWidth(qRound(VessaTextPreferences::shared().scaled(20))); });
    layout->addWidget(m_position, 0, Qt::AlignVCenter);
    m_enabled->setChecked(rule.isEnabled);
    m_enabled->setToolTip(QStringLiteral("Zapni nebo vypni pravidlo"));
    vessaSetIdentifier(m_enabled, QStringLiteral("rule-enabled"), QStringLiteral("Pravidlo zapnuté"));
    layout->addWidget(m_enabled, 0, Qt::AlignVCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(8);
    VessaTextPreferences::bindFont(m_match, 16, QFont::DemiBold);
    m_match->setToolTip(rule.pattern);
    // The Ignored horizontal policy lets the match line shrink below its text width, so long
    // patterns elide instead of widening the row.
    m_match->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lines->addWidget(m_match);
    m_target->setWordWrap(true);
    lines->addWidget(m_target);
    layout->addLayout(lines, 1);

    // Up is disabled on the first row and down on the last. For example, with count 3 the row at
    // index 2 has 2 + 1 < 3 false, so its down button is off.
    m_up->setEnabled(index > 0);
    m_down->setEnabled(index + 1 < count);
    for (QToolButton *button : {m_up, m_down, m_edit, m_delete})
        layout->addWidget(button, 0, Qt::AlignVCenter);

    // Every signal carries m_rule, the copy taken when the row was built, not whatever the service
    // stores at click time.
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) { Q_EMIT enabledToggled(m_rule, on); });
    // −1 moves the rule one place up, +1 one place down.
    connect(m_up, &QToolButton::clicked, this, [this] { Q_EMIT moveRequested(m_rule, -1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Q_EMIT moveRequested(m_rule, 1); });
    connect(m_edit, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(m_rule); });
    connect(m_delete, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(m_rule); });
}

RuleBatchControls::RuleBatchControls(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_sync(environment.sync)
    , m_includeManual(categoriesToggle(QStringLiteral("Nahradit i ruční zařazení")))
    , m_preview(new VessaSecondaryButton(QStringLiteral("Zkontrolovat změny v historii…")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(screenLabel(QStringLiteral("Pravidla pro uloženou historii"), 16, VessaTheme::Token::Text,
                                  QFont::DemiBold));
    vessaSetIdentifier(m_includeManual, QStringLiteral("rules-batch-include-manual"), m_includeManual->text());
    column->addWidget(m_includeManual);
    QLabel *explanationLabel = screenLabel(explanation, 12, VessaTheme::Token::SecondaryText);
    explanationLabel->setWordWrap(true);
    column->addWidget(explanationLabel);
    vessaSetIdentifier(m_preview, QStringLiteral("rules-batch-preview"), m_preview->text());
    column->addWidget(m_preview, 0, Qt::AlignLeft);

    // The include-manual flag goes to the service; when it returns no batch, nothing is emitted.
    connect(m_preview, &QAbstractButton::clicked, this, [this] {
        const std::optional<CategoryBatch> batch = m_sync->previewRuleBatch(m_includeManual->isChecked());
        if (batch)
            Q_EMIT preview(*batch);
    });
    connect(environment.sync, &VurSyncService::transactionsChanged, this, &RuleBatchControls::refresh);
    connect(environment.sync, &VurSyncService::isSyncRunningChanged, this, &RuleBatchControls::refresh);
    refresh();
}

void RuleBatchControls::showEvent(QShowEvent *event)
{
    // Only a show requested by the application resets the toggle; a spontaneous show from the
    // window system keeps the user's choice.
    if (!event->spontaneous())
        m_includeManual->setChecked(false);
    QWidget::showEvent(event);
}

void RuleBatchControls::refresh()
{
    // A preview is offered only when there are transactions and no sync is running.
    m_preview->setEnabled(!m_sync->transactions().isEmpty() && !m_sync->isSyncRunning());
}

SortingRulesScreen::SortingRulesScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_sync(environment.sync)
    , m_headerAdd(addButton())
    , m_emptyAdd(addButton())
    , m_note(screenLabel(SortingRulesList::orderNote, 14, VessaTheme::Token::Muted))
    , m_status(new CategorizationStatusView(environment))
    , m_undo(new CategoryUndoControls(environment, environment.undoManager))
    , m_empty(new VessaEmptyState(QStringLiteral("line.3.horizontal.decrease"),
                                  QStringLiteral("Začni klíčovým slovem a vyber kategorii."),
                                  QStringLiteral("Přidej první pravidlo"), VessaTheme::Token::Steel, 148, {m_emptyAdd}))
    , m_listCard(new QWidget)
    , m_listLayout(new QVBoxLayout(m_listCard))
    , m_batchControls(new RuleBatchControls(environment))
{
    vessaSetIdentifier(this, QStringLiteral("screen-rules"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new ScreenFrame(DashboardSection::Rules);
    outer->addWidget(frame);
    vessaSetIdentifier(m_headerAdd, QStringLiteral("rules-add"), m_headerAdd->text());
    frame->addAccessory(m_headerAdd);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ScreenFrame::spacing);
    m_note->setWordWrap(true);
    column->addWidget(m_note);
    column->addWidget(m_status);
    column->addWidget(m_undo);
    vessaSetIdentifier(m_emptyAdd, QStringLiteral("rules-empty-add"), m_emptyAdd->text());
    column->addWidget(m_empty);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    // m_listCard now points to the card wrapper, which rebuild shows and hides, while m_listLayout
    // still lays out the inner widget.
    m_listCard = vessaCard(m_listCard);
    column->addWidget(m_listCard);
    m_batchCard = vessaCard(m_batchControls);
    column->addWidget(m_batchCard);

    frame->addContent(body);
    m_cover = vessaSensitive(frame, false);

    connect(m_headerAdd, &QAbstractButton::clicked, this, &SortingRulesScreen::addRule);
    connect(m_emptyAdd, &QAbstractButton::clicked, this, &SortingRulesScreen::addRule);
    connect(m_batchControls, &RuleBatchControls::preview, this, &SortingRulesScreen::openReview);
    connect(m_sync, &VurSyncService::sortingRulesChanged, this, &SortingRulesScreen::rebuild);
    // The rows show category names.
    connect(m_sync, &VurSyncService::categoriesChanged, this, &SortingRulesScreen::rebuild);
    connect(m_sync, &VurSyncService::localStoreAvailableChanged, this, &SortingRulesScreen::refreshAddButtons);
    // The first rebuild creates the rows and sets the empty state and add buttons.
    rebuild();
}

// The layout alternates rows and dividers, and qobject_cast keeps only the rows.
QList<SortingRuleRow *> SortingRulesScreen::rows() const
{
    QList<SortingRuleRow *> result;
    for (int i = 0; i < m_listLayout->count(); ++i) {
        if (auto *row = qobject_cast<SortingRuleRow *>(m_listLayout->itemAt(i)->widget()))
            result.append(row);
    }
    return result;
}

void SortingRulesScreen::refreshAddButtons()
{
    // Both add buttons follow the same condition, built from the local store's availability and
    // the categories.
    const bool can = SortingRulesList::canAddRule(m_sync->localStoreAvailable(), m_sync->categories());
    m_headerAdd->setEnabled(can);
    m_emptyAdd->setEnabled(can);
}

void SortingRulesScreen::rebuild()
{
    // A row's own button may be what republished the list, so rows go later.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hiding and detaching removes the widget from the screen at once, and deleteLater
            // defers the actual deletion until after the signal that may still be running in it.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // This deletes only the layout item; the widget itself goes through deleteLater above.
        delete item;
    }
    const RuleValueList rules = m_sync->sortingRules();
    const QList<CategoryValue> categories = m_sync->categories();
    // Each row is followed by a divider, so n rules give 2n layout items.
    for (int i = 0; i < rules.size(); ++i) {
        auto *row = new SortingRuleRow(rules.at(i), i, int(rules.size()), categories);
        connect(row, &SortingRuleRow::enabledToggled, this, &SortingRulesScreen::switchRule);
        connect(row, &SortingRuleRow::moveRequested, m_sync, &VurSyncService::moveRule);
        connect(row, &SortingRuleRow::editRequested, this, &SortingRulesScreen::editRule);
        connect(row, &SortingRuleRow::deleteRequested, this, &SortingRulesScreen::confirmDelete);
        m_listLayout->addWidget(row);
        m_listLayout->addWidget(new VessaDivider);
    }
    // With no rules, only the empty state shows; the header button, note, list and batch card
    // appear once there is at least one rule.
    const bool hasRules = !rules.isEmpty();
    m_headerAdd->setVisible(hasRules);
    m_note->setVisible(hasRules);
    m_empty->setVisible(!hasRules);
    m_listCard->setVisible(hasRules);
    m_batchCard->setVisible(hasRules);
    refreshAddButtons();
}

void SortingRulesScreen::switchRule(const RuleValue &rule, bool enabled)
{
    RuleValue next = rule;
    next.isEnabled = enabled;
    // The result of the save is not checked; the loop below reads the stored rules instead.
    m_sync->saveRule(next);
    // A refused save republishes nothing, so the switch is put back from the stored rules.
    for (SortingRuleRow *row : rows()) {
        if (row->rule().id != rule.id)
            continue;
        // When the service no longer holds the rule, the switch is left as the user set it.
        for (const RuleValue &stored : m_sync->sortingRules()) {
            if (stored.id == rule.id) {
                // Blocking keeps setChecked from emitting toggled, which would call switchRule
                // again.
                const QSignalBlocker blocker(row->enabledSwitch());
                row->enabledSwitch()->setChecked(stored.isEnabled);
            }
        }
    }
}

void SortingRulesScreen::addRule()
{
    // A new rule starts from SortingRulesList::newRule, built from the current categories, and
    // opens in the same editor as existing rules.
    editRule(SortingRulesList::newRule(m_sync->categories()));
}

void SortingRulesScreen::editRule(const RuleValue &rule)
{
    m_sync->clearCategoryMessages();
    // An editor already open is closed before a new one replaces it.
    if (m_editor)
        m_editor->close();
    m_editor = new SortingRuleEditor(m_environment, rule, this);
    m_editor->open();
}

void SortingRulesScreen::confirmDelete(const RuleValue &rule)
{
    // The question still open is answered first, so that its answer cannot take this rule.
    if (m_confirmation)
        m_confirmation->close();
    // The rule waits in m_deleting until the question is answered.
    m_deleting = rule;
    Confirmation confirmation;
    confirmation.title = QStringLiteral("Smazat pravidlo?");
    confirmation.message = QStringLiteral("Už zařazené pohyby zůstanou beze změny, dokud nepoužiješ přepočet historie.");
    confirmation.action = QStringLiteral("Smazat pravidlo");
    m_confirmation = confirmDestructive(this, confirmation, [this](bool confirmed) {
        // std::exchange takes the waiting rule and empties the slot, so each stored rule leads to
        // at most one deleteRule call, and only after confirmation.
        const std::optional<RuleValue> pending = std::exchange(m_deleting, std::nullopt);
        if (confirmed && pending)
            m_sync->deleteRule(*pending);
    });
}

void SortingRulesScreen::openReview(const CategoryBatch &batch)
{
    // As with the editor, an open review is closed before a new one is created for this batch.
    if (m_review)
        m_review->close();
    m_review = new CategoryBatchReview(m_environment, batch, m_environment.undoManager, {}, this);
    m_review->open();
}

} // namespace zorvik
