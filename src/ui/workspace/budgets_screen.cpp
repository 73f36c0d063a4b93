/*
 * Builds the budgets screen for one chosen month: a frame with a month picker, an add button, a
 * content area that starts with a loading indicator, and a privacy cover over all of it. Source
 * changes go through a RefreshWhenShown gate. refresh re-enables the add button, refills the month
 * picker and requests a progress task for m_month. presentLanded presents each finished generation
 * once, replacing m_content with a single piece of content in one of three forms. The card buttons
 * lead to the editor, a delete confirmation or the movements view, and opening a new editor or
 * dialog rejects the one already open.
 */
#include "ui/workspace/budgets_screen.h"

#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "core/workspace/account_workspace.h"
#include "platform/clock.h"
#include "ui/accounts/sync_status_banner.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/confirmation.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/kit/screen_frame.h"
#include "ui/workspace/budget_editor.h"
#include "ui/workspace/budget_meter.h"
#include "ui/workspace/budget_sources.h"
#include "ui/workspace/workspace_labels.h"
#include "ui/workspace/workspace_notice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvik {

BudgetsScreen::BudgetsScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_month(environment.clock->now())
{
    // A child, so that the figures of a screen left for another fall silent with it.
    m_progress.setParent(this);
    vessaSetIdentifier(this, QStringLiteral("screen-budgets"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new ScreenFrame(DashboardSection::Budgets, BudgetTexts::subtitle);
    outer->addWidget(frame);

    m_monthPicker = new QComboBox;
    vessaSetIdentifier(m_monthPicker, QStringLiteral("budget-month"), BudgetTexts::monthPickerLabel);
    m_monthPicker->setMaximumWidth(220);
    m_monthPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    VessaTextPreferences::bindFont(m_monthPicker, 14);
    // Each item's data holds its month's start in seconds since the reference. Turning that back
    // into an Instant gives the ReserveMonth that starts there.
    connect(m_monthPicker, &QComboBox::activated, this, [this](int index) {
        setMonth(ReserveMonth(Instant(m_monthPicker->itemData(index).toDouble())));
    });
    frame->addAccessory(m_monthPicker);
    m_add = new VessaPrimaryButton(BudgetTexts::addTitle);
    vessaSetIdentifier(m_add, QStringLiteral("budget-add"), BudgetTexts::addTitle);
    m_add->setSymbol(QStringLiteral("plus"));
    connect(m_add, &QAbstractButton::clicked, this, &BudgetsScreen::addBudget);
    frame->addAccessory(m_add);

    frame->setStatusLine(new SyncStatusBanner(environment, true));
    frame->addContent(new WorkspaceNotice(environment, frame->contentArea()));
    frame->addContent(workspaceLabel(BudgetTexts::explanation, 12, VessaTheme::Token::SecondaryText));
    auto *contentHolder = new QWidget;
    m_contentLayout = new QVBoxLayout(contentHolder);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    frame->addContent(contentHolder);
    // Everything here is personal; the cover cannot be lifted from the screen itself.
    m_cover = new VessaSensitive(frame, false, {}, environment.privacy);

    m_loading = new VessaActivityIndicator(24);
    vessaSetIdentifier(m_loading, QStringLiteral("budget-loading"));
    m_contentLayout->addWidget(m_loading, 0, Qt::AlignHCenter);

    // Progress runs over every movement, on a worker; while another screen is shown this
    // one waits.
    auto *gate = new RefreshWhenShown(this, [this] { refresh(); });
    // The gate is the receiver, so these connections end with it. A source change only asks the
    // gate, which then calls refresh.
    onBudgetSourcesChanged(environment, gate, [gate] { gate->request(); });
    connect(&m_progress, &DerivedValueSignals::valueChanged, this, &BudgetsScreen::presentLanded);
    connect(&m_progress, &DerivedValueSignals::isComputingChanged, this, &BudgetsScreen::presentLanded);
    // This first call bypasses the gate, so a computation starts as soon as the screen is built.
    refresh();
}

std::optional<QUuid> BudgetsScreen::activeID() const
{
    return activeLocalAccountID(m_environment);
}

void BudgetsScreen::setMonth(const ReserveMonth &month)
{
    // Choosing the month already shown starts no new computation.
    if (month == m_month)
        return;
    m_month = month;
    refresh();
}

void BudgetsScreen::fillMonths()
{
    // Signals stay blocked while the items are cleared, re-added and reselected, so the rebuild
    // does not change the month.
    const QSignalBlocker blocker(m_monthPicker);
    m_monthPicker->clear();
    // The service finds the months by bisection in its ordered history.
    const Instant now = m_environment.clock->now();
    const QList<ReserveMonth> choices = budgetMonthChoices(m_environment.sync->reserveMonthChoices(m_month, now), now);
    for (const ReserveMonth &choice : choices)
        m_monthPicker->addItem(budgetMonthTitle(choice), choice.start().secondsSinceReference());
    // When m_month is not among the choices, findData returns -1 and the picker is left with no
    // selection.
    m_monthPicker->setCurrentIndex(m_monthPicker->findData(m_month.start().secondsSinceReference()));
}

void BudgetsScreen::refresh()
{
    const QList<CategoryValue> categories = m_environment.sync->categories();
    const bool available = m_environment.workspace->isAvailable();
    // The add button needs an available workspace and an open expense category. addBudget checks
    // availability again.
    m_add->setEnabled(available && firstOpenExpenseCategory(categories).has_value());
    fillMonths();
    // The task captures m_month, so a later setMonth needs its own request, which refresh makes.
    m_progress.request(budgetProgressTask(m_environment, m_month));
    // In synchronous mode the figures are there already.
    presentLanded();
}

void BudgetsScreen::presentLanded()
{
    // Once per request, also when the figures came out the same.
    if (m_progress.isComputing() || m_progress.generation() == m_shownGeneration)
        return;
    m_shownGeneration = m_progress.generation();
    present(m_progress.value());
}

void BudgetsScreen::present(const QList<BudgetProgress> &progresses)
{
    const QList<CategoryValue> categories = m_environment.sync->categories();
    // The indicator is hidden at the first presentation and is never shown again. Later
    // computations keep the old cards until present replaces them.
    m_loading->hide();
    // The old cards may be the sender of what asked for this refresh.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_cards.clear();
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ScreenFrame::spacing);
    // There are three outcomes: with no active account, an empty state; with budgets, one card
    // each in the given order; otherwise a card inviting a first budget, which adds a note when
    // there is no open expense category.
    if (!activeID()) {
        column->addWidget(new VessaSyncEmptyState(m_environment, QStringLiteral("chart.bar.xaxis"),
                                                  BudgetTexts::noAccountMessage, BudgetTexts::noAccountTitle, 220));
    } else if (!progresses.isEmpty()) {
        for (const BudgetProgress &progress : progresses) {
            VessaCard *card = budgetCard(progress);
            m_cards.append(card);
            column->addWidget(card);
        }
    } else {
        auto *card = new VessaCard;
        card->setObjectName(QStringLiteral("budget-first"));
        card->setTitle(BudgetTexts::firstTitle);
        auto *texts = new QWidget;
        auto *textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(0, 0, 0, 0);
        textColumn->addWidget(workspaceLabel(BudgetTexts::firstText, 14, VessaTheme::Token::Text));
        if (!firstOpenExpenseCategory(categories))
            textColumn->addWidget(workspaceLabel(BudgetTexts::noCategoryText, 14, VessaTheme::Token::SecondaryText));
        card->setContent(texts);
        column->addWidget(card);
    }
    m_contentLayout->addWidget(m_content);
}

VessaCard *BudgetsScreen::budgetCard(const BudgetProgress &progress)
{
    auto *card = new VessaCard;
    card->setObjectName(QStringLiteral("budget-card"));
    card->setTitle(budgetCardTitle(progress));
    // The card's accent follows the tone of the budget's status.
    card->setAccent(budgetToneToken(budgetTone(progress.status())));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new BudgetMeter(progress));
    if (!progress.hasCoverage)
        column->addWidget(workspaceLabel(BudgetTexts::coverageNote, 12, VessaTheme::Token::Warning, QFont::Normal,
                                         QStringLiteral("budget-coverage")));
    auto *actions = new QHBoxLayout;
    auto *movements = new VessaSecondaryButton(BudgetTexts::movementsTitle);
    vessaSetIdentifier(movements, QStringLiteral("budget-movements"), BudgetTexts::movementsTitle);
    // A budget without a category cannot list movements; showMovements checks this again.
    movements->setEnabled(progress.category.has_value());
    // The progress is copied into the lambda, so the button keeps the figures the card was built
    // from.
    connect(movements, &QAbstractButton::clicked, this, [this, progress] { showMovements(progress); });
    actions->addWidget(movements);
    actions->addStretch(1);
    const bool available = m_environment.workspace->isAvailable();
    auto *edit = new VessaSecondaryButton(BudgetTexts::editTitle);
    vessaSetIdentifier(edit, QStringLiteral("budget-edit"), BudgetTexts::editTitle);
    // The enabled state is fixed when the card is built. It changes when isAvailableChanged
    // triggers a refresh and the cards are rebuilt.
    edit->setEnabled(available);
    const CategoryBudget budget = progress.budget;
    connect(edit, &QAbstractButton::clicked, this, [this, budget] { editBudget(budget); });
    actions->addWidget(edit);
    auto *remove = new VessaSecondaryButton(BudgetTexts::deleteTitle);
    vessaSetIdentifier(remove, QStringLiteral("budget-delete"), BudgetTexts::deleteTitle);
    remove->setRole(VessaButtonRole::Destructive);
    remove->setSymbol(QStringLiteral("trash"));
    remove->setEnabled(available);
    connect(remove, &QAbstractButton::clicked, this, [this, budget] { confirmDelete(budget); });
    actions->addWidget(remove);
    column->addLayout(actions);
    card->setContent(body);
    return card;
}

