#pragma once

#include "core/bank/vur_date_range.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/movements/movement_results_summary.h"
#include "core/tax/reserve_month.h"
#include "foundation/decimal.h"
#include "foundation/prague_calendar.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace zorvik {

class TransferExclusionSet;
struct SubscriptionEntry;

// The summary of one calendar month of one account: its movements, their totals per
// currency and per category, the services paid and whether the loaded history covers
// the month. A plain value made in one pure call; the CSV, the annual report and the
// period comparison are made from it or from its rules.
struct MonthlyReport {
    struct CategoryTotal {
        QString key;  // "category:" + id, or "uncategorized"
        QString name; // " (archiv)" appended for an archived category; "Nezařazeno"
        CategoryKind kind = CategoryKind::expense; // from the sign of the money, never the category
        QString currency;
        Decimal amount; // sum of the magnitudes of the parts
        qint64 count = 0; // one per part
        std::optional<QString> categoryID;

        // currency + "|" + "income"/"expense" + "|" + key: unique within one report.
        QString id() const;
        friend bool operator==(const CategoryTotal &, const CategoryTotal &) = default;
    };

    struct PaidService {
        QString id; // the service id
        QString title;
        QString currency;
        Decimal paid; // magnitudes of the month's payments
        qint64 count = 0;
        QString status; // the entry's status today
        friend bool operator==(const PaidService &, const PaidService &) = default;
    };

    ReserveMonth month{Instant()};
    DateInterval interval;
    Instant generatedAt;
    QString accountLabel; // token-shaped runs masked
    QString coverageMessage;
    bool hasCoverage = false;
    bool isPartial = false; // the month that holds now
    QList<VurTransaction> transactions; // oldest first, then id as text
    QList<MovementResultsSummary> totals;
    QList<CategoryTotal> categories;
    QList<PaidService> services;
    QHash<QString, QString> categoryNames;
    QSet<QString> transferIDs;

    static MonthlyReport make(const ReserveMonth &month, const QString &accountLabel,
                              const QList<VurTransaction> &transactions, const QList<CategoryValue> &categories,
                              const QList<SubscriptionEntry> &subscriptions, const QString &scope,
                              const TransferExclusionSet &exclusions, const std::optional<VurDateRange> &coverage,
                              const std::optional<Instant> &lastSuccess, Instant now);

    // Totals per currency, direction and category of movements without own transfers;
    // sorted by id.
    static QList<CategoryTotal> categoryTotals(const QList<VurTransaction> &movements,
                                               const QList<CategoryValue> &categories);

    // Whether the loaded history holds every day of the interval: an empty interval or an
    // unknown coverage never does.
    static bool covers(const DateInterval &interval, const std::optional<VurDateRange> &coverage);
    // Whether the loaded history holds the interval, in one sentence, with the time of the
    // last successful synchronisation when there is one.
    static QString coverageText(const DateInterval &interval, const std::optional<VurDateRange> &coverage,
                                const std::optional<Instant> &lastSuccess);
    // "1. 1. 2025 - 31. 1. 2025": the first and the last Prague day of the interval;
    // "Období ještě nezačalo" for an empty one.
    static QString rangeTitle(const DateInterval &interval);

    friend bool operator==(const MonthlyReport &, const MonthlyReport &) = default;
};

} // namespace zorvik
