/*
 * Builds the overview's cards outside the dashboard and saves screenshots of them for different
 * appearances, text sizes and privacy settings. The test case is skipped unless
 * ZORVIK_SCREENSHOT_DIR is set. initTestCase adds one account and synchronises twelve months of
 * history. stored() then derives a period's cash-flow series and both category breakdowns from
 * that history, giving rows categories by a hash of their counterpart. Page stacks the metrics
 * row, the cash-flow card and the two rings in a fixed-width window. Because the shared
 * appearance, text size and privacy preferences outlive each test, cleanup() puts them back to
 * their defaults after every data row.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_breakdown.h"
#include "core/overview/overview_card_rules.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/ui/screenshot.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/overview/breakdown_cards.h"
#include "ui/overview/cashflow_card.h"
#include "ui/overview/metric_card.h"
#include "ui/overview/overview_customization_sheet.h"

#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

// The cards of one period as the overview stacks them: metrics, cash flow, both rings.
struct OverviewFigures {
    CashflowSeries series;
    std::optional<CategoryBreakdown> expenses;
    std::optional<CategoryBreakdown> income;
};

QWidget *metricsRow(const ViewEnvironment &environment, const CashflowSeries &series)
{
    // Only a demo series carries change figures. A live series passes std::nullopt, so its metric
    // cards show no change.
    const bool demo = series.mode == DashboardDataMode::Demo;
    // The demo figures are fetched in every mode, but they are read only when demo is true.
    const DemoFigures f = DemoDashboardData::figures(series.period);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    const DashboardTotals &t = series.totals;
    line->addWidget(new MetricCard(environment, QStringLiteral("Příjmy"), t.income, series.currency, MetricTone::Income,
                                   demo ? std::optional(f.incomeChange) : std::nullopt));
    line->addWidget(new MetricCard(environment, QStringLiteral("Výdaje"), t.expenses, series.currency,
                                   MetricTone::Expense, demo ? std::optional(f.expensesChange) : std::nullopt));
    // The difference card is income minus expenses and may be negative. For example, income 50 000
    // and expenses 62 000 give −12 000.
    line->addWidget(new MetricCard(environment, QStringLiteral("Rozdíl příjmů a výdajů"), t.income - t.expenses,
                                   series.currency, MetricTone::Profit,
                                   demo ? std::optional(f.differenceChange) : std::nullopt));
    return row;
}

QWidget *ring(const ViewEnvironment &environment, const CashflowSeries &series,
              const std::optional<CategoryBreakdown> &breakdown, bool income)
{
    const QString title = income ? QStringLiteral("Příjmy podle kategorie") : QStringLiteral("Výdaje podle kategorie");
    // The demo branch ignores the stored breakdown. It draws the demo figures against the demo
    // category lists: the sources list for the income ring, the expenses list for the other.
    if (series.mode == DashboardDataMode::Demo) {
        const DemoFigures f = DemoDashboardData::figures(series.period);
        return new BreakdownCard(title, income ? f.income : f.expenses,
                                 income ? DemoDashboardData::sources() : DemoDashboardData::expenses());
    }
    // A missing breakdown becomes an empty default one. Its currency is overwritten with the
    // series currency, so the ring matches the other cards.
    CategoryBreakdown shown = breakdown.value_or(CategoryBreakdown{});
    shown.currency = series.currency;
    return new LiveCategoryBreakdownCard(environment, title, shown);
}

// Owns the whole overview window. All widgets are parented to window through its layouts. cashflow
// is kept so tests can reach the chart and its tooltip.
struct Page {
    Page(const ViewEnvironment &environment, const OverviewFigures &figures)
    {
        // The width is fixed so screenshots of different rows line up. The height comes from
        // adjustSize once the window is shown.
        window.setFixedWidth(980);
        test::fillBackground(&window, VessaTheme::background());
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        column->addWidget(metricsRow(environment, figures.series));
        cashflow = new AnnualCashflowCard(environment, figures.series);
        column->addWidget(cashflow);
        auto *rings = new QHBoxLayout;
        rings->setSpacing(16);
        // The expenses ring goes on the left and the income ring on the right.
        rings->addWidget(ring(environment, figures.series, figures.expenses, false));
        rings->addWidget(ring(environment, figures.series, figures.income, true));
        column->addLayout(rings);
        window.show();
        window.adjustSize();
        // This waits for exposure so the screenshot is taken of painted content.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    AnnualCashflowCard *cashflow = nullptr;
};

} // namespace

class OverviewLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // QSKIP inside initTestCase skips every test function of this class, not just one.
        if (qEnvironmentVariableIsEmpty("ZORVIK_SCREENSHOT_DIR"))
            QSKIP("Screenshots only: set ZORVIK_SCREENSHOT_DIR");
        // One account with the container's test token is added. The twelve-month sync then gives
        // the year period enough movements to draw.
        QVERIFY(m_app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*m_app.services().sync(), m_app.clock, HistoryImportPeriod::twelveMonths));
    }

    // The preferences are singletons shared by all rows, so each row starts from light mode,
    // standard text and privacy off.
    void cleanup()
    {
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::Light);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        m_privacy.setEnabled(false);
    }

    void storedHistory_data()
    {
        // The period travels as an int column and is cast back to DashboardPeriod in the test.
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("largest");
        QTest::addColumn<bool>("privacy");
        QTest::newRow("month-light") << int(DashboardPeriod::Month) << false << false << false;
        QTest::newRow("year-light") << int(DashboardPeriod::Year) << false << false << false;
        QTest::newRow("year-dark") << int(DashboardPeriod::Year) << true << false << false;
        QTest::newRow("month-dark-largest") << int(DashboardPeriod::Month) << true << true << false;
        QTest::newRow("year-largest") << int(DashboardPeriod::Year) << false << true << false;
        QTest::newRow("year-privacy") << int(DashboardPeriod::Year) << false << false << true;
    }

    void storedHistory()
    {
        QFETCH(int, period);
        QFETCH(bool, dark);
        QFETCH(bool, largest);
        QFETCH(bool, privacy);
        VessaAppearancePreferences::shared().setAppearance(dark ? VessaAppearance::Dark : VessaAppearance::Light);
        VessaTextPreferences::shared().setSize(largest ? VessaTextSize::Largest : VessaTextSize::Standard);
        m_privacy.setEnabled(privacy);
        const OverviewFigures figures = stored(DashboardPeriod(period));
        QCOMPARE(figures.series.mode, DashboardDataMode::Live);
        // A year must hold more than 100 stored movements. A month is exempt because the clock's
        // current month may have few.
        QVERIFY(figures.series.totals.movementCount > 100 || DashboardPeriod(period) == DashboardPeriod::Month);
        Page page(environment(), figures);
        // The file name comes from the data tag, for example "overview-year-dark".
        test::saveScreenshot(&page.window, QStringLiteral("overview-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // The inner block destroys the year page before the month page is built, so the two windows
    // never coexist.
    void hoveredTooltip()
    {
        {
        Page page(environment(), stored(DashboardPeriod::Year));
        CashflowChart *chart = page.cashflow->chart();
        const QRectF plot = chart->plotRect();
        // Positions are the plot's left edge plus a bucket's offset, at the plot's vertical
        // centre. The test clicks bucket 9 and then hovers bucket 1.
        QTest::mouseClick(chart, Qt::LeftButton, {},
                          QPoint(qRound(plot.left() + chart->bucketPosition(9)), qRound(plot.center().y())));
        QTest::mouseMove(chart, QPoint(qRound(plot.left() + chart->bucketPosition(1)), qRound(plot.center().y())));
        QVERIFY(page.cashflow->tooltip()->isVisible());
        test::saveScreenshot(page.cashflow, QStringLiteral("overview-cashflow-hover-year"));
        }

        Page month(environment(), stored(DashboardPeriod::Month));
        CashflowChart *days = month.cashflow->chart();
        const QRectF dayPlot = days->plotRect();
        // The pointer hovers four pixels inside the plot's right edge, to check that the tooltip
        // appears at the last day of the month.
        QTest::mouseMove(days, QPoint(qRound(dayPlot.right() - 4), qRound(dayPlot.center().y())));
        QVERIFY(month.cashflow->tooltip()->isVisible());
        test::saveScreenshot(month.cashflow, QStringLiteral("overview-cashflow-hover-month-edge"));
    }

    void demoState_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void demoState()
    {
        QFETCH(bool, dark);
        VessaAppearancePreferences::shared().setAppearance(dark ? VessaAppearance::Dark : VessaAppearance::Light);
        OverviewFigures figures;
        // The series is made with no account and no transactions. The breakdown optionals stay
        // empty, and ring() draws demo figures whenever the resulting series is in demo mode.
        figures.series = DemoDashboardData::cashflow(
            CashflowSeries::make(std::nullopt, {}, DashboardPeriod::Month, m_app.clock.now(), {}));
        Page page(environment(), figures);
        test::saveScreenshot(&page.window, QStringLiteral("overview-demo-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    void customisationSheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("largest");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark-largest") << true << true;
    }

    void customisationSheet()
    {
        QFETCH(bool, dark);
        QFETCH(bool, largest);
        VessaAppearancePreferences::shared().setAppearance(dark ? VessaAppearance::Dark : VessaAppearance::Light);
        VessaTextPreferences::shared().setSize(largest ? VessaTextSize::Largest : VessaTextSize::Standard);
        OverviewConfiguration layout;
        // Two cards are hidden, so the sheet shows both hidden and shown entries. The apply
        // callback ignores the configuration it receives.
        layout.hidden = {OverviewCard::Totals, OverviewCard::Reserve};
        OverviewCustomizationSheet sheet(environment(), layout, [](const OverviewConfiguration &) {});
        sheet.selectCard(OverviewCard::Cashflow);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        test::saveScreenshot(&sheet, QStringLiteral("overview-sheet-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

private:
    // This replaces the container's privacy with the test's own m_privacy, so the privacy row and
    // cleanup() reach the cards built from this environment.
    ViewEnvironment environment()
    {
        ViewEnvironment env = m_app.environment();
        env.privacy = &m_privacy;
        return env;
    }

    // Derives the figures that the live overview would show for a period from the synchronised
    // history, with an empty exclusion list for the synced account.
    OverviewFigures stored(DashboardPeriod period)
    {
        VurSyncService *sync = m_app.services().sync();
        const std::optional<VurAccount> account = sync->account();
        const TransferExclusionSet exclusions({}, account);
        OverviewFigures figures;
        figures.series = DemoDashboardData::cashflow(
            CashflowSeries::make(account, sync->transactions(), period, m_app.clock.now(), exclusions));
        // Only rows inside the series interval feed the rings.
        QList<VurTransaction> rows = overviewFinancialRows(sync->transactions(), figures.series.interval, exclusions);
        // A fresh install sorts nothing yet; the rings get what a user's categories would give.
        QList<CategoryValue> expenseKinds;
        QList<CategoryValue> incomeKinds;
        // Every category that is not an expense goes to the income list.
        for (const CategoryValue &category : sync->categories())
            (category.kind == CategoryKind::expense ? expenseKinds : incomeKinds).append(category);
        // Negative amounts take expense categories and the rest take income categories. A row
        // whose counterpart hash is divisible by 5 keeps its own category. For example, hash 37
        // with four expense categories gives 37 % 5 = 2, so it is assigned index 37 % 4 = 1. Hash
        // 35 is left as it is. Equal counterparts get the same category within a run.
        for (VurTransaction &row : rows) {
            const QList<CategoryValue> &kinds = row.amount.isNegative() ? expenseKinds : incomeKinds;
            const size_t key = qHash(row.counterpart.value_or(QString()));
            if (!kinds.isEmpty() && key % 5 != 0)
                row.categoryID = kinds.at(qsizetype(key % size_t(kinds.size()))).id;
        }
        // Both breakdowns use the full category list, the series currency and the series interval,
        // so they match the cash-flow card.
        figures.expenses = CategoryBreakdown::make(rows, sync->categories(), CategoryKind::expense, figures.series.currency,
                                                   figures.series.interval.start, figures.series.interval.end);
        figures.income = CategoryBreakdown::make(rows, sync->categories(), CategoryKind::income, figures.series.currency,
                                                 figures.series.interval.start, figures.series.interval.end);
        return figures;
    }

    TestAppContainer m_app;
    PrivacyPreferences m_privacy;
    // The application's palette and style follow the chosen appearance, as in the app.
    VessaAppearanceRoot m_root{nullptr, &VessaAppearancePreferences::shared(), &VessaTextPreferences::shared(),
                               &m_privacy};
};

QTEST_MAIN(OverviewLookTest)
#include "tst_overview_look.moc"
