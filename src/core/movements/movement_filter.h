#pragma once

#include "core/categories/movement_allocation.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class Decimal;
class TransferExclusionSet;
struct CategoryValue;
struct MovementNote;
class MovementSearchQuery;
struct VurTransaction;

// Which movements of the active account the movement browser lists. A plain value:
// the clock is read only when a new filter is made.
struct MovementFilter {
    // All categories, uncategorised movements, or one selected category id.
    class Category {
    public:
        enum class Kind { all, uncategorized, selected };

        Category() = default;
        static Category all() { return Category(); }
        static Category uncategorized() { return Category(Kind::uncategorized, {}); }
        static Category selected(const QString &categoryID) { return Category(Kind::selected, categoryID); }

        Kind kind() const { return m_kind; }
        // The payload of `selected`; nothing for the other cases.
        std::optional<QString> selectedID() const
        {
            return m_kind == Kind::selected ? std::optional<QString>(m_id) : std::nullopt;
        }

        friend bool operator==(const Category &, const Category &) = default;
        friend size_t qHash(const Category &c, size_t seed = 0) { return qHashMulti(seed, int(c.m_kind), c.m_id); }

    private:
        Category(Kind kind, const QString &id) : m_kind(kind), m_id(id) {}
        Kind m_kind = Kind::all;
        QString m_id;
    };

    enum class Direction { all, income, expense, transfers };
    enum class Documents { missing, attached };
    static constexpr std::array<Direction, 4> allDirections{Direction::all, Direction::income, Direction::expense,
                                                            Direction::transfers};
    static constexpr std::array<Documents, 2> allDocuments{Documents::missing, Documents::attached};

    QString searchText;
    Category category;
    Direction direction = Direction::all;
    std::optional<QString> currency;
    bool usesDates = false;
    Instant from;    // only its Prague day counts
    Instant through; // inclusive; only its Prague day counts
    QString minimumAmount; // as typed; blank = no bound
    QString maximumAmount;
    std::optional<QString> exactVS;
    std::optional<QSet<QString>> transactionIDs; // an empty set matches nothing
    std::optional<Documents> documents;

    // The defaults at the current time of the system clock.
    MovementFilter();
    // The defaults at `now`: `from` is the first instant of its Prague month,
    // `through` is `now`.
    explicit MovementFilter(Instant now);

    // Whether the filter restricts anything.
    bool isActive() const;
    // The first problem the user must fix before the filter can be evaluated.
    std::optional<QString> validationMessage() const;
    // Throws WorkspaceSettingsError::invalidFilter at the first rule a stored filter breaks.
    void validateForStorage() const;

    // The movements that pass, in input order; empty when the filter cannot be
    // evaluated. `exactVS` replaces the filter's own symbol when given; a movement
    // without an entry in `documentCounts` has no documents.
    QList<VurTransaction> apply(const QList<VurTransaction> &movements, const TransferExclusionSet &exclusions,
                                const std::optional<QString> &exactVS,
                                const std::optional<QList<CategoryValue>> &categories,
                                const QHash<QString, QString> &aliases,
                                const std::optional<QHash<QString, int>> &documentCounts,
                                const QHash<QString, MovementNote> &annotations) const;

    // The per-call work of `apply` done once, so that a caller holding its own
    // per-movement facts can test movements one by one with the same rules.
    class Evaluation {
    public:
        Evaluation(const MovementFilter &filter, const std::optional<QString> &exactVS,
                   const std::optional<QList<CategoryValue>> &categories,
                   const std::optional<QHash<QString, int>> &documentCounts);
        ~Evaluation();
        Evaluation(const Evaluation &) = delete;
        Evaluation &operator=(const Evaluation &) = delete;

        // False: nothing passes.
        bool isPossible() const { return m_possible; }
        // What the tests need beyond the movement, for callers that keep it per movement.
        struct Facts {
            const QList<MovementAllocation::CategoryAmount> &parts; // the movement's allocation
            bool hasUnusablePart;                                  // with the categories given here
            bool isTransfer;
            // The movement's count in the counts given here, when known: no lookup by id.
            std::optional<int> documentCount = std::nullopt;
        };

        // Every test but the search; `isTransfer` is asked only when the direction needs it.
        bool passesBeforeSearch(const VurTransaction &movement, const std::function<bool()> &isTransfer) const;
        bool passesBeforeSearch(const VurTransaction &movement, const Facts &facts) const;
        const MovementSearchQuery &query() const;

    private:
        struct Prepared;
        template <typename Parts, typename Unusable, typename Transfer>
        bool passes(const VurTransaction &movement, Parts &&parts, Unusable &&unusable, Transfer &&transfer,
                    std::optional<int> documentCount = std::nullopt) const;

        const MovementFilter &m_filter;
        const std::optional<QHash<QString, int>> &m_documentCounts;
        bool m_possible = false;
        std::unique_ptr<Prepared> m_prepared;
    };

    // Members named as the fields; optional ones left out when missing; the ids
    // sorted by code point; dates as Instant numbers.
    JsonValue toJson() const;
    // Checks types and raw values only; nothing when a required member is missing
    // or of the wrong type.
    static std::optional<MovementFilter> fromJson(const JsonValue &json);

    friend bool operator==(const MovementFilter &, const MovementFilter &) = default;

private:
    // One typed bound: nothing when blank; throws ManualReserveError when unreadable.
    static std::optional<Decimal> amount(const QString &text);
};

QString rawValue(MovementFilter::Direction direction);
QString rawValue(MovementFilter::Documents documents);
// Exact raw values only.
std::optional<MovementFilter::Direction> movementDirectionFromRaw(QStringView raw);
std::optional<MovementFilter::Documents> movementDocumentsFromRaw(QStringView raw);

} // namespace zorvik
