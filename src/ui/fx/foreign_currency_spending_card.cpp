/*
 * Shows one month's spending per foreign currency, the largest payments in each currency, and
 * today's estimate of foreign subscriptions converted with the latest CNB rates. refresh gathers a
 * Request from the sync service, the rate cache, the chosen month and the Prague day. Only when
 * that request differs from the last one does it hand the inputs to m_figures, which computes
 * ForeignSpendingCardView::make. The valueChanged signal of m_figures runs present, which fills
 * the month picker, both models, the payment rows and the labels. Changes of the sources reach
 * refresh through requests to the RefreshWhenShown gate. The chosen currency survives model resets
 * and is cleared when the month or the account changes.
 */
#include "ui/fx/foreign_currency_spending_card.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_sync_service.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/kit/prague_day_tick.h"
#include "core/reports/foreign_spending_estimates_model.h"
#include "core/reports/foreign_spending_totals_model.h"
#include "core/reports/monthly_report.h"
#include "core/shell/dashboard_navigation.h"
#include "core/transfers/transfer_exclusions.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/fx/fx_texts.h"
#include "ui/kit/refresh_when_shown.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Font sizes shared by the labels and tables of the card.
constexpr qreal bodySize = 13;
constexpr qreal smallSize = 12;
constexpr qreal headingSize = 16;

