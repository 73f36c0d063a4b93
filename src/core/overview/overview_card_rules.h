#pragma once

#include "core/overview/cashflow_series.h"
#include "core/overview/demo_dashboard_data.h"
#include "core/overview/overview_layout.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// An amount in the cs_CZ currency format with the currency's usual number of decimals.
QString overviewMoney(const Decimal &amount, const QString &currency);
// Every word with its first letter upper case and the rest lower case.
QString capitalizedWords(const QString &text);

// What the cash-flow card shows, from the series and its two view choices.
namespace CashflowChartRules {

inline constexpr double tooltipWidth = 204;
inline constexpr double tooltipEdge = 110;

// The first bucket carrying `label`.
std::optional<qsizetype> bucketWithLabel(const CashflowSeries &series, const std::optional<QString> &label);
// The pointer wins over the choice.
std::optional<qsizetype> activeBucket(const CashflowSeries &series, const std::optional<QString> &hovered,
                                      const std::optional<QString> &selected);
// max(largest income or spending, 1) × 1.1.
double top(const CashflowSeries &series);
// All labels up to twelve buckets, else every fifth and the last.
bool showsAxisLabel(qsizetype index, qsizetype count);
// "250", "2,5 tis.": cs_CZ, at most one decimal, thousands from 1000.
QString axisValueLabel(double value);
// The tooltip's centre, kept 110 px from both edges of the chart.
double tooltipCentre(double plotLeft, double position, double chartWidth);
QString selectedMonthDescription(const CashflowSeries &series, const std::optional<QString> &selected);
QString accessibleLabel(const CashflowSeries &series);

} // namespace CashflowChartRules

// The running-total rule of the ring cards: positions lie along the summed plotted values.
namespace RingSelection {

// The first entry whose running total lies strictly above the position; a boundary
// belongs to the next entry, the full total or beyond to none.
std::optional<qsizetype> activeIndex(const QList<double> &values, std::optional<double> position);
// Sum of the entries before `index` plus half of its own.
double midpoint(const QList<double> &values, qsizetype index);
// The same in decimal arithmetic, converted at the end.
double midpoint(const QList<Decimal> &values, qsizetype index);

} // namespace RingSelection

// The demo ring's entries: shares below 8 folded into one "Ostatní" entry.
namespace DemoRing {

inline constexpr int smallShare = 8;
inline const QString otherID = QStringLiteral("other");

QList<DemoBreakdown> smallSegments(const QList<DemoBreakdown> &segments);
// The folded entry has the id "other" and the colour steel.
QList<DemoBreakdown> displayedSegments(const QList<DemoBreakdown> &segments);
// total × share ÷ 100: whole crowns without decimals, else two decimals, then " Kč".
QString amount(double total, int share);
QString footer(const QList<DemoBreakdown> &segments);

} // namespace DemoRing

namespace LiveRing {

// amount ÷ total × 100 with 0 to 1 decimals ("33,3", "50").
QString share(const Decimal &amount, const Decimal &total);
QString footer(int uncategorizedCount, int excludedCurrencyCount);

} // namespace LiveRing

// "+12 % · ukázka", "-3 % · ukázka".
QString metricChangeText(int change);

// The customisation sheet's working copy and its selection.
struct OverviewCustomizationDraft {
    OverviewConfiguration draft;
    std::optional<OverviewCard> selectedCard = OverviewCard::Balance;

    explicit OverviewCustomizationDraft(const OverviewConfiguration &saved)
        : draft(saved.normalized())
    {
    }

    std::optional<qsizetype> selectedIndex() const;
    bool canMoveUp() const;
    bool canMoveDown() const;
    // "3. z 10"; empty without a selection.
    QString positionText() const;
    void moveUp() { move(-1); }
    void moveDown() { move(1); }
    void setVisible(OverviewCard card, bool visible);
    void reset();

private:
    void move(int offset);
};

} // namespace zorvik
