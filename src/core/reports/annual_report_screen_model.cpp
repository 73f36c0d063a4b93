/*
 * Backs the annual report screen. Inputs, the chosen year and the clock feed a DerivedValue that
 * computes Figures either synchronously or concurrently; figuresChanged fires when its value
 * changes. The getters read the latest figures and filter them by the shown currency. That
 * currency falls back from the stored choice to the account's currency, then to the first offered
 * code, then to "CZK". The service list grows in steps and goes back to one step when the year
 * changes.
 */
#include "core/reports/annual_report_screen_model.h"

#include "core/reports/comparison_rows.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"

#include <algorithm>

namespace zorvik {

AnnualReportScreenModel::AnnualReportScreenModel(const Clock *clock, int year, QObject *parent)
    : QObject(parent), m_clock(clock), m_year(year)
{
    // Forwards the derived value's change signal, so the screen redraws when new figures arrive.
    connect(&m_figures, &DerivedValueSignals::valueChanged, this, &AnnualReportScreenModel::figuresChanged);
}

AnnualReportScreenModel::~AnnualReportScreenModel()
{
    m_figures.abandon();
}

void AnnualReportScreenModel::chooseYear(int year)
{
    if (m_year == year)
        return;
    m_year = year;
    Q_EMIT yearChanged();
    // A new year shows the first step of services again; the signal fires only when the limit
    // actually changes.
    if (m_serviceLimit != serviceStep) {
        m_serviceLimit = serviceStep;
        Q_EMIT serviceLimitChanged();
    }
    refresh();
}

void AnnualReportScreenModel::chooseCurrency(const QString &code)
{
    if (m_currency == code)
        return;
    // There is no refresh here: the currency only selects among figures already computed.
    m_currency = code;
    Q_EMIT currencyChanged();
}

void AnnualReportScreenModel::showMoreServices()
{
    // Each call shows serviceStep more rows; hasMoreServices tells when nothing is left to show.
    m_serviceLimit += serviceStep;
    Q_EMIT serviceLimitChanged();
}

void AnnualReportScreenModel::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    refresh();
}

void AnnualReportScreenModel::refresh()
{
    // The lambda captures copies of the inputs, the year and the current time. Later changes to
    // the model therefore do not alter a computation already requested.
    m_figures.request([inputs = m_inputs, year = m_year, now = m_clock->now()] { return make(inputs, year, now); });
}

void AnnualReportScreenModel::setSynchronous(bool synchronous)
{
    m_figures.setMode(synchronous ? DerivedValue<Figures>::Mode::synchronous : DerivedValue<Figures>::Mode::concurrent);
}

AnnualReportScreenModel::Figures AnnualReportScreenModel::make(const Inputs &inputs, int year, Instant now)
{
    Figures figures;
    figures.year = year;
    figures.now = now;
    figures.report = AnnualReport::make(year, inputs.accountLabel, inputs.transactions, inputs.categories,
                                        inputs.subscriptions, inputs.scope,
                                        TransferExclusionSet(inputs.ownAccounts, inputs.account), inputs.coverage,
                                        inputs.lastSuccess, now);
    figures.years = AnnualReport::years(inputs.transactions, year, now);
    // Without an account, CZK is taken as the account currency.
    figures.accountCurrency = inputs.account ? inputs.account->currency : QStringLiteral("CZK");
    // offered stays empty when the year is out of range and there is no report.
    if (figures.report)
        figures.offered = offeredCurrencies(figures.accountCurrency, figures.report->totals);
    return figures;
}

QStringList AnnualReportScreenModel::offeredCurrencies(const QString &accountCurrency,
                                                       const QList<MovementResultsSummary> &totals)
{
    // The account currency is always offered, even with no movements in it. Sorting and unique
    // leave each code once in alphabetical order: account CZK with totals EUR and CZK gives CZK,
    // EUR.
    QStringList offered{accountCurrency};
    for (const MovementResultsSummary &total : totals)
        offered.append(total.currency);
    std::sort(offered.begin(), offered.end());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    return offered;
}

QString AnnualReportScreenModel::shownCurrency(const QStringList &offered, const QString &stored,
                                               const std::optional<QString> &accountCurrency)
{
    // The stored choice wins only while it is still offered; otherwise the account's currency,
    // then the first offered code, then CZK.
    if (offered.contains(stored))
        return stored;
    if (accountCurrency)
        return *accountCurrency;
    return offered.value(0, QStringLiteral("CZK"));
}

QString AnnualReportScreenModel::shownCurrency() const
{
    const std::optional<QString> account =
        m_inputs.account ? std::optional<QString>(m_inputs.account->currency) : std::nullopt;
    return shownCurrency(figures().offered, m_currency, account);
}

MovementResultsSummary AnnualReportScreenModel::summary(const QList<MovementResultsSummary> &totals,
                                                        const QString &currency)
{
    for (const MovementResultsSummary &total : totals) {
        if (total.currency == currency)
            return total;
    }
    // A currency without movements gets a zero summary labelled with that currency, so the screen
    // still has a row to show.
    MovementResultsSummary zero;
    zero.currency = currency;
    return zero;
}