void BudgetsScreen::addBudget()
{
    if (!m_environment.workspace->isAvailable())
        return;
    // When newBudget yields no budget, no editor opens.
    if (const std::optional<CategoryBudget> budget =
            newBudget(m_environment.sync->categories(), m_environment.sync->account()))
        openEditor(*budget);
}

void BudgetsScreen::editBudget(const CategoryBudget &budget)
{
    // Editing clears any workspace message first; adding does not.
    m_environment.workspace->clearMessage();
    openEditor(budget);
}

void BudgetsScreen::openEditor(const CategoryBudget &budget)
{
    // Only one editor is open at a time. m_editor is a QPointer, so it reads null once the editor
    // has been deleted.
    if (m_editor)
        m_editor->reject();
    m_editor = new BudgetEditor(m_environment, budget, activeID(), this);
    // The editor frees itself when closed, and editor() then returns null.
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

void BudgetsScreen::confirmDelete(const CategoryBudget &budget)
{
    // A previous confirmation is rejected before a new one opens; its callback then receives
    // false.
    if (m_deleteDialog)
        m_deleteDialog->reject();
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("budget-delete-dialog");
    confirmation.title = BudgetTexts::deleteQuestion;
    confirmation.message = BudgetTexts::deleteMessage;
    confirmation.action = BudgetTexts::deleteAction;
    confirmation.actionIdentifier = QStringLiteral("budget-delete-confirm");
    confirmation.cancel = BudgetTexts::editorCancel;
    m_deleteDialog = confirmDestructive(this, confirmation, [this, budget](bool confirmed) {
        if (!confirmed)
            return;
        // The outcome shows through the workspace notice.
        if (const std::optional<QUuid> scope = activeID())
            (void)m_environment.workspace->deleteBudget(budget.id, *scope);
    });
}

void BudgetsScreen::showMovements(const BudgetProgress &progress)
{
    if (!progress.category)
        return;
    // The filter is built from the card's progress, the screen's month and the current time, and
    // is passed along with the active account.
    m_environment.navigation->showMovements(budgetMovementsFilter(progress, m_month, m_environment.clock->now()),
                                            activeID());
}

BudgetEditor *BudgetsScreen::editor() const
{
    return m_editor;
}

QMessageBox *BudgetsScreen::deleteDialog() const
{
    return m_deleteDialog;
}

} // namespace zorvik
