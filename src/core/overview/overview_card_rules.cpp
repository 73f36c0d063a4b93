/*
 * Holds the stateless rules the overview cards display with: money and axis formatting, finding
 * the bucket the cash-flow chart highlights, mapping a position along a ring's running total to an
 * entry and back, folding the demo ring's small shares into one entry, and the customisation
 * sheet's working copy. The ring functions share one convention: entries are laid end to end along
 * their summed values, so activeIndex and midpoint read positions on the same scale.
 * OverviewCustomizationDraft holds a configuration plus an optional selected card, and its move
 * step normalises before swapping.
 */
#include "core/overview/overview_card_rules.h"

#include "foundation/money_format.h"

#include <cmath>
#include <unicode/ucurr.h>

namespace zorvik {

QString overviewMoney(const Decimal &amount, const QString &currency)
{
    UErrorCode status = U_ZERO_ERROR;
    // QString's UTF-16 buffer is null-terminated, which is the form ICU expects for the currency
    // code.
    const int digits = ucurr_getDefaultFractionDigits(reinterpret_cast<const UChar *>(currency.utf16()), &status);
    // An unknown currency code makes ICU report failure, and two decimals are used instead.
    // Minimum and maximum are both set to that count, so trailing zeros stay.
    const int fraction = U_SUCCESS(status) ? digits : 2;
    return formatMoney(amount, currency, fraction, fraction);
}

QString capitalizedWords(const QString &text)
{
    // Lower-cases everything first, then upper-cases the first non-space character after each run
    // of white space. For example, "NETFLIX cz" becomes "Netflix Cz". Hyphens and other
    // punctuation do not start a word.
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return result;
}

namespace CashflowChartRules {

std::optional<qsizetype> bucketWithLabel(const CashflowSeries &series, const std::optional<QString> &label)
{
    if (!label)
        return std::nullopt;
    // This is a linear search, so when labels repeat the earliest bucket wins.
    for (qsizetype i = 0; i < series.buckets.size(); ++i) {
        if (series.buckets[i].label == *label)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> activeBucket(const CashflowSeries &series, const std::optional<QString> &hovered,
                                      const std::optional<QString> &selected)
{
    // A hovered label is used even when no bucket carries it. In that case the result is empty
    // rather than falling back to the selection.
    return bucketWithLabel(series, hovered ? hovered : selected);
}

double top(const CashflowSeries &series)
{
    // Starting at zero keeps negative totals from lowering the scale. The floor of 1 keeps an
    // all-zero or empty series from giving a zero-height axis: a peak of 5000 gives 5500, and an
    // empty series gives 1.1.
    double largest = 0;
    for (const CashflowBucket &bucket : series.buckets)
        largest = std::max({largest, bucket.totals.income.toDouble(), bucket.totals.expenses.toDouble()});
    return std::max(largest, 1.0) * 1.1;
}

bool showsAxisLabel(qsizetype index, qsizetype count)
{
    // For example, with 24 buckets the indices 0, 5, 10, 15, 20 and the last one, 23, are
    // labelled.
    return count <= 12 || index == count - 1 || index % 5 == 0;
}

QString axisValueLabel(double value)
{
    // Values from 1000 up are divided by a thousand and get the suffix. For example, 12000 gives
    // "12 tis." and 999 stays "999".
    const bool thousands = value >= 1000;
    const double shown = thousands ? value / 1000 : value;
    // The interface is Czech whatever the machine's locale: "2,5 tis." beside "2 500,00 Kč".
    const QString number = formatDecimalNumber(decimalFromDouble(shown), 0, 1);
    return thousands ? number + QStringLiteral(" tis.") : number;
}

double tooltipCentre(double plotLeft, double position, double chartWidth)
{
    // Clamps to the range from tooltipEdge to chartWidth − tooltipEdge. For example, on an
    // 800-wide chart a point at 60 moves to 110 and one at 750 moves to 690. The upper bound is
    // applied last, so a chart narrower than 220 yields chartWidth − 110.
    return std::min(std::max(plotLeft + position, tooltipEdge), chartWidth - tooltipEdge);
}

QString selectedMonthDescription(const CashflowSeries &series, const std::optional<QString> &selected)
{
    // Only the selection counts here, never the hover. When no bucket matches, the prompt to
    // choose a period is returned.
    const auto index = bucketWithLabel(series, selected);
    if (!index)
        return QStringLiteral("Vyber období");
    const CashflowBucket &bucket = series.buckets[*index];
    const DashboardTotals &t = bucket.totals;
    // The difference is income minus expenses in the same currency format. The closing sentence
    // tells demo data from stored history.
    return bucket.title + QStringLiteral(". Příjmy ") + overviewMoney(t.income, series.currency)
        + QStringLiteral(", výdaje ") + overviewMoney(t.expenses, series.currency) + QStringLiteral(", rozdíl ")
        + overviewMoney(t.income - t.expenses, series.currency) + QStringLiteral(". ")
        + (series.mode == DashboardDataMode::Demo ? QStringLiteral("Ukázková data.") : QStringLiteral("Z historie."));
}

QString accessibleLabel(const CashflowSeries &series)
{
    return QStringLiteral("Příjmy a výdaje, ") + series.subtitle() + QStringLiteral(". ")
        + (series.mode == DashboardDataMode::Demo ? QStringLiteral("Ukázková data.")
                                                  : QStringLiteral("Z uložené historie; období nemusí být úplné."))
        + QStringLiteral(" Přesný detail najdeš také ve výběru období.");
}

} // namespace CashflowChartRules

namespace RingSelection {

std::optional<qsizetype> activeIndex(const QList<double> &values, std::optional<double> position)
{
    if (!position)
        return std::nullopt;
    // For example, with values 30, 50, 20, position 30 gives index 1, because a position must lie
    // strictly below a running total. Positions of 100 or more, and any position on an empty list,
    // give none.
    double running = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        running += values[i];
        if (*position < running)
            return i;
    }
    return std::nullopt;
}

double midpoint(const QList<double> &values, qsizetype index)
{
    double before = 0;
    // Requires 0 ≤ index < size. For example, values 30, 50, 20 and index 1 give 30 + 25 = 55.
    for (qsizetype i = 0; i < index; ++i)
        before += values[i];
    return before + values[index] * 0.5;
}

double midpoint(const QList<Decimal> &values, qsizetype index)
{
    // Sums and halves in Decimal, so the running total has no binary rounding until the single
    // conversion at the end.
    Decimal before;
    for (qsizetype i = 0; i < index; ++i)
        before += values[i];
    return (before + values[index] / Decimal::fromInt(2)).toDouble();
}

} // namespace RingSelection

namespace DemoRing {

QList<DemoBreakdown> smallSegments(const QList<DemoBreakdown> &segments)
{
    QList<DemoBreakdown> small;
    for (const DemoBreakdown &segment : segments) {
        // The threshold is strict, so a share of exactly 8 keeps its own segment. Input order is
        // kept.
        if (segment.share < smallShare)
            small.append(segment);
    }
    return small;
}

QList<DemoBreakdown> displayedSegments(const QList<DemoBreakdown> &segments)
{
    const QList<DemoBreakdown> small = smallSegments(segments);
    // With nothing to fold, the input is returned unchanged and no "Ostatní" entry is added.
    if (small.isEmpty())
        return segments;
    QList<DemoBreakdown> shown;
    int folded = 0;
    for (const DemoBreakdown &segment : segments) {
        // Large segments keep their input order, and the folded entry always goes last. For
        // example, small shares of 5 and 3 become one steel entry with share 8.
        if (segment.share >= smallShare)
            shown.append(segment);
    }
    for (const DemoBreakdown &segment : small)
        folded += segment.share;
    shown.append({otherID, QStringLiteral("Ostatní"), folded, DemoColor::Steel});
    return shown;
}

QString amount(double total, int share)
{
    const double x = total * share / 100;
    // Whole results drop the decimals: 2000 at 25 % gives 500 with no fraction, while 12345 at 10
    // % gives 1234.5 with two decimals.
    const bool whole = x == std::round(x);
    return formatDecimalNumber(decimalFromDouble(x), whole ? 0 : 2, whole ? 0 : 2) + QStringLiteral(" Kč");
}

QString footer(const QList<DemoBreakdown> &segments)
{
    const QList<DemoBreakdown> small = smallSegments(segments);
    if (small.isEmpty())
        return QStringLiteral("Vyber si výseč nebo řádek legendy.");
    QStringList titles;
    // Lists the same small segments that displayedSegments folds, in input order.
    for (const DemoBreakdown &segment : small)
        titles << segment.title;
    return QStringLiteral("Podíly pod 8 % jsou v Ostatní: ") + titles.join(QStringLiteral(", ")) + QStringLiteral(".");
}

} // namespace DemoRing

namespace LiveRing {

QString share(const Decimal &amount, const Decimal &total)
{
    // Divides before multiplying, all in Decimal. For example, 250 of 1000 gives 25, shown without
    // decimals.
    const double percent = (amount / total * Decimal::fromInt(100)).toDouble();
    return formatDecimalNumber(decimalFromDouble(percent), 0, 1);
}

QString footer(int uncategorizedCount, int excludedCurrencyCount)
{
    // The second sentence depends only on whether any movement in another currency was left out.
    return QStringLiteral("Nezařazené pohyby: ") + QString::number(uncategorizedCount) + QStringLiteral(".")
        + (excludedCurrencyCount > 0 ? QStringLiteral(" Jiné měny nezapočítáváme.")
                                     : QStringLiteral(" Menší podíly mohou být v Ostatní."));
}

} // namespace LiveRing

QString metricChangeText(int change)
{
    // Zero counts as non-negative and gets a plus sign. Negative numbers get their minus from
    // QString::number.
    return (change >= 0 ? QStringLiteral("+") : QString()) + QString::number(change) + QStringLiteral(" % · ukázka");
}

std::optional<qsizetype> OverviewCustomizationDraft::selectedIndex() const
{
    if (!selectedCard)
        return std::nullopt;
    // A selected card missing from the order gives no index, which disables both moves and empties
    // the position text.
    const qsizetype index = draft.order.indexOf(*selectedCard);
    return index < 0 ? std::nullopt : std::optional(index);
}

bool OverviewCustomizationDraft::canMoveUp() const
{
    const auto index = selectedIndex();
    return index && *index > 0;
}

bool OverviewCustomizationDraft::canMoveDown() const
{
    const auto index = selectedIndex();
    // Moving down is refused for the last card. For example, index 9 of 10 cannot move.
    return index && *index + 1 != draft.order.size();
}

QString OverviewCustomizationDraft::positionText() const
{
    const auto index = selectedIndex();
    if (!index)
        return {};
    return QString::number(*index + 1) + QStringLiteral(". z ") + QString::number(draft.order.size());
}

void OverviewCustomizationDraft::setVisible(OverviewCard card, bool visible)
{
    // Hidden is a set, so repeated calls change nothing further. toJson supplies the stored order.
    if (visible)
        draft.hidden.remove(card);
    else
        draft.hidden.insert(card);
}

void OverviewCustomizationDraft::reset()
{
    // Returns to the default configuration and selects the balance card, even if nothing was
    // selected before.
    draft = OverviewConfiguration{};
    selectedCard = OverviewCard::Balance;
}

void OverviewCustomizationDraft::move(int offset)
{
    if (!selectedCard)
        return;
    // Normalising first guarantees each card appears exactly once, so indexOf finds the selection.
    // An offset past either end leaves the order as it was, but the normalised form is still
    // stored.
    OverviewConfiguration normal = draft.normalized();
    const qsizetype i = normal.order.indexOf(*selectedCard);
    const qsizetype j = i + offset;
    if (i >= 0 && j >= 0 && j < normal.order.size())
        normal.order.swapItemsAt(i, j);
    draft = normal;
}

} // namespace zorvik
