#pragma once

#include "core/movements/movement_filter.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace zorvik {

struct CategoryValue;

// One removable chip under the search bar: an active criterion of a filter in one
// Czech line. A filter is active exactly when it yields a token.
struct MovementFilterToken {
    // In the order of the chips.
    enum class Kind { search, category, direction, currency, dates, minimum, maximum, variableSymbol, transactionIDs,
                      documents };
    static constexpr std::array<Kind, 10> allKinds{Kind::search,         Kind::category,       Kind::direction,
                                                   Kind::currency,       Kind::dates,          Kind::minimum,
                                                   Kind::maximum,        Kind::variableSymbol, Kind::transactionIDs,
                                                   Kind::documents};

    Kind kind = Kind::search;
    QString title;

    // At most one token per kind, in kind order; typed texts stand untrimmed.
    static QList<MovementFilterToken> make(const MovementFilter &filter, const QList<CategoryValue> &categories);
    // The filter with the criterion of `kind` back at its default; the dates keep their
    // values and only stop counting.
    static MovementFilter removing(MovementFilter filter, Kind kind);

    friend bool operator==(const MovementFilterToken &, const MovementFilterToken &) = default;
};

QString rawValue(MovementFilterToken::Kind kind);
// Exactly the ten raw values, case-sensitive.
std::optional<MovementFilterToken::Kind> movementFilterTokenKindFromRaw(QStringView raw);

} // namespace zorvik
