#pragma once

#include "core/views/movement_view_snapshot.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

namespace zorvik {

// A named custom work view of one account.
struct MovementViewProfile {
    enum class Builtin { everyday, accounting, subscriptions };

    // The view the table follows: a built-in one or a custom one by id. Held only in
    // memory; an empty optional choice is the manual layout.
    static QString builtinRawValue(Builtin view);

    class Choice {
    public:
        static Choice builtin(Builtin view) { return Choice(view); }
        static Choice custom(const QUuid &id) { return Choice(id); }

        std::optional<Builtin> builtinView() const
        {
            return std::holds_alternative<Builtin>(m_value) ? std::optional(std::get<Builtin>(m_value)) : std::nullopt;
        }
        std::optional<QUuid> customID() const
        {
            return std::holds_alternative<QUuid>(m_value) ? std::optional(std::get<QUuid>(m_value)) : std::nullopt;
        }

        friend bool operator==(const Choice &, const Choice &) = default;
        // The case first, then the built-in's raw value or the id.
        friend size_t qHash(const Choice &choice, size_t seed = 0)
        {
            if (const auto view = choice.builtinView())
                return qHashMulti(seed, 0, builtinRawValue(*view));
            return qHashMulti(seed, 1, *choice.customID());
        }

    private:
        explicit Choice(std::variant<Builtin, QUuid> value) : m_value(value) {}
        std::variant<Builtin, QUuid> m_value;
    };

    static constexpr int maximumCount = 12;
    static constexpr int maximumNameLength = 40;

    QUuid id;
    QString name;
    bool isPinned = false;
    MovementViewSnapshot snapshot;

    // The whole list of an account: throws PresentationPreferenceError `duplicate` or
    // `invalidName`, or the first failing snapshot's own error.
    static void validate(const QList<MovementViewProfile> &profiles);

    JsonValue toJson() const;
    static std::optional<MovementViewProfile> fromJson(const JsonValue &json);
    // The stored array; one unreadable profile makes the whole array unreadable.
    static JsonValue listToJson(const QList<MovementViewProfile> &profiles);
    static std::optional<QList<MovementViewProfile>> listFromJson(const JsonValue &json);

    friend bool operator==(const MovementViewProfile &, const MovementViewProfile &) = default;
};

inline constexpr std::array<MovementViewProfile::Builtin, 3> allMovementViewBuiltins{
    MovementViewProfile::Builtin::everyday, MovementViewProfile::Builtin::accounting,
    MovementViewProfile::Builtin::subscriptions};

inline QString rawValue(MovementViewProfile::Builtin view) { return MovementViewProfile::builtinRawValue(view); }
// "Běžný přehled", "Účetní kontrola", "Předplatná".
QString movementViewBuiltinTitle(MovementViewProfile::Builtin view);

} // namespace zorvik