MovementResultsSummary AnnualReportScreenModel::yearSummary() const
{
    const std::optional<AnnualReport> &report = figures().report;
    return summary(report ? report->totals : QList<MovementResultsSummary>(), shownCurrency());
}

AnnualReportScreenModel::MonthCard AnnualReportScreenModel::monthCard(const MonthlyReport &month,
                                                                      const QString &currency, Instant now)
{
    MonthCard card;
    card.month = month.month;
    card.key = month.month.id();
    card.title = ReminderDates::text(month.month.start(), QStringLiteral("LLLL yyyy"));
    // The states are tried in order: a future month, then a month without coverage, then a partial
    // one. Otherwise the card keeps its default state.
    if (month.month.start() > now)
        card.state = MonthState::notStarted;
    else if (!month.hasCoverage)
        card.state = MonthState::noCoverage;
    else if (month.isPartial)
        card.state = MonthState::partial;
    card.summary = summary(month.totals, currency);
    const bool missing = std::none_of(month.totals.cbegin(), month.totals.cend(),
                                      [&currency](const MovementResultsSummary &t) { return t.currency == currency; });
    // A card is blank for a month not yet started, or for one that has no coverage and no totals
    // in the shown currency.
    card.blank = card.state == MonthState::notStarted || (!month.hasCoverage && missing);
    return card;
}

QList<AnnualReportScreenModel::MonthCard> AnnualReportScreenModel::monthCards() const
{
    QList<MonthCard> cards;
    const std::optional<AnnualReport> &report = figures().report;
    if (!report)
        return cards;
    const QString currency = shownCurrency();
    for (const MonthlyReport &month : report->months)
        cards.append(monthCard(month, currency, figures().now));
    return cards;
}

QList<MonthlyReport::CategoryTotal>
AnnualReportScreenModel::topCategories(const QList<MonthlyReport::CategoryTotal> &categories, const QString &currency,
                                       CategoryKind kind)
{
    QList<MonthlyReport::CategoryTotal> rows;
    for (const MonthlyReport::CategoryTotal &row : categories) {
        if (row.currency == currency && row.kind == kind)
            rows.append(row);
    }
    // The report orders by id (currency|kind|key), which breaks ties as wanted.
    std::stable_sort(rows.begin(), rows.end(), [](const MonthlyReport::CategoryTotal &a, const MonthlyReport::CategoryTotal &b) {
        if (a.amount != b.amount)
            return b.amount < a.amount;
        return a.id() < b.id();
    });
    // At most topCategoryCount rows are kept.
    if (rows.size() > topCategoryCount)
        rows.resize(topCategoryCount);
    return rows;
}

QList<MonthlyReport::CategoryTotal> AnnualReportScreenModel::topCategories(CategoryKind kind) const
{
    const std::optional<AnnualReport> &report = figures().report;
    return report ? topCategories(report->categories, shownCurrency(), kind) : QList<MonthlyReport::CategoryTotal>();
}

QList<MonthlyReport::PaidService> AnnualReportScreenModel::services() const
{
    QList<MonthlyReport::PaidService> rows;
    const std::optional<AnnualReport> &report = figures().report;
    if (!report)
        return rows;
    const QString currency = shownCurrency();
    for (const MonthlyReport::PaidService &service : report->services) {
        if (service.currency == currency)
            rows.append(service);
    }
    return rows;
}

QList<MonthlyReport::PaidService> AnnualReportScreenModel::listedServices() const
{
    // mid stops at the end of the list, so a limit past it returns all rows.
    return services().mid(0, m_serviceLimit);
}

bool AnnualReportScreenModel::hasMoreServices() const
{
    // services() filters by the shown currency again on each call, so the answer follows a
    // currency change.
    return m_serviceLimit < services().size();
}

MovementFilter AnnualReportScreenModel::movementFilter(const MonthlyReport::CategoryTotal &row) const
{
    const std::optional<AnnualReport> &report = figures().report;
    // Without a report, the filter gets an empty interval.
    return ComparisonRows::movementFilter(row.categoryID, row.kind, shownCurrency(),
                                          report ? report->interval : DateInterval(), m_clock->now());
}

QString AnnualReportScreenModel::totalsTitle(int year, const QString &currency)
{
    return QStringLiteral("Souhrn roku ") + QString::number(year) + QStringLiteral(" · ") + currency;
}

QString AnnualReportScreenModel::badgeText(MonthState state)
{
    switch (state) {
    case MonthState::notStarted:
        return QStringLiteral("Ještě nezačalo");
    case MonthState::noCoverage:
        return QStringLiteral("Neúplná historie");
    case MonthState::partial:
        return QStringLiteral("Probíhá · do dneška");
    case MonthState::loaded:
        break;
    }
    // loaded shares this default badge with any value the switch does not return for.
    return QStringLiteral("Načtený rozsah měsíce");
}

QString AnnualReportScreenModel::serviceLine(const MonthlyReport::PaidService &service)
{
    // For example, three payments with status s read "3 plateb · s".
    return QString::number(service.count) + QStringLiteral(" plateb · ") + service.status;
}

} // namespace zorvik
