/*
 * Shows the expected payments and the recurring-expense list. The screen is a frame with day and
 * mode pickers, a body rebuilt from the model, and dialogs that follow the model's editor and
 * delete requests. Refreshes go through a RefreshWhenShown gate, so they run only while the screen
 * is shown, and the body is rebuilt when computing ends or the figures change. `rebuild` compares
 * a snapshot of what it would show with the last one and builds nothing when they match. Rows past
 * the first batch are queued and made in later event-loop turns, tagged with a body generation so
 * that a stale batch is dropped.
 */
#include "ui/forecast/expense_forecast_screen.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/forecast_screen/forecast_texts.h"
#include "core/reports/monthly_report.h"
#include "core/workspace/account_workspace.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"
#include "ui/accounts/sync_status_banner.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/forecast/expense_reconciliation_section.h"
#include "ui/forecast/recurring_expense_editor.h"
#include "ui/kit/confirmation.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/kit/screen_frame.h"
#include "ui/workspace/workspace_labels.h"
#include "ui/workspace/workspace_notice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zorvik {

namespace {

constexpr int daysPickerWidth = 230;
constexpr int modePickerWidth = 440;

ExpenseForecastScreenModel::Sources sourcesOf(const ViewEnvironment &environment)
{
    // Falls back to the shared preferences when the environment has none. The lambda reads the
    // preference on each call, so the model sees later changes rather than the value at
    // construction.
    PrivacyPreferences *privacy = environment.privacy ? environment.privacy : &PrivacyPreferences::shared();
    return {environment.sync, environment.workspace, environment.accounts, environment.navigation, environment.clock,
            [privacy] { return privacy->isEnabled(); }};
}

// A row that reads as one element: its texts joined.
void combineForAccessibility(QWidget *row, const QStringList &texts)
{
    row->setAccessibleName(texts.join(QStringLiteral(", ")));
}

// Right-aligned and unwrapped, so an amount stays on one line at the row's end.
QLabel *amountLabel(const QString &text, qreal size, QFont::Weight weight)
{
    auto *label = workspaceLabel(text, size, VessaTheme::Token::Text, weight);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Hands the row's layout back through `layout`, and every row gets the same 4-pixel vertical
// padding and 12-pixel spacing.
QWidget *rowWidget(QHBoxLayout *&layout)
{
    auto *row = new QWidget;
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    return row;
}

// The title over its one-line detail.
QWidget *titleColumn(const QString &title, const QString &detail, VessaTheme::Token detailColor)
{
    auto *texts = new QWidget;
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(workspaceLabel(title, 14, VessaTheme::Token::Text, QFont::Medium));
    column->addWidget(workspaceLabel(detail, 12, detailColor));
    return texts;
}

// Same out-parameter pattern as `rowWidget`, for a margin-free vertical column with the given
// spacing.
QWidget *column(QVBoxLayout *&layout, int spacing)
{
    auto *holder = new QWidget;
    layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return holder;
}

} // namespace

ExpenseForecastScreen::ExpenseForecastScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_model(new ExpenseForecastScreenModel(sourcesOf(environment), this))
{
    vessaSetIdentifier(this, QStringLiteral("screen-forecast"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new ScreenFrame(DashboardSection::Forecast, ForecastTexts::subtitle);
    outer->addWidget(frame);

    m_days = new VessaSegmentedControl({ForecastTexts::days30, ForecastTexts::days90},
                                       {QStringLiteral("30"), QStringLiteral("90")}, QStringLiteral("forecast-days"),
                                       ForecastTexts::daysLabel);
    m_days->setMaximumWidth(daysPickerWidth);
    // Index 1 means 90 days and any other index means 30; the `daysChanged` handler maps back the
    // same way.
    connect(m_days, &VessaSegmentedControl::currentIndexChanged, this,
            [this](int index) { m_model->setDays(index == 1 ? 90 : 30); });
    frame->addAccessory(m_days);
    frame->setStatusLine(new SyncStatusBanner(environment, true));
    frame->addContent(new WorkspaceNotice(environment, frame->contentArea()));
    m_mode = new VessaSegmentedControl({ForecastTexts::modeForecast, ForecastTexts::modeActual},
                                       {QStringLiteral("forecast"), QStringLiteral("actual")},
                                       QStringLiteral("forecast-mode"), ForecastTexts::modeLabel);
    m_mode->setMaximumWidth(modePickerWidth);
    // Index 1 is the actual mode and anything else is the forecast, mirrored by the `modeChanged`
    // handler.
    connect(m_mode, &VessaSegmentedControl::currentIndexChanged, this, [this](int index) {
        m_model->setMode(index == 1 ? ExpenseForecastScreenModel::Mode::actual
                                    : ExpenseForecastScreenModel::Mode::forecast);
    });
    frame->addContent(m_mode, 0);
    frame->contentLayout()->setAlignment(m_mode, Qt::AlignLeft);
    auto *bodyHolder = new QWidget;
    m_bodyLayout = new QVBoxLayout(bodyHolder);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    frame->addContent(bodyHolder);
    // Everything here is personal; the cover cannot be lifted from the screen itself.
    m_cover = new VessaSensitive(frame, false, {}, environment.privacy);

    // The forecast runs over the plans on a worker; while another screen is shown this
    // one waits.
    // The body is made once the figures for the new inputs are there: at once when they
    // come synchronously, else when they land (changed or not).
    auto *gate = new RefreshWhenShown(this, [this] {
        // When this refresh finished synchronously, no `isComputingChanged` will follow, so the
        // body is built here. Otherwise the handler below builds it when computing ends.
        m_model->refresh();
        if (!m_model->isComputing())
            rebuild();
    });
    // The model's own refresh requests also pass through the gate, so they too wait while another
    // screen is shown.
    m_model->setRefreshScheduler([gate] { gate->request(); });
    // A change in workspace availability changes what the cards allow, so it asks for a refresh as
    // well.
    connect(environment.workspace, &AccountWorkspace::isAvailableChanged, gate, &RefreshWhenShown::request);
    connect(m_model, &ExpenseForecastScreenModel::forecastChanged, this, &ExpenseForecastScreen::rebuild);
    connect(m_model, &ExpenseForecastScreenModel::isComputingChanged, this, [this] {
        if (!m_model->isComputing())
            rebuild();
    });
    connect(m_model, &ExpenseForecastScreenModel::modeChanged, this, [this] {
        m_mode->setCurrentIndex(m_model->mode() == ExpenseForecastScreenModel::Mode::actual ? 1 : 0);
        rebuild();
    });
    connect(m_model, &ExpenseForecastScreenModel::daysChanged, this,
            [this] { m_days->setCurrentIndex(m_model->days() == 90 ? 1 : 0); });
    connect(m_model, &ExpenseForecastScreenModel::editorChanged, this, &ExpenseForecastScreen::followEditor);
    connect(m_model, &ExpenseForecastScreenModel::deletingChanged, this, &ExpenseForecastScreen::followDeleting);

    // The screen opens with its figures; later ones come from the worker.
    m_model->setSynchronous(true);
    m_model->refresh();
    m_model->setSynchronous(false);
    // `m_body` is still null here, so the snapshot check cannot skip this first build.
    rebuild();
}

RecurringExpenseEditor *ExpenseForecastScreen::editor() const
{
    return m_editor;
}

QMessageBox *ExpenseForecastScreen::deleteDialog() const
{
    return m_deleteDialog;
}

void ExpenseForecastScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt's own show handling runs first; the model is told afterwards.
    m_model->screenShown();
}

void ExpenseForecastScreen::rebuild()
{
    const bool forecastMode = m_model->mode() == ExpenseForecastScreenModel::Mode::forecast;
    // The day range only applies to the forecast, so the picker is hidden in actual mode.
    m_days->setVisible(forecastMode);
    // The section follows its own models; it is made anew only when the mode returns to it.
    if (!forecastMode && m_section)
        return;
    // The gate and the landing figures may both ask for one change: a body made anew for
    // nothing would only lose the focus.
    Shown shown{m_model->mode(), m_model->activeID(), m_environment.workspace->isAvailable(), m_model->forecast(),
                m_environment.workspace->settings().recurring};
    // `Shown` uses a defaulted equality, so all five fields must match to skip, including the
    // whole forecast and the expense list.
    if (m_body && m_shown == shown)
        return;
    m_shown = std::move(shown);
    // The reconciliation section lives in the old body, which is about to go.
    m_section = nullptr;
    // A control that had the focus has it again in the new body (the same identifier and name).
    QString focusedName;
    QString focusedLabel;
    // Only focus inside the old body is carried over; a focused picker outside it keeps its focus
    // anyway.
    if (QWidget *focused = focusWidget(); m_body && focused && m_body->isAncestorOf(focused)) {
        focusedName = focused->objectName();
        focusedLabel = focused->accessibleName();
    }
    // The old cards may hold the sender of what asked for this.
    if (m_body) {
        // Deletion waits for the event loop, but hiding takes the old body out of view and out of
        // the focus chain at once.
        m_body->hide();
        m_body->deleteLater();
    }
    // Pointers into the old body are cleared, so the accessors report null until the new cards are
    // made.
    m_totals = m_dates = m_recurring = nullptr;
    m_add = nullptr;
    m_switches.clear();
    m_pendingRows.clear();
    // Bumping the generation makes any timer queued for an earlier body return without adding
    // rows.
    ++m_bodyGeneration;
    // When focus is to be restored, every row is made now, because the control may sit in a row
    // that would otherwise wait.
    m_allRowsNow = !focusedName.isEmpty();
    // Otherwise `firstRows` rows are made at once, counted across both cards. For example, with 5
    // dates and 20 expenses, all 5 dates and 7 expenses come now, and the other 13 come in one
    // later turn, since `laterRows` is 20.
    m_rowsNow = firstRows;
    QVBoxLayout *layout = nullptr;
    m_body = column(layout, ScreenFrame::spacing);
    if (forecastMode) {
        buildForecast(layout);
    } else {
        m_section = new ExpenseReconciliationSection(m_environment);
        layout->addWidget(m_section);
    }
    m_bodyLayout->addWidget(m_body);
    // Shown now rather than on the layout's next pass, so it can take the focus at once.
    // A screen not yet shown shows it with itself: showing it here would lay the whole
    // body out at a new widget's size, only to lay it out again at its own.
    if (isVisible())
        m_body->show();
    schedulePendingRows();
    // Object names repeat from row to row, so the accessible name, which carries the expense
    // title, picks out the one control.
    if (!focusedName.isEmpty()) {
        for (QWidget *control : m_body->findChildren<QWidget *>(focusedName)) {
            if (control->accessibleName() == focusedLabel) {
                control->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
}

void ExpenseForecastScreen::buildForecast(QVBoxLayout *column)
{
    column->addWidget(workspaceLabel(ForecastTexts::explanation, 12, VessaTheme::Token::SecondaryText));
    // Without an active account only the empty state is shown, and the totals, dates and recurring
    // cards stay null.
    if (!m_model->activeID()) {
        column->addWidget(new VessaSyncEmptyState(m_environment, QStringLiteral("calendar.badge.clock"),
                                                  ForecastTexts::noAccountMessage, ForecastTexts::noAccountTitle,
                                                  220));
        return;
    }
    const ExpenseForecast &forecast = m_model->forecast();
    if (forecast.missingCadenceCount > 0)
        column->addWidget(workspaceLabel(ForecastTexts::missingCadence(forecast.missingCadenceCount), 14,
                                         VessaTheme::Token::Warning, QFont::Normal,
                                         QStringLiteral("forecast-missing-cadence")));
    // The totals card is always added; with no totals it carries a single explanatory label
    // instead of rows.
    m_totals = totalsCardFor(forecast);
    column->addWidget(m_totals);
    // The dates card exists only when there are occurrences.
    if (!forecast.occurrences.isEmpty()) {
        m_dates = datesCardFor(forecast);
        column->addWidget(m_dates);
    }
    m_recurring = recurringCardFor();
    column->addWidget(m_recurring);
}

// Totals rows are made directly rather than through `addRow`, so they never wait and do not count
// against `firstRows`.
VessaCard *ExpenseForecastScreen::totalsCardFor(const ExpenseForecast &forecast)
{
    auto *card = new VessaCard;
    card->setObjectName(QStringLiteral("forecast-totals"));
    card->setTitle(ForecastTexts::totalsTitle + MonthlyReport::rangeTitle(forecast.interval));
    const QList<ExpenseForecast::Total> totals = forecast.totals();
    if (totals.isEmpty()) {
        card->setContent(workspaceLabel(ForecastTexts::noTotals, 14, VessaTheme::Token::SecondaryText));
        return card;
    }
    QVBoxLayout *rows = nullptr;
    QWidget *body = column(rows, 4);
    for (const ExpenseForecast::Total &total : totals) {
        QHBoxLayout *layout = nullptr;
        QWidget *row = rowWidget(layout);
        // One row per currency, named after its code, for example "forecast-total-" followed by
        // the currency.
        row->setObjectName(QStringLiteral("forecast-total-") + total.currency);
        const QString amount = formatMoney(total.amount, total.currency);
        const QString count = ForecastTexts::paymentsPrefix + QString::number(total.count);
        layout->addWidget(workspaceLabel(total.currency, 14, VessaTheme::Token::Text));
        layout->addStretch(1);
        layout->addWidget(amountLabel(amount, 26, QFont::DemiBold));
        auto *countLabel = workspaceLabel(count, 14, VessaTheme::Token::SecondaryText);
        countLabel->setWordWrap(false);
        layout->addWidget(countLabel);
        combineForAccessibility(row, {total.currency, amount, count});
        rows->addWidget(row);
    }
    card->setContent(body);
    return card;
}

VessaCard *ExpenseForecastScreen::datesCardFor(const ExpenseForecast &forecast)
{
    auto *card = new VessaCard;
    card->setObjectName(QStringLiteral("forecast-dates"));
    card->setTitle(ForecastTexts::datesTitle);
    QVBoxLayout *rows = nullptr;
    QWidget *body = column(rows, 0);
    for (const ExpenseForecast::Occurrence &occurrence : forecast.occurrences)
        addRow(rows, [this, occurrence] { return occurrenceRow(occurrence); });
    card->setContent(body);
    return card;
}

QWidget *ExpenseForecastScreen::occurrenceRow(const ExpenseForecast::Occurrence &occurrence)
{
    QHBoxLayout *layout = nullptr;
    QWidget *row = rowWidget(layout);
    row->setObjectName(QStringLiteral("forecast-occurrence"));
    // The detail joins the long-form date with whether the payment comes from a subscription or
    // was entered manually.
    const QString detail = ReminderDates::text(occurrence.date, QStringLiteral("d. MMMM yyyy")) + QStringLiteral(" · ")
                           + (occurrence.source == ExpenseForecast::Occurrence::Source::subscription
                                  ? ForecastTexts::fromSubscription
                                  : ForecastTexts::fromManual);
    const QString amount = formatMoney(occurrence.amount, occurrence.currency);
    layout->addWidget(titleColumn(occurrence.title, detail, VessaTheme::Token::SecondaryText), 1);
    layout->addWidget(amountLabel(amount, 14, QFont::Normal));
    combineForAccessibility(row, {occurrence.title, detail, amount});
    return row;
}

void ExpenseForecastScreen::addRow(QVBoxLayout *rows, std::function<QWidget *()> make)
{
    // Once one row waits, every later one does, so that each list keeps its order.
    if (m_allRowsNow || (m_rowsNow > 0 && m_pendingRows.isEmpty())) {
        rows->addWidget(make());
        --m_rowsNow;
    } else {
        m_pendingRows.append({rows, std::move(make)});
    }
}

void ExpenseForecastScreen::schedulePendingRows()
{
    if (m_pendingRows.isEmpty())
        return;
    // A zero-delay shot runs after the events already queued, such as painting. The `this` context
    // drops it if the screen is deleted first.
    QTimer::singleShot(0, this, [this, generation = m_bodyGeneration] {
        // A body made meanwhile has its own rows.
        if (generation != m_bodyGeneration)
            return;
        // At most `laterRows` rows per turn: 45 pending rows come as 20, 20 and 5 over three
        // turns.
        const qsizetype count = std::min<qsizetype>(laterRows, m_pendingRows.size());
        for (qsizetype i = 0; i < count; ++i)
            m_pendingRows.at(i).rows->addWidget(m_pendingRows.at(i).make());
        m_pendingRows.remove(0, count);
        // Each batch schedules the next, until the queue is empty.
        schedulePendingRows();
    });
}

VessaCard *ExpenseForecastScreen::recurringCardFor()
{
    auto *card = new VessaCard;
    card->setObjectName(QStringLiteral("forecast-recurring"));
    card->setTitle(ForecastTexts::recurringTitle);
    card->setAccent(VessaTheme::Token::Cyan);
    QVBoxLayout *rows = nullptr;
    QWidget *body = column(rows, 0);
    m_add = new VessaSecondaryButton(ForecastTexts::addTitle);
    vessaSetIdentifier(m_add, QStringLiteral("expense-add"), ForecastTexts::addTitle);
    m_add->setSymbol(QStringLiteral("plus"));
    // Adding is possible only while the workspace is available; availability is part of `Shown`,
    // so a change in it rebuilds this button.
    m_add->setEnabled(m_environment.workspace->isAvailable());
    connect(m_add, &QAbstractButton::clicked, m_model, &ExpenseForecastScreenModel::openNewExpense);
    rows->addWidget(m_add, 0, Qt::AlignLeft);
    // The switches save for the account this list was built for.
    const std::optional<QUuid> scope = m_model->activeID();
    for (const RecurringExpense &expense : m_environment.workspace->settings().recurring)
        addRow(rows, [this, expense, scope] { return expenseRow(expense, scope); });
    card->setContent(body);
    return card;
}

QWidget *ExpenseForecastScreen::expenseRow(const RecurringExpense &expense, const std::optional<QUuid> &scope)
{
    QHBoxLayout *layout = nullptr;
    QWidget *row = rowWidget(layout);
    row->setObjectName(QStringLiteral("expense-row"));
    layout->addWidget(titleColumn(expense.title,
                                  title(expense.frequency) + QStringLiteral(" · ")
                                      + formatMoney(expense.amount, expense.currency),
                                  VessaTheme::Token::Text),
                      1);

    auto *include = new QCheckBox;
    vessaSetIdentifier(include, QStringLiteral("expense-include"), ForecastTexts::includePrefix + expense.title);
    include->setChecked(expense.isEnabled);
    include->setEnabled(m_environment.workspace->isAvailable());
    // `clicked` fires only for user presses, not for the `setChecked` below, so the correction
    // cannot re-enter this handler.
    connect(include, &QCheckBox::clicked, this, [this, include, expense, scope](bool on) {
        (void)m_model->setIncluded(expense, on, scope);
        // The switch turned itself; it shows what is stored, also after a refusal.
        const QList<RecurringExpense> stored = m_environment.workspace->settings().recurring;
        // The stored list is searched by id. If the expense is no longer there, the switch falls
        // back to the value the row was built with.
        const auto found = std::find_if(stored.begin(), stored.end(),
                                        [&](const RecurringExpense &e) { return e.id == expense.id; });
        // The blocker keeps the corrective `setChecked` from emitting signals.
        const QSignalBlocker blocker(include);
        include->setChecked(found != stored.end() ? found->isEnabled : expense.isEnabled);
    });
    m_switches.append(include);
    layout->addWidget(include);

    auto *edit = new VessaSecondaryButton(ForecastTexts::editTitle);
    vessaSetIdentifier(edit, QStringLiteral("expense-edit"), ForecastTexts::editPrefix + expense.title);
    connect(edit, &QAbstractButton::clicked, this, [this, expense] { m_model->editExpense(expense); });
    layout->addWidget(edit);

    auto *remove = new VessaSecondaryButton(ForecastTexts::deleteTitle);
    vessaSetIdentifier(remove, QStringLiteral("expense-delete"), ForecastTexts::deletePrefix + expense.title);
    remove->setRole(VessaButtonRole::Destructive);
    remove->setSymbol(QStringLiteral("trash"));
    connect(remove, &QAbstractButton::clicked, this, [this, expense] { m_model->askToDelete(expense); });
    layout->addWidget(remove);
    return row;
}

void ExpenseForecastScreen::followEditor()
{
    if (m_editor) {
        // A new request replaces the open sheet; its closing must not clear the new one.
        RecurringExpenseEditor *old = m_editor;
        m_editor = nullptr;
        old->disconnect(this);
        old->reject();
    }
    const std::optional<RecurringExpense> &expense = m_model->editor();
    // When the model holds no expense to edit, any old sheet is closed and none is opened.
    if (!expense)
        return;
    m_editor = new RecurringExpenseEditor(m_environment, *expense, m_model->editorScope(), this);
    // The pointer is cleared before the model is told, so an `editorChanged` emitted by
    // `closeEditor` finds no sheet to reject.
    connect(m_editor, &QDialog::finished, this, [this] {
        m_editor = nullptr;
        m_model->closeEditor();
    });
    // `open` shows the sheet modally and returns at once; the result comes only through
    // `finished`.
    m_editor->open();
}

void ExpenseForecastScreen::followDeleting()
{
    // Same replacement rule as the editor: the old dialog is detached first, then cancelled, so
    // its close does not reach the model.
    if (m_deleteDialog) {
        QMessageBox *old = m_deleteDialog;
        m_deleteDialog = nullptr;
        old->disconnect(this);
        old->done(QMessageBox::Cancel);
    }
    // With nothing to delete, the old dialog is gone and no new one is shown.
    if (!m_model->deleting())
        return;
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("expense-delete-dialog");
    confirmation.title = ForecastTexts::deleteQuestion;
    confirmation.message = ForecastTexts::deleteMessage;
    confirmation.action = ForecastTexts::deleteAction;
    confirmation.actionIdentifier = QStringLiteral("expense-delete-confirm");
    confirmation.cancel = ForecastTexts::cancel;
    // The pointer is cleared before the model is told, so a `deletingChanged` emitted by the model
    // finds no dialog to cancel.
    m_deleteDialog = confirmDestructive(this, confirmation, [this](bool confirmed) {
        m_deleteDialog = nullptr;
        if (confirmed)
            m_model->confirmDelete();
        else
            m_model->cancelDelete();
    });
}

} // namespace zorvik
