/*
 * Exercises the overview cards and the rule functions behind them. It covers the cashflow chart's
 * selection, hover and picker, its axis, tooltip and text rules, and the ring's running-total
 * selection. It also covers demo and live breakdown cards, metric cards, shrinking text and the
 * customization sheet. Pure rules are tested through data rows, while widgets are hosted through
 * Host so layouts, masks and pointer events act as on screen. init resets theme, text size and
 * privacy, which some tests change. environment() hands each card the fixture's privacy object, so
 * toggling m_privacy later reaches cards already built.
 */
#include "core/overview/overview_card_rules.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/overview/breakdown_cards.h"
#include "ui/overview/cashflow_card.h"
#include "ui/overview/metric_card.h"
#include "ui/overview/overview_card_parts.h"
#include "ui/overview/overview_customization_sheet.h"
#include "ui/kit/view_environment.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;
using C = OverviewCard;

namespace {

VurAccount account()
{
    // A CZK account that owns the live series.
    VurAccount a;
    a.accountID = QStringLiteral("2345678901");
    a.bankID = QStringLiteral("2010");
    a.currency = QStringLiteral("CZK");
    return a;
}

// A live week with a payment on each day: day d earns d × 100 and spends d × 10.
CashflowSeries liveWeek()
{
    QList<VurTransaction> movements;
    for (int d = 0; d < 7; ++d) {
        // Seven consecutive days at noon, with the day number zero-padded to two digits.
        const QString day = QStringLiteral("2026-03-%1 12:00").arg(9 + d, 2, 10, QLatin1Char('0'));
        // Each day gets one income of (d + 1) × 100 and one expense of (d + 1) × 10. For d = 0
        // that is 100 and 10, a difference of 90, which descriptionsAndAccessibility expects.
        movements << TransactionBuilder().amount(QString::number((d + 1) * 100)).date(pragueAt(day))
                  << TransactionBuilder().amount(QString::number(-(d + 1) * 10)).date(pragueAt(day));
    }
    // A week series whose reference time falls on its third day. Its buckets are labelled by day
    // number, starting at "9.".
    return CashflowSeries::make(account(), movements, DashboardPeriod::Week, pragueAt(QStringLiteral("2026-03-11 10:00")),
                                {});
}

// Hosts a card in a shown window, so masks and layouts work as on screen.
struct Host {
    // Lays the card out in a column, shows the window and lets it take its preferred size. It then
    // forces the requested width while keeping the computed height. The window owns the card, so
    // the card is destroyed with the Host. QVERIFY can stand in the constructor because a
    // constructor returns nothing.
    explicit Host(QWidget *card, int width = 640)
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(card);
        window.resize(width, 10);
        window.show();
        window.adjustSize();
        window.resize(width, window.height());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
};

void sendLeave(QWidget *widget)
{
    // Sends a bare Leave event straight to the widget, as when the pointer leaves it, without
    // moving the pointer.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

QPoint bucketPoint(CashflowChart *chart, qsizetype index)
{
    // The point at the bucket's horizontal position, half way down the plot, rounded to whole
    // pixels. It serves both clicks and moves.
    const QRectF plot = chart->plotRect();
    return QPoint(qRound(plot.left() + chart->bucketPosition(index)), qRound(plot.center().y()));
}

} // namespace

class OverviewCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Theme, text size and privacy are reset because tests change them: metric tests pick the
        // largest text and the ring tests enable privacy.
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        m_privacy.setEnabled(false);
    }

    void cashflowChoicesFollowPointerClicksPickerAndSeries()
    {
        auto *card = new AnnualCashflowCard(environment(), liveWeek());
        Host host(card);
        CashflowChart *chart = card->chart();
        QCOMPARE(chart->selectedMonth(), std::nullopt);
        QVERIFY(card->tooltip()->isHidden());

        // Choose the fifth bucket, then point at the third: the pointer wins.
        QTest::mouseClick(chart, Qt::LeftButton, {}, bucketPoint(chart, 4));
        // Labels are day numbers, so index 4 is "13.". A click selects without leaving a hover
        // behind.
        QCOMPARE(chart->selectedMonth(), std::optional(QStringLiteral("13.")));
        QCOMPARE(chart->hoveredMonth(), std::nullopt);
        QTest::mouseMove(chart, bucketPoint(chart, 2));
        QCOMPARE(chart->hoveredMonth(), std::optional(QStringLiteral("11.")));
        // While hovering, the active bucket is the hovered one and the tooltip shows. The picker
        // and its description stay on the selection: entry 0 is the clearing entry, so bucket 4 is
        // entry 5.
        QCOMPARE(chart->activeBucket(), std::optional<qsizetype>(2));
        QVERIFY(card->tooltip()->isVisible());
        QCOMPARE(card->picker()->currentIndex(), 5);
        QVERIFY(card->picker()->accessibleDescription().startsWith(QStringLiteral("13. března 2026. Příjmy ")));

        // Leaving the chart restores the choice.
        sendLeave(chart);
        QCOMPARE(chart->hoveredMonth(), std::nullopt);
        QCOMPARE(chart->activeBucket(), std::optional<qsizetype>(4));

        // A click outside the plot changes nothing.
        const QRectF plot = chart->plotRect();
        // x = 2 lies left of the plot.
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(2, qRound(plot.center().y())));
        QCOMPARE(chart->selectedMonth(), std::optional(QStringLiteral("13.")));

        // The picker's first entry clears the choice; a bucket entry sets it.
        card->picker()->activated(0);
        QCOMPARE(chart->selectedMonth(), std::nullopt);
        // Emitting the signal directly acts as a user's choice. Entry 2 maps to bucket 1, labelled
        // "10.".
        card->picker()->activated(2);
        QCOMPARE(chart->selectedMonth(), std::optional(QStringLiteral("10.")));

        // The same series keeps the choice; another one drops both, even with the same labels.
        card->setSeries(liveWeek());
        QCOMPARE(chart->selectedMonth(), std::optional(QStringLiteral("10.")));
        QTest::mouseMove(chart, bucketPoint(chart, 1));
        // A demo series built from an empty live one. Selection and hover are both dropped even
        // though the day labels match. The tooltip hides, the picker returns to its clearing entry
        // and the demo badge appears.
        card->setSeries(DemoDashboardData::cashflow(CashflowSeries::make(
            std::nullopt, {}, DashboardPeriod::Week, pragueAt(QStringLiteral("2026-03-11 10:00")), {})));
        QCOMPARE(chart->selectedMonth(), std::nullopt);
        QCOMPARE(chart->hoveredMonth(), std::nullopt);
        QVERIFY(card->tooltip()->isHidden());
        QCOMPARE(card->picker()->currentIndex(), 0);
        QCOMPARE(card->selectedMonthDescription(), QStringLiteral("Vyber období"));
        QVERIFY(card->accessory());
        // Stored figures again: the demo badge goes.
        card->setSeries(liveWeek());
        QVERIFY(!card->accessory());
    }

    void clickWhereNoBucketClearsBoth()
    {
        CashflowSeries series = liveWeek();
        auto *card = new AnnualCashflowCard(environment(), series);
        Host host(card);
        CashflowChart *chart = card->chart();
        QTest::mouseClick(chart, Qt::LeftButton, {}, bucketPoint(chart, 3));
        QVERIFY(chart->selectedMonth());
        // An empty series leaves the plot without categories.
        series.buckets.clear();
        card->setSeries(series);
        QTest::mouseClick(chart, Qt::LeftButton, {}, chart->plotRect().center().toPoint());
        QCOMPARE(chart->selectedMonth(), std::nullopt);
        QCOMPARE(chart->hoveredMonth(), std::nullopt);
        // An empty series still gets a positive top of 1.1, and the picker keeps only its clearing
        // entry.
        QCOMPARE(CashflowChartRules::top(series), 1.1);
        QCOMPARE(card->picker()->count(), 1);
    }

    void horizontalLabels_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<qsizetype>>("shown");
        // Up to twelve buckets, every label shows. For 30 and 31 only every fifth index shows,
        // plus the last: for 30 days index 29 follows 25, while for 31 the last index 30 is
        // already a multiple of five.
        QTest::newRow("week") << 7 << QList<qsizetype>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("year") << 12 << QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("30 days") << 30 << QList<qsizetype>{0, 5, 10, 15, 20, 25, 29};
        QTest::newRow("31 days") << 31 << QList<qsizetype>{0, 5, 10, 15, 20, 25, 30};
    }

    void horizontalLabels()
    {
        QFETCH(int, count);
        QFETCH(QList<qsizetype>, shown);
        QList<qsizetype> actual;
        for (qsizetype i = 0; i < count; ++i) {
            if (CashflowChartRules::showsAxisLabel(i, count))
                actual << i;
        }
        QCOMPARE(actual, shown);
    }

    void verticalScaleInCzechThousands()
    {
        // The machine's locale must not leak into the axis of a Czech interface.
        const QLocale before;
        // Setting the C locale as the default shows that the labels ignore it.
        QLocale::setDefault(QLocale::c());
        CashflowSeries series = liveWeek();
        series.buckets[3].totals.expenses = Decimal::fromInt(12345);
        // 13579.5 is the largest bucket value, the 12345 expense, times 1.1. No other bucket goes
        // above 700.
        QCOMPARE(CashflowChartRules::top(series), 13579.5);
        AnnualCashflowCard card(environment(), series);
        QStringList labels;
        // The ticks run in steps of 2500 from 0 and stop at 12 500, below the 13579.5 top.
        for (double tick : card.chart()->verticalTicks())
            labels << CashflowChartRules::axisValueLabel(tick);
        // The locale is restored before the comparisons. A failing QCOMPARE returns early and
        // would otherwise leave C as the default for later tests.
        QLocale::setDefault(before);
        QCOMPARE(labels, (QStringList{"0", "2,5 tis.", "5 tis.", "7,5 tis.", "10 tis.", "12,5 tis."}));
        // Values under a thousand keep their digits and use a decimal comma.
        QCOMPARE(CashflowChartRules::axisValueLabel(250), QStringLiteral("250"));
        QCOMPARE(CashflowChartRules::axisValueLabel(0.2), QStringLiteral("0,2"));
    }

    void tooltipStaysInside_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("centre");
        // In the middle row the centre is the position shifted by 40 (250 → 290). Near the ends it
        // is held at 110 and at 600 − 110 = 490.
        QTest::newRow("left edge") << 5.0 << 110.0;
        QTest::newRow("middle") << 250.0 << 290.0;
        QTest::newRow("right edge") << 590.0 << 490.0;
    }

    void tooltipStaysInside()
    {
        QFETCH(double, position);
        QFETCH(double, centre);
        QCOMPARE(CashflowChartRules::tooltipCentre(40, position, 600), centre);
    }

    void descriptionsAndAccessibility()
    {
        const CashflowSeries week = liveWeek();
        // Bucket "9." holds 100 of income and 10 of expenses, so the difference is 90, followed by
        // the history note.
        QCOMPARE(CashflowChartRules::selectedMonthDescription(week, QStringLiteral("9.")),
                 QStringLiteral("9. března 2026. Příjmy 100,00\u00a0Kč, výdaje 10,00\u00a0Kč, rozdíl 90,00\u00a0Kč. "
                                "Z historie."));
        QCOMPARE(CashflowChartRules::accessibleLabel(week),
                 QStringLiteral("Příjmy a výdaje, 9. 3. 2026 – 15. 3. 2026 · CZK. Z uložené historie; období nemusí "
                                "být úplné. Přesný detail najdeš také ve výběru období."));
        CashflowSeries spending = week;
        // Expenses of 150 against income of 100 give a negative difference, written with a minus
        // sign.
        spending.buckets[0].totals.expenses = Decimal::fromInt(150);
        QVERIFY(CashflowChartRules::selectedMonthDescription(spending, QStringLiteral("9."))
                    .contains(QStringLiteral("rozdíl -50,00\u00a0Kč")));
        // A demo year series that wraps an empty live one; its texts carry the demo marker.
        const CashflowSeries demo = DemoDashboardData::cashflow(
            CashflowSeries::make(std::nullopt, {}, DashboardPeriod::Year, pragueAt(QStringLiteral("2026-03-11 10:00")), {}));
        QVERIFY(CashflowChartRules::accessibleLabel(demo).contains(QStringLiteral(". Ukázková data. ")));
        QVERIFY(CashflowChartRules::selectedMonthDescription(demo, QStringLiteral("dub")).endsWith(QStringLiteral(". Ukázková data.")));
        // Only words that start with a letter are capitalised, so the numbers stay as they are.
        QCOMPARE(capitalizedWords(QStringLiteral("13. března 2026")), QStringLiteral("13. Března 2026"));

        AnnualCashflowCard card(environment(), demo);
        QVERIFY(card.accessory());
        // Entry 0 of the picker clears, so entry 1 is the first demo month.
        QCOMPARE(card.picker()->itemText(1), QStringLiteral("Duben 2025"));
        const QList<VessaPlotMark> marks = card.chart()->plotMarks();
        // The year's 12 buckets give 24 marks, and the second mark is the first month's expenses.
        QCOMPARE(marks.size(), 24);
        QCOMPARE(marks[1].label, QStringLiteral("Výdaje, duben 2025"));
    }

    void activeSliceByRunningTotal_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("active");
        // Shares 31, 24, 22, 11 and 12 add up to 100 and cover the running-total ranges [0, 31),
        // [31, 55), [55, 77), [77, 88) and [88, 100). A boundary belongs to the range it starts.
        // 66 falls in the third, and 100 or more matches none, which −1 stands for here.
        QTest::newRow("inside the first") << 30.9 << 0;
        QTest::newRow("boundary belongs to the next") << 31.0 << 1;
        QTest::newRow("third") << 66.0 << 2;
        QTest::newRow("full total") << 100.0 << -1;
        QTest::newRow("beyond") << 140.0 << -1;
    }

    void activeSliceByRunningTotal()
    {
        QFETCH(double, position);
        QFETCH(int, active);
        const QList<double> shares{31, 24, 22, 11, 12};
        QCOMPARE(RingSelection::activeIndex(shares, position).value_or(-1), qsizetype(active));
        // No position gives no slice.
        QCOMPARE(RingSelection::activeIndex(shares, std::nullopt), std::nullopt);
    }

    void legendMidpoints()
    {
        const QList<double> shares{31, 24, 22, 11, 12};
        // The midpoint is the running total before the entry plus half its share: 31 + 24 + 22 / 2
        // = 66 for the third entry, and 31 / 2 = 15.5 for the first.
        QCOMPARE(RingSelection::midpoint(shares, 2), 66.0);
        QCOMPARE(RingSelection::midpoint(shares, 0), 15.5);
        const QList<Decimal> amounts{*Decimal::parse(u"0.1"), *Decimal::parse(u"0.2"), *Decimal::parse(u"0.3")};
        // Decimal sums: 0.1 + 0.2 + 0.15 is exactly 0.45.
        QCOMPARE(RingSelection::midpoint(amounts, 2), 0.45);
    }

    void demoRingFoldsSmallShares()
    {
        BreakdownCard card(QStringLiteral("Výdaje podle kategorie"), 31750, DemoDashboardData::expenses());
        // The demo expenses fold into five segments. The last is an "Ostatní" entry whose share of
        // 12 is the sum of the folded 7 and 5.
        QCOMPARE(card.displayedSegments().size(), 5);
        QCOMPARE(card.displayedSegments().last().title, QStringLiteral("Ostatní"));
        QCOMPARE(card.displayedSegments().last().share, 12);
        QCOMPARE(demoColorToken(card.displayedSegments().last().color), VessaTheme::Token::Steel);
        // The footer names the threshold and the folded entries. The other row's tooltip lists
        // each folded entry with its share and amount, such as 7 % of 31 750 = 2 222,50.
        QCOMPARE(card.footer(),
                 QStringLiteral("Podíly pod 8 % jsou v Ostatní: Domény a hosting, Apple a vývoj."));
        QCOMPARE(card.rows().last()->toolTip(),
                 QStringLiteral("Domény a hosting: 7 % · 2\u00a0222,50 Kč\nApple a vývoj: 5 % · 1\u00a0587,50 Kč"));
        QCOMPARE(card.rows().last()->objectName(), QStringLiteral("breakdown-other"));
        QCOMPARE(card.ring()->centreTotal(), QStringLiteral("31\u00a0750 Kč"));
        // 24 % of 31 750 is 7 620, shown without decimals; 31 % is 9 842,50, shown with them.
        QCOMPARE(DemoRing::amount(31750, 24), QStringLiteral("7\u00a0620 Kč"));
        QCOMPARE(DemoRing::amount(31750, 31), QStringLiteral("9\u00a0842,50 Kč"));

        BreakdownCard sources(QStringLiteral("Příjmy podle kategorie"), 86400, DemoDashboardData::sources());
        // Income sources fold nothing, so the footer invites a choice instead.
        QCOMPARE(sources.displayedSegments().size(), 3);
        QCOMPARE(sources.footer(), QStringLiteral("Vyber si výseč nebo řádek legendy."));

        const QList<DemoBreakdown> edge{{QStringLiteral("a"), QStringLiteral("A"), 8, DemoColor::Info},
                                        {QStringLiteral("b"), QStringLiteral("B"), 85, DemoColor::Teal},
                                        {QStringLiteral("c"), QStringLiteral("C"), 7, DemoColor::Cyan}};
        // A share of exactly 8 is kept and 7 is folded, so even one small share becomes an other
        // segment.
        const QList<DemoBreakdown> shown = DemoRing::displayedSegments(edge);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].id, QStringLiteral("a"));
        QCOMPARE(shown[2].id, DemoRing::otherID);
    }

    void demoLegendClickSelectsAndClears()
    {
        QList<DemoBreakdown> segments = DemoDashboardData::expenses();
        BreakdownCard card(QStringLiteral("Výdaje"), 31750, segments);
        // Selecting a legend row puts the ring's selection at that entry's midpoint, 66 for the
        // third. The row becomes active and carries an accessible value, while the other rows
        // report an empty one.
        card.clickLegend(2);
        QCOMPARE(card.selectedShare(), std::optional(66.0));
        QCOMPARE(card.activeID(), std::optional(QStringLiteral("tax")));
        QCOMPARE(card.ring()->activeIndex(), std::optional(2));
        QVERIFY(card.rows()[2]->isActive());
        QCOMPARE(QAccessible::queryAccessibleInterface(card.rows()[2])->text(QAccessible::Value),
                 QStringLiteral("Vybráno"));
        QCOMPARE(QAccessible::queryAccessibleInterface(card.rows()[1])->text(QAccessible::Value), QString());
        // Clicking the selected row again clears the selection.
        card.clickLegend(2);
        QCOMPARE(card.selectedShare(), std::nullopt);
        QCOMPARE(card.ring()->activeIndex(), std::nullopt);
        QVERIFY(!card.rows()[2]->isActive());
    }

    void demoRingHoverWinsOverSelection()
    {
        auto *card = new BreakdownCard(QStringLiteral("Výdaje"), 31750, DemoDashboardData::expenses());
        Host host(card, 420);
        OverviewRing *ring = card->ring();
        const QRectF plot = ring->plotRect();
        const qreal r = plot.width() / 2 * 0.86;
        // Six o'clock lies at half the running total: the second entry.
        const QPoint bottom = (plot.center() + QPointF(0, r)).toPoint();
        // Nine o'clock is three quarters of the way round, 75 in running total, inside the third
        // entry's 55–77 range.
        const QPoint left = (plot.center() + QPointF(-r, 0)).toPoint();
        QTest::mouseClick(ring, Qt::LeftButton, {}, bottom);
        QCOMPARE(card->activeID(), std::optional(QStringLiteral("ads")));
        QTest::mouseMove(ring, left);
        // Hovering another slice shows it in place of the selection.
        QCOMPARE(card->activeID(), std::optional(QStringLiteral("tax")));
        // Into the hole: back to the selection.
        QTest::mouseMove(ring, plot.center().toPoint());
        QCOMPARE(card->activeID(), std::optional(QStringLiteral("ads")));
        // A click in the hole does nothing; on the same slice it never toggles.
        QTest::mouseClick(ring, Qt::LeftButton, {}, plot.center().toPoint());
        QTest::mouseClick(ring, Qt::LeftButton, {}, bottom);
        QCOMPARE(card->activeID(), std::optional(QStringLiteral("ads")));
    }

    void liveRing()
    {
        CategoryBreakdown breakdown;
        breakdown.currency = QStringLiteral("CZK");
        breakdown.total = Decimal::fromInt(3000);
        breakdown.slices = {{QStringLiteral("food"), QStringLiteral("Jídlo"), Decimal::fromInt(1500), 0, {}},
                            {QStringLiteral("car"), QStringLiteral("Auto"), Decimal::fromInt(1000), 1, {}},
                            {CategoryBreakdown::rollupID, QStringLiteral("Ostatní"), Decimal::fromInt(500), -1,
                             {QStringLiteral("Kino"), QStringLiteral("Dárky")}}};
        breakdown.uncategorizedCount = 2;
        auto *card = new LiveCategoryBreakdownCard(environment(), QStringLiteral("Výdaje podle kategorie"), breakdown);
        Host host(card, 420);
        // Shares are given to one decimal of the total: 1000 of 3000 is 33,3, and 1500 of 3000
        // prints as a bare 50.
        QCOMPARE(LiveRing::share(Decimal::fromInt(1000), breakdown.total), QStringLiteral("33,3"));
        QCOMPARE(LiveRing::share(Decimal::fromInt(1500), breakdown.total), QStringLiteral("50"));
        QCOMPARE(card->footer(), QStringLiteral("Nezařazené pohyby: 2. Menší podíly mohou být v Ostatní."));
        // The rollup row shows its amount, its share 500 / 3000 = 16,7 % and the folded category
        // names.
        QCOMPARE(card->rows()[2]->toolTip(),
                 QStringLiteral("Ostatní: 500,00\u00a0Kč · 16,7 %\nKino, Dárky"));
        // The first row has no object name, unlike the demo card's other row.
        QVERIFY(card->rows()[0]->objectName().isEmpty());
        card->clickLegend(1);
        // Selecting the second slice gives its running-total midpoint in money: 1500 + 1000 / 2 =
        // 2000.
        QCOMPARE(card->selectedAmount(), std::optional(2000.0));
        QCOMPARE(card->selectedID(), std::optional(QStringLiteral("car")));

        // Privacy covers the live card.
        m_privacy.setEnabled(true);
        // Enabling privacy after the card is built wraps the card in a masking cover, which
        // reaches it through the environment's privacy pointer.
        auto *cover = host.window.findChild<VessaSensitive *>();
        QVERIFY(cover);
        QCOMPARE(cover->content(), card);
        QVERIFY(cover->isMasking());

        CategoryBreakdown empty;
        empty.currency = QStringLiteral("CZK");
        empty.excludedCurrencyCount = 3;
        LiveCategoryBreakdownCard none(environment(), QStringLiteral("Příjmy"), empty);
        // With no slices there are no rows. The footer reports zero uncategorised movements and,
        // since other currencies were excluded, says they are not counted.
        QCOMPARE(none.footer(), QStringLiteral("Nezařazené pohyby: 0. Jiné měny nezapočítáváme."));
        QVERIFY(none.rows().isEmpty());
    }

    void demoRingIsNeverMasked()
    {
        auto *card = new BreakdownCard(QStringLiteral("Výdaje"), 31750, DemoDashboardData::expenses());
        Host host(card, 420);
        m_privacy.setEnabled(true);
        // Demo figures get no privacy cover, even with privacy on.
        QVERIFY(!host.window.findChild<VessaSensitive *>());
    }

    void metricCards_data()
    {
        // INT_MIN marks rows without a demo change, because the column holds a plain int; the test
        // turns it into nullopt. The change strings of those rows are never read.
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("changeText");
        QTest::addColumn<QString>("changeSymbol");
        QTest::addColumn<int>("changeColor");
        using T = VessaTheme::Token;
        // Profit tone takes its colour from the sign. A loss uses the expense colour, while zero
        // and gains use blue.
        QTest::newRow("loss") << int(MetricTone::Profit) << "-1500" << INT_MIN << int(T::Expense) << "equal" << ""
                              << "" << 0;
        QTest::newRow("break-even") << int(MetricTone::Profit) << "0" << INT_MIN << int(T::Blue) << "equal" << ""
                                    << "" << 0;
        QTest::newRow("demo income") << int(MetricTone::Income) << "86400" << 12 << int(T::Income)
                                     << "arrow.down.left" << "+12 % · ukázka" << "arrowtriangle.up.fill"
                                     << int(T::Income);
        QTest::newRow("demo expenses") << int(MetricTone::Expense) << "7900" << 2 << int(T::Expense)
                                       << "arrow.up.right" << "+2 % · ukázka" << "arrowtriangle.up.fill"
                                       << int(T::Expense);
        // A zero change counts as a rise (+0 % with the up triangle), and a fall shows the down
        // triangle. Profit rows colour their change line with the income colour either way.
        QTest::newRow("no change") << int(MetricTone::Profit) << "10" << 0 << int(T::Blue) << "equal"
                                   << "+0 % · ukázka" << "arrowtriangle.up.fill" << int(T::Income);
        QTest::newRow("drop") << int(MetricTone::Profit) << "10" << -3 << int(T::Blue) << "equal"
                              << "-3 % · ukázka" << "arrowtriangle.down.fill" << int(T::Income);
    }

    void metricCards()
    {
        QFETCH(int, tone);
        QFETCH(QString, amount);
        QFETCH(int, change);
        QFETCH(int, color);
        QFETCH(QString, symbol);
        QFETCH(QString, changeText);
        QFETCH(QString, changeSymbol);
        QFETCH(int, changeColor);
        const std::optional<int> demoChange = change == INT_MIN ? std::nullopt : std::optional(change);
        MetricCard card(environment(), QStringLiteral("Rozdíl příjmů a výdajů"), *Decimal::parse(amount),
                        QStringLiteral("CZK"), MetricTone(tone), demoChange);
        QCOMPARE(int(card.heading()->color()), color);
        QCOMPARE(card.heading()->symbol(), symbol);
        QCOMPARE(int(card.amountText()->color()), color);
        QCOMPARE(card.accent(), std::optional(VessaTheme::Token(color)));
        // A change line adds height: 124 instead of 100.
        QCOMPARE(card.minimumCardHeight(), std::optional<qreal>(demoChange ? 124 : 100));
        QCOMPARE(card.amountText()->text(), overviewMoney(*Decimal::parse(amount), QStringLiteral("CZK")));
        if (!demoChange) {
            QVERIFY(!card.changeLine());
            return;
        }
        QCOMPARE(card.changeLine()->text(), changeText);
        QCOMPARE(card.changeLine()->symbol(), changeSymbol);
        QCOMPARE(int(card.changeLine()->color()), changeColor);
    }

    void metricAmountShrinksThenIsCut()
    {
        // The largest text size makes the full amount font 39 px, and at 900 px of width it fits
        // without shrinking.
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        auto *card = new MetricCard(environment(), QStringLiteral("Příjmy"), *Decimal::parse(u"123456789.5"),
                                    QStringLiteral("CZK"), MetricTone::Income, std::nullopt);
        Host host(card, 900);
        ShrinkingText *amount = card->amountText();
        QCOMPARE(VessaTextPreferences::pixelSize(amount->fullFont()), 39.0);
        QCOMPARE(VessaTextPreferences::pixelSize(amount->fittedFont()), 39.0);
        // At 200 px the amount shrinks, but never below 39 × amountMinimumScale; the 1e-9 absorbs
        // rounding.
        host.window.resize(200, host.window.height());
        // A zero wait processes the resize, so the text fits itself again.
        QTest::qWait(0);
        const qreal fitted = VessaTextPreferences::pixelSize(amount->fittedFont());
        QVERIFY(fitted < 39.0);
        QVERIFY(fitted >= 39.0 * MetricCard::amountMinimumScale - 1e-9);
    }

    void aTextTooLongEndsInAnEllipsis_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("minimumScale");
        QTest::addColumn<bool>("whole");
        // The widths are chosen so the text fits at full size, fits only once shrunk to half, or
        // fits in neither case. A minimum scale of 1.0 forbids shrinking.
        QTest::newRow("fits") << 700 << 1.0 << true;
        QTest::newRow("fits once shrunk") << 330 << 0.5 << true;
        QTest::newRow("too long, cannot shrink") << 160 << 1.0 << false;
        QTest::newRow("too long even shrunk") << 90 << 0.5 << false;
    }

    void aTextTooLongEndsInAnEllipsis()
    {
        QFETCH(int, width);
        QFETCH(qreal, minimumScale);
        QFETCH(bool, whole);
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        const QString name = QStringLiteral("Dlouhý název poskytovatele s.r.o.");
        auto *text = new ShrinkingText(name, 16, QFont::DemiBold, VessaTheme::Token::Text, minimumScale);
        Host host(text, width);
        const QString shown = text->shownText();
        if (whole) {
            QCOMPARE(shown, name);
            return;
        }
        // A cut text ends in the single ellipsis character U+2026 and keeps at least one character
        // of the name as a prefix. Its width in the fitted font stays within the widget.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shown.size() > 1);
        QVERIFY(name.startsWith(shown.chopped(1)));
        QVERIFY(QFontMetricsF(text->fittedFont()).horizontalAdvance(shown) <= text->width());
    }

    void sheetMovesAndPositions()
    {
        int saves = 0;
        OverviewConfiguration saved;
        OverviewCustomizationSheet sheet(environment(), OverviewConfiguration{},
                                         [&](const OverviewConfiguration &layout) {
                                             ++saves;
                                             saved = layout;
                                         });
        // The default layout holds 10 cards. The first one is selected and cannot move up.
        QCOMPARE(sheet.positionLabel()->text(), QStringLiteral("1. z 10"));
        QVERIFY(!sheet.moveUpButton()->isEnabled());
        QVERIFY(sheet.moveDownButton()->isEnabled());
        QCOMPARE(sheet.cardList()->currentRow(), 0);

        sheet.selectCard(C::Currencies);
        // Currencies is last in the default order, so it cannot move down. One move up puts it at
        // index 8, and the list selection follows it.
        QCOMPARE(sheet.positionLabel()->text(), QStringLiteral("10. z 10"));
        QVERIFY(!sheet.moveDownButton()->isEnabled());
        sheet.moveUpButton()->click();
        QCOMPARE(sheet.positionLabel()->text(), QStringLiteral("9. z 10"));
        QCOMPARE(sheet.draft().draft.order[8], C::Currencies);
        QCOMPARE(sheet.cardList()->currentRow(), 8);

        // A hidden card keeps its row and can still move.
        sheet.visibilityBox(C::Currencies)->setChecked(false);
        QVERIFY(sheet.draft().draft.hidden.contains(C::Currencies));
        sheet.moveUpButton()->click();
        QCOMPARE(sheet.draft().draft.order[7], C::Currencies);
        QVERIFY(!sheet.visibilityBox(C::Currencies)->isChecked());

        // Picker entry 3 is the year period. Return accepts the sheet and saves the draft once.
        sheet.periodPicker()->activated(3);
        QTest::keyClick(&sheet, Qt::Key_Return);
        QCOMPARE(saves, 1);
        QCOMPARE(saved.defaultPeriod, DashboardPeriod::Year);
        QCOMPARE(saved.order[7], C::Currencies);
        QCOMPARE(saved.hidden, QSet<C>{C::Currencies});
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }

    void sheetHidesEverythingOrResetsWithoutSaving()
    {
        int saves = 0;
        OverviewConfiguration saved;
        OverviewConfiguration start;
        start.order = {C::Income};
        start.defaultPeriod = DashboardPeriod::Week;
        {
            OverviewCustomizationSheet sheet(environment(), start, [&](const OverviewConfiguration &layout) {
                ++saves;
                saved = layout;
            });
            // The start layout lists only Income, yet the draft still holds all 10 cards.
            QCOMPARE(sheet.draft().draft.order.size(), 10);
            for (C card : allOverviewCards())
                sheet.visibilityBox(card)->setChecked(false);
            sheet.applyButton()->click();
            QCOMPARE(saves, 1);
            QVERIFY(saved.visible().isEmpty());
        }
        {
            OverviewCustomizationSheet sheet(environment(), start, [&](const OverviewConfiguration &) { ++saves; });
            // Reset restores the default layout, with the month period and the first card
            // selected, and saves nothing; cancel then rejects.
            sheet.resetButton()->click();
            QCOMPARE(sheet.draft().draft, OverviewConfiguration{});
            QCOMPARE(sheet.periodPicker()->currentText(), QStringLiteral("Měsíc"));
            QCOMPARE(sheet.positionLabel()->text(), QStringLiteral("1. z 10"));
            sheet.cancelButton()->click();
            QCOMPARE(sheet.result(), int(QDialog::Rejected));
        }
        {
            OverviewCustomizationSheet sheet(environment(), start, [&](const OverviewConfiguration &) { ++saves; });
            sheet.show();
            // Escape also rejects without saving, so across the three sheets the counter stays at
            // the single apply.
            QTest::keyClick(&sheet, Qt::Key_Escape);
            QCOMPARE(sheet.result(), int(QDialog::Rejected));
        }
        QCOMPARE(saves, 1);
    }

private:
    ViewEnvironment environment()
    {
        // Each card gets pointers to the fixture's privacy object and to the shared text
        // preferences, so later changes to either reach cards already built.
        ViewEnvironment env;
        env.privacy = &m_privacy;
        env.textSize = &VessaTextPreferences::shared();
        return env;
    }

    // Lives as long as the test object, so it outlives every card that points at it.
    PrivacyPreferences m_privacy;
};

QTEST_MAIN(OverviewCardsTest)
#include "tst_overview_cards.moc"
