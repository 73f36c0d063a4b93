#pragma once

#include "core/fx/cnb_history_model.h"
#include "core/fx/currency_history_series.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// What the rate history card derives from a series: the point it shows, the value range
// of its chart and its texts.
class CurrencyHistoryView {
public:
    CurrencyHistoryView() = delete;

    struct Range {
        double low = 0;
        double high = 1;
        friend bool operator==(const Range &, const Range &) = default;
    };

    static inline const QString partialText = QStringLiteral(
        "Část historie ještě není načtená. Graf ukazuje pouze dostupné záznamy; zvol Načíst historii.");
    static inline const QString emptyText = QStringLiteral(
        "Pro tuto měnu a období zatím nemáš historické záznamy. Načti historii nebo vyber jinou měnu.");

    // Nearest to the selection (the earlier on a tie), else the newest; none when empty.
    static std::optional<qsizetype> displayedIndex(const QList<CurrencyHistorySeries::Point> &points,
                                                   std::optional<Instant> selected);
    // Rates with a margin; equal rates still get a positive height.
    static Range domain(const QList<CurrencyHistorySeries::Point> &points);
    // The codes of the picker: `codes` and every code of the loaded years, sorted.
    static QStringList historyCodes(const QStringList &codes, const CNBHistoryModel::Years &years);
    // The same from the loaded codes, sorted (`CNBHistoryModel::codes`).
    static QStringList historyCodes(const QStringList &codes, const QStringList &loadedCodes);
    // True when a year the period needs is not loaded.
    static bool isPartial(const CNBHistoryModel::Years &years, CurrencyHistorySeries::Period period, Instant now);

    // "12.03.2026".
    static QString dayText(const CurrencyHistorySeries::Point &point);
    // "1 EUR = 24,315 Kč".
    static QString valueText(const CurrencyHistorySeries::Point &point, const QString &code);
    static QString selectedText(const CurrencyHistorySeries::Point &point, const QString &code);
    static std::optional<QString> changeLine(const CurrencyHistorySeries &series);
    static QString countLine(qsizetype count);
};

} // namespace zorvik
