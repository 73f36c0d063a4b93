#pragma once

#include "core/movements/movement_filter.h"
#include "core/movements/movement_table_density.h"
#include "foundation/json/json_value.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <optional>
#include <span>

namespace zorvik {

struct SubscriptionEntry;
struct VurTransaction;

// One layout of the movements table: which movements it lists, their order, the
// columns and the row density.
struct MovementViewSnapshot {
    enum class Membership { all, subscriptions };

    struct Sort {
        enum class Field { date, title, category, amount, variableSymbol, tags, note };
        Field field = Field::date;
        bool descending = false;
        friend bool operator==(const Sort &, const Sort &) = default;
    };

    static constexpr qsizetype maximumColumnsBytes = 65536; // inclusive
    static constexpr qsizetype maximumSortKeys = 7;

    MovementFilter filter{Instant()};
    Membership membership = Membership::all;
    QList<Sort> sort;
    QByteArray columns; // the table's column customisation as JSON text
    MovementTableDensity density = MovementTableDensity::comfortable;

    // Throws the filter's WorkspaceSettingsError unchanged, else
    // PresentationPreferenceError `invalid` for the sort list or the columns.
    void validate() const;

    // `all` gives the filter back; `subscriptions` limits it to the movements of active,
    // not excluded services whose ids were computed under `scope` (within any ids the
    // filter already names). An empty set lists nothing.
    static MovementFilter applyMembership(Membership membership, const MovementFilter &filter,
                                          const QList<VurTransaction> &transactions,
                                          const QList<SubscriptionEntry> &subscriptions, const QString &scope);
    // The same with the service id of each movement already known, by row of
    // `transactions` (nullptr: none, as for an own transfer).
    static MovementFilter applyMembership(Membership membership, const MovementFilter &filter,
                                          const QList<VurTransaction> &transactions,
                                          const QList<SubscriptionEntry> &subscriptions,
                                          std::span<const QString *const> serviceIDs);

    JsonValue toJson() const;
    // Nothing when a key is missing, of the wrong type or an unknown raw value.
    static std::optional<MovementViewSnapshot> fromJson(const JsonValue &json);

    // Filters to the instant, columns byte for byte.
    friend bool operator==(const MovementViewSnapshot &, const MovementViewSnapshot &) = default;
};

QString rawValue(MovementViewSnapshot::Membership membership);
QString rawValue(MovementViewSnapshot::Sort::Field field);
std::optional<MovementViewSnapshot::Membership> movementViewMembershipFromRaw(QStringView raw);
std::optional<MovementViewSnapshot::Sort::Field> movementViewSortFieldFromRaw(QStringView raw);

} // namespace zorvik
