#pragma once

#include "core/movements/movement_filter.h"
#include "core/reports/period_comparison.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// The texts and actions of one row of a month comparison, shared by the comparison
// table and the month-changes card. Pure.
class ComparisonRows {
public:
    ComparisonRows() = delete;

    static inline const QString emptyTable = QStringLiteral("V uložených datech není co porovnat.");
    static inline const QString newInPeriod = QStringLiteral("Nově v období");
    static inline const QString noBase = QStringLiteral("Bez základu");

    // "1 200,00 Kč" in the row's currency.
    static QString amount(const Decimal &value, const QString &currency);
    // "+50,00 Kč", "0,00 Kč" or "-50,00 Kč": a plus only above zero.
    static QString changeText(const PeriodComparison::Change &row);
    // "-25,0 %" against a previous sum above zero; else "Nově v období" or "Bez základu".
    static QString changeNote(const PeriodComparison::Change &row);
    // "Příjmy" or "Výdaje".
    static QString kindText(CategoryKind kind);
    // The tooltip of a title that opens the row's movements.
    static QString openTooltip(const PeriodComparison::Change &row);

    // min(rows × 50 + 44, 340) points, before the text size.
    static qreal tableHeight(qsizetype rows);
    // The first row with `id`, none when the selection names no row.
    static std::optional<PeriodComparison::Change> selectedRow(const QList<PeriodComparison::Change> &rows,
                                                              const std::optional<QString> &id);

    // The row's category (or the uncategorised), kind and currency over `interval`,
    // whose exclusive end becomes the last second before it.
    static MovementFilter movementFilter(const PeriodComparison::Change &row, const DateInterval &interval,
                                         Instant now);
    // The same for any row of a report: a category or the uncategorised, one direction,
    // one currency.
    static MovementFilter movementFilter(const std::optional<QString> &categoryID, CategoryKind kind,
                                         const QString &currency, const DateInterval &interval, Instant now);

    // "Jídlo: +120,00 Kč" or "Jídlo: −120,00 Kč", with a true minus sign.
    static QString contribution(const PeriodComparison::Change &row);
    // "Teď: 1.–14. června 2026" and "Předtím: …" (or "Dříve: …") on two lines.
    static QString periodLines(const PeriodComparison &comparison, const QString &previousLabel);
};

} // namespace zorvik