// The read-only setup shared by both tables: no editing, grid, sorting or word wrap, and a
// left-aligned header.
QTableView *spendingTable(QAbstractItemModel *model, const QString &identifier)
{
    auto *table = new QTableView;
    table->setModel(model);
    vessaSetIdentifier(table, identifier);
    table->setShowGrid(false);
    table->setAlternatingRowColors(false);
    table->verticalHeader()->hide();
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setSortingEnabled(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    VessaTextPreferences::bindFont(table, bodySize);
    return table;
}

// The new layout is handed out through the pointer so the caller can fill it. The returned widget
// owns the layout.
QWidget *column(QVBoxLayout **layout, int spacing)
{
    auto *widget = new QWidget;
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

// One of the largest payments: title and day on the left, the amount on the right.
class PaymentRow : public VessaRowButton {
public:
    // The title and the date are stacked on the left with stretch 1, and the amount sits
    // right-aligned without wrapping, so long titles never push the amount away.
    explicit PaymentRow(const VurTransaction &payment)
    {
        vessaSetIdentifier(this, QStringLiteral("currency-spending-payment-") + payment.id,
                           ForeignSpendingCardView::paymentAccessibleName(payment));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(12);
        QVBoxLayout *texts = nullptr;
        QWidget *left = column(&texts, 2);
        texts->addWidget(fxLabel(payment.title(), bodySize));
        texts->addWidget(fxLabel(ForeignSpendingCardView::paymentDate(payment), smallSize,
                                 VessaTheme::Token::SecondaryText));
        row->addWidget(left, 1);
        QLabel *amount = fxLabel(ForeignSpendingCardView::paymentAmount(payment), bodySize);
        amount->setWordWrap(false);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(amount, 0, Qt::AlignVCenter);
    }
};

} // namespace

// The month starts from the clock's current time. The day tick and the gate read the clock and run
// refresh through captures, and the models are children of the card.
ForeignCurrencySpendingCard::ForeignCurrencySpendingCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_month(environment.clock->now())
    , m_day(new PragueDayTick([clock = environment.clock] { return clock->now(); }, this))
    , m_gate(new RefreshWhenShown(this, [this] { refresh(); }))
    , m_totalsModel(new ForeignSpendingTotalsModel(this))
    , m_estimatesModel(new ForeignSpendingEstimatesModel(this))
{
    // A child, so that the figures of a screen left for another fall silent with it.
    m_figures.setParent(this);
    vessaSetIdentifier(this, QStringLiteral("currency-spending"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(16);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(fxLabel(QStringLiteral("Výdaje v cizích měnách"), headingSize, VessaTheme::Token::Text,
                               QFont::DemiBold),
                       1);
    // The picker's entries are set in present from the computed months.
    m_picker = new QComboBox;
    m_picker->setMaximumWidth(230);
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    vessaSetIdentifier(m_picker, QStringLiteral("currency-spending-month"), QStringLiteral("Měsíc výdajů"));
    VessaTextPreferences::bindFont(m_picker, bodySize);
    heading->addWidget(m_picker);
    root->addLayout(heading);

    m_noAccount = fxLabel(QStringLiteral("Načti účet a jeho historii pro přehled skutečných výdajů."), bodySize,
                          VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_noAccount, QStringLiteral("currency-spending-no-account"));
    root->addWidget(m_noAccount);
    buildSpending(root);
    buildEstimates(root);

    // The index points into the months of the current figures, in the same order present gave
    // their titles. The bounds check keeps a stale index from reaching at().
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QList<ReserveMonth> &months = m_figures.value().months;
        if (index >= 0 && index < months.size())
            setMonth(months.at(index));
    });
    connect(&m_figures, &DerivedValueSignals::valueChanged, this, [this] { present(m_figures.value()); });

    RefreshWhenShown *gate = m_gate;
    // The sync service is optional. Without it no account is known and present shows the
    // no-account label.
    if (VurSyncService *sync = environment.sync) {
        for (auto signal : {&VurSyncService::transactionsChanged, &VurSyncService::accountChanged,
                            &VurSyncService::subscriptionValuesChanged})
            connect(sync, signal, gate, &RefreshWhenShown::request);
        connect(sync, &VurSyncService::historyChanged, gate, &RefreshWhenShown::request);
        // Coverage and the last success only change the coverage line, so they skip the full
        // refresh.
        connect(sync, &VurSyncService::historyCoverageChanged, this, &ForeignCurrencySpendingCard::showCoverage);
        connect(sync, &VurSyncService::lastSuccessChanged, this, &ForeignCurrencySpendingCard::showCoverage);
        // The stored history may carry another account's key, which resets the month and the
        // selection.
        connect(sync, &VurSyncService::storedHistoryChanged, this,
                &ForeignCurrencySpendingCard::accountKeyMaybeChanged);
        // Without a key the same "demo" fallback is used as in accountKeyMaybeChanged, so the two
        // always compare like with like.
        m_accountKey = sync->storedHistory().accountKey.value_or(QStringLiteral("demo"));
    }
    if (environment.transferExclusions)
        connect(environment.transferExclusions, &TransferExclusions::entriesChanged, gate, &RefreshWhenShown::request);
    // cnbRates and clock are used without a null check, so the environment must supply both.
    connect(environment.cnbRates, &CNBRateCache::packetsChanged, gate, &RefreshWhenShown::request);
    // The day is part of the Request, so a new Prague day makes refresh compute again.
    connect(m_day, &PragueDayTick::dayChanged, gate, &RefreshWhenShown::request);
    // A text size change only resizes the tables; the figures stay as they are.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            &ForeignCurrencySpendingCard::applySizes);

    // Presents whatever m_figures holds now, so the widgets have a defined state before the first
    // computation.
    present(m_figures.value());
}

ForeignCurrencySpendingCard::~ForeignCurrencySpendingCard() = default;

void ForeignCurrencySpendingCard::buildSpending(QVBoxLayout *root)
{
    m_spendingCard = new VessaCard;
    m_spendingCard->setTitle(QStringLiteral("Zaplaceno v období"));
    vessaSetIdentifier(m_spendingCard, QStringLiteral("currency-spending-paid"));
    QVBoxLayout *layout = nullptr;
    QWidget *content = column(&layout, int(VessaCard::spacing));
    m_coverage = fxLabel(QString(), smallSize, VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_coverage, QStringLiteral("currency-spending-coverage"));
    layout->addWidget(m_coverage);
    layout->addWidget(fxLabel(
        QStringLiteral("Pohyby s měnou odlišnou od CZK. Každá měna zvlášť, vlastní převody jsou vynechané."), smallSize,
        VessaTheme::Token::SecondaryText));
    m_empty = fxLabel(QStringLiteral("V tomto měsíci nemáš uložené cizoměnové výdaje."), bodySize);
    layout->addWidget(m_empty);

    m_totalsTable = spendingTable(m_totalsModel, QStringLiteral("currency-spending-totals"));
    // One row at most can be chosen; its currency becomes m_selected.
    m_totalsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_totalsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView *header = m_totalsTable->horizontalHeader();
    header->setSectionResizeMode(ForeignSpendingTotalsModel::currencyColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(ForeignSpendingTotalsModel::amountColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(ForeignSpendingTotalsModel::countColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(ForeignSpendingTotalsModel::detailColumn, QHeaderView::ResizeToContents);
    layout->addWidget(m_totalsTable);
    connect(m_totalsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Ctrl+click on the chosen row empties the selection: no currency is chosen then.
        const QModelIndexList rows = m_totalsTable->selectionModel()->selectedRows();
        // The currency is read from the UserRole of the first cell of the selected row.
        m_selected = rows.isEmpty() ? std::nullopt : std::optional(rows.first().data(Qt::UserRole).toString());
        showSelection();
    });

    m_movements = new VessaButton(QStringLiteral("Zobrazit pohyby vybrané měny"));
    m_movements->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(m_movements, QStringLiteral("currency-spending-movements"),
                       QStringLiteral("Zobrazit pohyby vybrané měny"));
    connect(m_movements, &QAbstractButton::clicked, this, [this] {
        // Opens the movements of the chosen currency, with no single payment named.
        if (m_selected)
            open(m_figures.value().spending.filter(m_selected, std::nullopt));
    });
    layout->addWidget(m_movements, 0, Qt::AlignLeft);
    m_largestHeading =
        fxLabel(QStringLiteral("Největší platby v každé měně"), headingSize, VessaTheme::Token::Text, QFont::DemiBold);
    layout->addWidget(m_largestHeading);
    // m_payments holds the payment rows, and m_paymentRows is its layout, which showPayments
    // empties and refills.
    m_payments = column(&m_paymentRows, 0);
    vessaSetIdentifier(m_payments, QStringLiteral("currency-spending-payments"));
    layout->addWidget(m_payments);
    m_spendingCard->setContent(content);
    root->addWidget(m_spendingCard);
}

void ForeignCurrencySpendingCard::buildEstimates(QVBoxLayout *root)
{
    m_estimateCard = new VessaCard;
    m_estimateCard->setTitle(QStringLiteral("Dnešní odhad zahraničních předplatných"));
    vessaSetIdentifier(m_estimateCard, QStringLiteral("currency-spending-estimates-card"));
    QVBoxLayout *layout = nullptr;
    QWidget *content = column(&layout, int(VessaCard::spacing));
    layout->addWidget(fxLabel(QStringLiteral("Potvrzené aktivní služby s cizí měnou · přepočet měsíčního nákladu podle "
                                             "posledního dostupného lístku ČNB, nezávisle na vybraném měsíci výdajů."),
                              smallSize, VessaTheme::Token::SecondaryText));
    m_rate = fxLabel(QString(), smallSize);
    vessaSetIdentifier(m_rate, QStringLiteral("currency-spending-rate-date"));
    layout->addWidget(m_rate);
    m_noEstimates = fxLabel(QStringLiteral("Nemáš potvrzená aktivní cizoměnová předplatná."), bodySize);
    layout->addWidget(m_noEstimates);
    m_estimatesTable = spendingTable(m_estimatesModel, QStringLiteral("currency-spending-estimates"));
    // The estimates table is for reading only; it takes neither selection nor focus.
    m_estimatesTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_estimatesTable->setFocusPolicy(Qt::NoFocus);
    QHeaderView *header = m_estimatesTable->horizontalHeader();
    header->setSectionResizeMode(ForeignSpendingEstimatesModel::titleColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(ForeignSpendingEstimatesModel::monthlyColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ForeignSpendingEstimatesModel::czkColumn, QHeaderView::ResizeToContents);
    layout->addWidget(m_estimatesTable);
    m_total = fxLabel(QString(), bodySize);
    vessaSetIdentifier(m_total, QStringLiteral("currency-spending-estimate-total"));
    layout->addWidget(m_total);
    m_missing = fxLabel(QString(), smallSize, VessaTheme::Token::Warning);
    vessaSetIdentifier(m_missing, QStringLiteral("currency-spending-estimate-missing"));
    layout->addWidget(m_missing);
    m_estimateCard->setContent(content);
    root->addWidget(m_estimateCard);
}

void ForeignCurrencySpendingCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Nothing is made while the panel is hidden; the first look asks for the figures.
    refresh();
}

ReserveMonth ForeignCurrencySpendingCard::currentMonth() const
{
    // Always the clock's month, regardless of the month chosen in the picker.
    return ReserveMonth(m_environment.clock->now());
}

void ForeignCurrencySpendingCard::setMonth(const ReserveMonth &month)
{
    // Choosing the same month does nothing. Another month clears the chosen currency, because its
    // totals may lack it, and then refreshes.
    if (month == m_month)
        return;
    m_month = month;
    selectCurrency(std::nullopt);
    refresh();
}

void ForeignCurrencySpendingCard::refresh()
{
    VurSyncService *sync = m_environment.sync;
    Request request;
    if (sync) {
        request.history = sync->historyRevision();
        request.movements = sync->transactionsRevision();
        request.entries = sync->subscriptionEntries();
        request.ownAccounts = sync->transferAccounts();
        request.account = sync->account();
    }
    request.packet = m_environment.cnbRates->latest();
    request.month = m_month;
    // check comes first so that the request carries today's Prague day.
    m_day->check();
    request.day = m_day->day();
    // The request holds revisions instead of transaction lists, so comparing it is cheap. The
    // transactions are fetched only below, once a change is found.
    if (m_lastRequest == request)
        return;
    m_lastRequest = request;
    ForeignSpendingCardView::Inputs inputs;
    if (sync)
        inputs.transactions = sync->transactions();
    inputs.entries = request.entries;
    inputs.ownAccounts = request.ownAccounts;
    inputs.account = request.account;
    inputs.packet = request.packet;
    inputs.month = m_month;
    // now is read from the clock here, apart from the day stored in the request.
    inputs.now = m_environment.clock->now();
    // The inputs are moved into the task, so the computation works on its own copy and not on the
    // card's state.
    m_figures.request([inputs = std::move(inputs)] { return ForeignSpendingCardView::make(inputs); });
}

void ForeignCurrencySpendingCard::present(const Figures &figures)
{
    QStringList titles;
    for (const ReserveMonth &month : figures.months)
        titles.append(ForeignSpendingCardView::monthTitle(month));
    // The picker's titles are rebuilt on each presentation, and the current month's title is
    // selected.
    fxSetMenuItems(m_picker, titles, ForeignSpendingCardView::monthTitle(m_month));

    // Without a sync service or an account, the whole paid-spending card is hidden.
    const bool hasAccount = m_environment.sync && m_environment.sync->account();
    vessaSetShown(m_noAccount, !hasAccount);
    vessaSetShown(m_spendingCard, hasAccount);
    const ForeignCurrencySpending &spending = figures.spending;
    // With no totals, only the empty label shows. The table, the movements button and the payments
    // are hidden.
    const bool hasTotals = !spending.totals.isEmpty();
    vessaSetShown(m_empty, !hasTotals);
    vessaSetShown(m_totalsTable, hasTotals);
    vessaSetShown(m_movements, hasTotals);
    vessaSetShown(m_largestHeading, hasTotals);
    vessaSetShown(m_payments, hasTotals);

    // A copy of the previous totals, so the new ones can be compared after the model is reset.
    const QList<ForeignCurrencySpending::Total> before = m_totalsModel->totals();
    {
        // The reset's own emptying is no choice of the user's; the stored one is put back below.
        const QSignalBlocker blocker(m_totalsTable->selectionModel());
        m_totalsModel->setTotals(spending.totals);
    }
    // The detail buttons and the selection are rebuilt only when the totals differ from what the
    // model held before.
    if (before != spending.totals) {
        for (int row = 0; row < spending.totals.size(); ++row) {
            const QString currency = spending.totals.at(row).currency;
            // One button per row in the detail column, capturing its currency by value.
            auto *button = new VessaButton(QStringLiteral("Zobrazit pohyby"));
            vessaSetIdentifier(button, QStringLiteral("currency-spending-") + currency,
                               QStringLiteral("Zobrazit výdaje v ") + currency);
            connect(button, &QAbstractButton::clicked, this, [this, currency] {
                open(m_figures.value().spending.filter(currency, std::nullopt));
            });
            m_totalsTable->setIndexWidget(m_totalsModel->index(row, ForeignSpendingTotalsModel::detailColumn), button);
        }
        // A reset drops the view's selection; the stored one shows again where it still fits.
        selectCurrency(m_selected);
    }
    // The payment rows are rebuilt on every presentation, changed totals or not.
    showPayments(spending);

    m_estimatesModel->setEstimates(spending.estimates);
    // The rate line comes from the latest packet and is hidden when there is none.
    const std::optional<QString> rate = ForeignSpendingCardView::rateLine(m_environment.cnbRates->latest());
    m_rate->setText(rate.value_or(QString()));
    vessaSetShown(m_rate, bool(rate));
    vessaSetShown(m_noEstimates, spending.estimates.isEmpty());
    vessaSetShown(m_estimatesTable, !spending.estimates.isEmpty());
    // The total and missing lines are optional, and each is hidden when empty.
    const std::optional<QString> total = ForeignSpendingCardView::totalLine(spending);
    m_total->setText(total.value_or(QString()));
    vessaSetShown(m_total, bool(total));
    const std::optional<QString> missing = ForeignSpendingCardView::missingLine(spending);
    m_missing->setText(missing.value_or(QString()));
    vessaSetShown(m_missing, bool(missing));

    // These run last because they depend on the new figures and the new row counts.
    showCoverage();
    showSelection();
    applySizes();
}

void ForeignCurrencySpendingCard::showCoverage()
{
    // The interval of the computed spending, checked against the stored history's coverage.
    const DateInterval interval = m_figures.value().spending.interval;
    const auto coverage = m_environment.sync ? m_environment.sync->historyCoverage() : std::nullopt;
    const auto lastSuccess = m_environment.sync ? m_environment.sync->lastSuccess() : std::nullopt;
    m_coverage->setText(MonthlyReport::coverageText(interval, coverage, lastSuccess));
    // Warning colour when the stored history does not cover the month's interval.
    VessaTheme::bindForeground(m_coverage, MonthlyReport::covers(interval, coverage) ? VessaTheme::Token::SecondaryText
                                                                                       : VessaTheme::Token::Warning);
}

void ForeignCurrencySpendingCard::showPayments(const ForeignCurrencySpending &spending)
{
    // takeAt(0) returns null once the layout is empty. Both the row widget and its layout item are
    // deleted.
    while (QLayoutItem *item = m_paymentRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ForeignCurrencySpending::Total &total : spending.totals) {
        // The currencies follow the order of the totals, each with its largest payments.
        for (const VurTransaction &payment : ForeignSpendingCardView::largestPayments(spending, total.currency)) {
            auto *row = new PaymentRow(payment);
            connect(row, &QAbstractButton::clicked, this,
                    [this, currency = payment.currency, id = payment.id] {
                        open(m_figures.value().spending.filter(currency, id));
                    });
            m_paymentRows->addWidget(row);
        }
    }
}

void ForeignCurrencySpendingCard::selectCurrency(const std::optional<QString> &currency)
{
    // Stored even when no row matches. The button then stays disabled, and a later present
    // reselects the row once the currency is back.
    m_selected = currency;
    QItemSelectionModel *selection = m_totalsTable->selectionModel();
    // Keeps the selectionChanged handler from overwriting m_selected during these changes.
    const QSignalBlocker blocker(selection);
    selection->clearSelection();
    const QList<ForeignCurrencySpending::Total> &totals = m_totalsModel->totals();
    // An empty currency ends the loop at once, leaving nothing selected.
    for (int row = 0; currency && row < totals.size(); ++row) {
        if (totals.at(row).currency == *currency)
            selection->select(m_totalsModel->index(row, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // With the selection model's signals blocked the view is not told of the change, so it is
    // repainted by hand.
    m_totalsTable->viewport()->update();
    showSelection();
}

void ForeignCurrencySpendingCard::showSelection()
{
    // The button is enabled only when the chosen currency names a total of the current spending.
    m_movements->setEnabled(ForeignSpendingCardView::namesTotal(m_figures.value().spending, m_selected));
}

void ForeignCurrencySpendingCard::accountKeyMaybeChanged()
{
    // sync is dereferenced without a check; this slot is connected only when sync exists.
    const QString key = m_environment.sync->storedHistory().accountKey.value_or(QStringLiteral("demo"));
    if (key == m_accountKey)
        return;
    m_accountKey = key;
    // A new account starts again at the current month with no currency chosen, and the recompute
    // goes through the gate.
    m_month = currentMonth();
    selectCurrency(std::nullopt);
    m_gate->request();
}

void ForeignCurrencySpendingCard::open(const MovementFilter &filter)
{
    std::optional<QUuid> accountID;
    // Without a registry or an active account, the movements open with no account ID.
    if (VurAccountRegistry *registry = m_environment.accountRegistry()) {
        if (const auto active = registry->active())
            accountID = active->id;
    }
    m_environment.navigation->showMovements(filter, accountID);
}

void ForeignCurrencySpendingCard::applySizes()
{
    const qreal factor = VessaTextPreferences::shared().factor();
    for (QTableView *table : {m_totalsTable, m_estimatesTable}) {
        // Row height and header height follow the text factor, as in the rates table.
        table->verticalHeader()->setDefaultSectionSize(qRound(38 * factor));
        table->horizontalHeader()->setFixedHeight(qRound(36 * factor));
        // The height comes from the model's row count, so it must run after the models are filled,
        // as in present.
        table->setFixedHeight(qRound(ForeignSpendingCardView::tableHeight(table->model()->rowCount(), factor)));
    }
    m_totalsTable->setColumnWidth(ForeignSpendingTotalsModel::currencyColumn, qRound(70 * factor));
    m_totalsTable->setColumnWidth(ForeignSpendingTotalsModel::countColumn, qRound(60 * factor));
}

} // namespace zorvik
