#pragma once

#include "core/categories/category_kind.h"
#include "core/categories/category_value.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

struct VurTransaction;

// One kind's money of one currency and period, summed by category into ring slices.
struct CategoryBreakdown {
    struct Slice {
        QString id;        // category id, uncategorizedID or rollupID
        QString title;
        Decimal amount;    // positive
        int colorIndex = -1; // the category's position; -1 for the two synthetic slices
        QStringList members; // titles merged into the rollup slice, in display order

        friend bool operator==(const Slice &, const Slice &) = default;
    };

    static inline const QString uncategorizedID = QStringLiteral("uncategorized");
    static inline const QString rollupID = QStringLiteral("rollup-other");

    Decimal total;
    QString currency;
    QList<Slice> slices;
    int uncategorizedCount = 0;
    int excludedCurrencyCount = 0;

    // Movements dated in [start, end). Absent when no counted money sits in a known
    // category of the kind: uncategorised money alone makes no breakdown.
    static std::optional<CategoryBreakdown> make(const QList<VurTransaction> &transactions,
                                                 const QList<CategoryValue> &categories, CategoryKind kind,
                                                 const QString &currency, Instant start, Instant end);

    friend bool operator==(const CategoryBreakdown &, const CategoryBreakdown &) = default;
};

} // namespace zorvik
