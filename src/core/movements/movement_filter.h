#pragma once

#include "foundation/instant.h"

#include <QSet>
#include <QString>
#include <optional>

namespace zorvik {

// Which movements of the active account the movement browser lists. A plain value:
// screens start from the defaults, change what they need and hand it over.
struct MovementFilter {
    // No restriction, a movement without a usable category, or one category by id.
    class Category {
    public:
        enum class Kind { All, Uncategorized, Selected };

        static Category all() { return Category(Kind::All, {}); }
        static Category uncategorized() { return Category(Kind::Uncategorized, {}); }
        static Category selected(const QString &categoryID) { return Category(Kind::Selected, categoryID); }

        Kind kind() const { return m_kind; }
        // The category id of Selected; empty for the other kinds.
        const QString &categoryID() const { return m_categoryID; }

        friend bool operator==(const Category &, const Category &) = default;

    private:
        Category(Kind kind, const QString &categoryID) : m_kind(kind), m_categoryID(categoryID) {}

        Kind m_kind;
        QString m_categoryID;
    };

    enum class Direction { All, Income, Expense, Transfers };
    enum class Documents { Missing, Attached };

    // The defaults as of now on the system clock.
    MovementFilter();
    // The defaults as of `now`: the dates span the Prague month of `now` up to `now`.
    explicit MovementFilter(Instant now);

    QString searchText;
    Category category = Category::all();
    Direction direction = Direction::All;
    std::optional<QString> currency;
    bool usesDates = false;
    Instant from;
    Instant through;
    // As typed; parsed only when evaluated.
    QString minimumAmount;
    QString maximumAmount;
    std::optional<QString> exactVS;
    // An empty set matches nothing; none restricts nothing.
    std::optional<QSet<QString>> transactionIDs;
    std::optional<Documents> documents;

    friend bool operator==(const MovementFilter &, const MovementFilter &) = default;
};

} // namespace zorvik
