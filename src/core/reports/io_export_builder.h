#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/fx/cnb_daily_rates.h"
#include "core/reports/io_export_row.h"
#include "foundation/instant.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

namespace zorvik {

// Payments to foreign services of one period, valued at the ČNB rate of their own day,
// and their CSV and JSON files for the accountant. Pure functions; no state.
class IOExportBuilder {
public:
    IOExportBuilder() = delete;

    struct Options {
        Instant from;    // only its Prague day counts
        Instant through; // inclusive; only its Prague day counts
        bool foreignCurrencyCandidates = false;
        bool includeIncome = false;
        friend bool operator==(const Options &, const Options &) = default;
    };

    using RateLookup = std::function<std::optional<CNBDailyRates>(Instant)>;

    static const QString foreignServiceCategoryID; // "expense-foreign-service"

    static QList<IOExportRow> rows(const QList<VurTransaction> &transactions, const QList<CategoryValue> &categories,
                                   const Options &options, const RateLookup &rates);
    static QByteArray csv(const QList<IOExportRow> &rows);
    // Nothing when a row cannot be encoded (a decimal that is not a number).
    static std::optional<QByteArray> json(const QList<IOExportRow> &rows);
};

} // namespace zorvik
