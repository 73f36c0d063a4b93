#pragma once

#include "core/categories/category_value.h"
#include "core/categories/movement_allocation.h"
#include "core/movements/movement_sort_order.h"
#include "core/movements/movement_table_row.h"
#include "core/notes/movement_note.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace zorvik {

class TextSetLookup;

// What the movement browser knows of an account's movements that no filter changes,
// kept between refreshes and rebuilt only for the movements a change touches.
// Movable to another thread to be built there; used by one thread at a time.
class MovementIndex {
public:
    // Everything the index is built from; held so that an unchanged source costs a
    // pointer comparison on the next sync.
    struct Sources {
        QList<VurTransaction> movements;
        QList<CategoryValue> categories;
        TransferExclusionSet exclusions;
        QHash<QString, QString> aliases;
        std::optional<QHash<QString, int>> documentCounts;
        QHash<QString, MovementNote> annotations;
    };

    // One movement, numbered by its position in `Sources::movements`; holds what the
    // movement's table row shows beyond the movement itself.
    struct Entry {
        QString categoryName;
        OptionalString alias; // one pointer: most movements have none
        QString noteText;
        QString tagsText;
        QString identityID;
        QList<MovementAllocation::CategoryAmount> parts;
        Decimal unusableAmount; // the sum of the parts without a usable category
        // The five folded search texts joined by line breaks, which no term holds,
        // so that one scan per term finds every field holding it.
        QString searchText;
        std::array<qint32, 5> fieldStarts{};
        qint32 bankLength = 0;
        // The amount as a double, for sorting; plain when equal doubles mean equal amounts.
        double amountKey = 0;
        bool amountPlain = false;
        std::optional<int> documentCount;
        bool isTransfer = false;
        bool hasUnusablePart = false;
        quint8 sortKeysMade = 0;
        quint8 filledFields = 0; // bit i: search text i is not empty
        // Collation keys of the text row keys (by movementRowOrder::textSlot), made when
        // a sort first needs them: most histories are never sorted by text.
        std::unique_ptr<std::array<QByteArray, 5>> sortKeys;

        const QByteArray &sortKey(int slot) const
        {
            static const QByteArray none;
            return sortKeys ? (*sortKeys)[size_t(slot)] : none;
        }

        // Bit i set: field i holds some term; -1 when some term occurs in no field.
        int matchingFields(const QStringList &terms) const;
    };

    // Kept apart from one another, so that movements added at the front of a long
    // history take new entries in front instead of moving every entry along.
    using Entries = std::deque<Entry>;
    using IDKeys = std::deque<quint16>;

    // A search's terms as `matchingFields` compares them.
    struct SearchTerms {
        explicit SearchTerms(const QStringList &terms);
        QStringList wide;
        // The same in Latin-1; empty when some term holds a unit beyond it.
        QList<QByteArray> narrow;
    };
    // Lays the entries' search texts side by side, so that a search over many entries reads
    // memory in order instead of an entry and a text apart for each. Made with the first
    // sync, kept up to date while entries change in place or come in front, made anew on
    // the next search after any other renumbering.
    void prepareSearch();
    // Entry::matchingFields of entry `number`.
    int matchingFields(size_t number, const SearchTerms &terms) const;

    // What the totals read of one entry, kept side by side with the others' (see
    // prepareTotals): a search's totals then read a few bytes per movement in order
    // instead of an entry and a movement apart for each.
    struct TotalsFacts {
        qint64 hundredths = 0; // the amount in whole hundredths, when `whole`
        quint8 currency = 0;   // in `totalsCurrencies()`
        bool whole = false;    // see wholeHundredths
        bool transfer = false;
    };
    // The amount of `entry` in whole hundredths, when it is exactly that: such amounts add
    // up as integers, a decimal's addition costing many times more.
    static std::optional<qint64> wholeHundredths(const Entry &entry);
    // Lays the entries' TotalsFacts side by side, unless they are laid already. Made with
    // the first sync, kept up to date while a few entries change in place, made anew when
    // next asked for after any other change; none for a history of more than 256 currencies.
    void prepareTotals();
    // Each entry's facts, numbered as the entries; none when not prepared since the last change.
    const std::vector<TotalsFacts> *totalsFacts() const { return m_totals ? &m_totals->facts : nullptr; }
    const QStringList &totalsCurrencies() const;

    // Brings the index up to `sources`; true when any entry changed or was renumbered.
    // `changedIDs`, when given, names every movement whose value may differ from the
    // index's own movement of that id: the others are not compared.
    bool sync(const Sources &sources, const QSet<QString> *changedIDs = nullptr);

    const Sources &sources() const { return m_sources; }
    const Entries &entries() const { return m_entries; }
    // For each entry, its number before the last sync that changed anything; -1 for
    // an entry built or rebuilt by it. Made on the first call after such a sync.
    const std::vector<int> &previousNumbers() const;
    // For each entry, the number before the last sync that changed anything of the
    // movement with its id, rebuilt or not; -1 for a movement the index did not hold.
    const std::vector<int> &matchedNumbers() const;
    // Whether the last sync that changed anything kept every entry at its number,
    // rebuilding only `rebuilt()` in place.
    bool keptNumbers() const { return m_keptNumbers; }
    // How many entries the last sync that changed anything put in front, when it did
    // nothing else: every other entry kept as it was, its number moved up by as many. 0
    // otherwise.
    size_t shiftedBy() const { return m_shiftedBy; }
    // The entries the last sync that changed anything built or rebuilt, ascending.
    const std::vector<int> &rebuilt() const { return m_rebuilt; }
    const VurTransaction &movement(size_t number) const { return m_sources.movements.at(qsizetype(number)); }
    MovementTableRow row(size_t number, const QList<MovementSearchQuery::Field> &searchFields) const;

    // Entry numbers in display order for `sortOrder`, the movement id as text last;
    // movements whose amount is not a number are left out, as no filter keeps them.
    const std::vector<int> &order(const MovementSortOrder &sortOrder);
    // Whether the order for `sortOrder` is kept, so that asking for it sorts nothing.
    bool keepsOrder(const MovementSortOrder &sortOrder) const;
    // Whether entry `a` comes before entry `b` in `order(sortOrder)`; both must have their
    // keys for `sortOrder` made since their last rebuild (by `order` or `makeKeys`).
    bool precedes(int a, int b, const MovementSortOrder &sortOrder) const;
    // Makes the keys `precedes` compares for these entries, where they lack them: for a few
    // entries beside rows made from an order, without asking for the whole order again.
    void makeKeys(const std::vector<int> &numbers, const MovementSortOrder &sortOrder)
    {
        makeSortKeys(numbers, sortOrder);
    }

    // How many of `movements` the index would have to build afresh: those whose id it
    // does not hold.
    qsizetype unindexedCount(const QList<VurTransaction> &movements) const;

    // The memory the index holds beyond the movements themselves, roughly.
    qsizetype bytes() const;

    // How many entry numbers syncs wrote into orders and number lists so far, or read
    // and wrote again, for tests; numbers moved along in blocks to make room for new
    // ones are not counted.
    size_t numbersWritten() const { return m_numbersWritten; }

private:
    struct Order {
        MovementSortOrder sortOrder;
        // Each plus `base` is an entry number: movements put in front move every number up
        // by as many without rewriting a million of them. New ones that come first (newest
        // first) go into `room` unused places in front (see entryNumbers::roomFor).
        std::vector<int> entries;
        int base = 0;
        size_t room = 0;

        std::span<const int> live() const { return std::span<const int>(entries).subspan(room); }
    };
    // The order's entry numbers as they are: the room let go, `base` added in.
    void settle(Order &order);
    struct Context;
    struct SearchTexts;

    // After a sync that changed anything: the texts side by side follow the entries rebuilt
    // in place, or go.
    void updateSearchTexts();

    void makeSortKeys(const std::vector<int> &numbers, const MovementSortOrder &sortOrder);
    std::vector<int> sorted(std::vector<int> numbers, const MovementSortOrder &sortOrder);
    void sortStablyBy(std::vector<int> &numbers, const MovementSortKey &sortKey) const;
    // The entries `changedIDs` names in `movements`, ascending, when every movement stands
    // where the one of the same id stood, moved up by as many named ones as came in front;
    // nothing otherwise.
    std::optional<std::vector<int>> namedKept(const QList<VurTransaction> &movements,
                                              const QSet<QString> &changedIDs) const;
    // Whether `order` holds as it is with the new keys of the rebuilt entries, which kept
    // their numbers: a few binary searches instead of placing them again.
    bool moveInPlace(Order &order, const std::vector<int> &rebuilt);
    void makeNumbers() const;
    void updateOrders(const std::vector<int> &previous, const std::vector<int> &rebuilt, qsizetype previousCount,
                      bool rebuildAll);
    // The entries of `movements` renumbered from the current ones; `previous` gets
    // each entry's number before, -1 for a movement built afresh; `matched` the number
    // before of the same id, -1 for a new one.
    Entries renumbered(const QList<VurTransaction> &movements, std::vector<int> &previous,
                                  std::vector<int> &matched, const QSet<QString> *changedIDs);
    // Matches the movements to those `before` in the same order, passing over those
    // `changed` names; false when an unnamed one moved or went. `keys`, when given, are
    // the TextSetLookup keys of the ids before.
    // The same when only named movements came, all at the front.
    static bool shiftedByNew(const QList<VurTransaction> &before, const QList<VurTransaction> &movements,
                             const TextSetLookup &changed, const IDKeys *keys,
                             std::vector<int> &previous, std::vector<int> &matched);
    static bool walk(const QList<VurTransaction> &before, const QList<VurTransaction> &movements,
                     const TextSetLookup &changed, const IDKeys *keys, std::vector<int> &previous,
                     std::vector<int> &matched);
    // Moves the entries to the numbers `matched` gives them, in their own memory;
    // `matched` keeps the order of the numbers it holds.
    void moveEntries(const std::vector<int> &matched, size_t count);

    bool m_synced = false;
    Sources m_sources;
    Entries m_entries;
    // TextSetLookup::key of each movement's id, made once: a change naming a few ids
    // then finds them without reading every id's characters. Apart, like the entries, so
    // that keys of movements put in front move none of the others.
    IDKeys m_idKeys;
    // Made when asked for after a sync that kept every number: most callers need only
    // `rebuilt()`, and a million numbers cost more than the rest of a small change.
    mutable std::vector<int> m_previous;
    mutable std::vector<int> m_matched;
    mutable bool m_numbersMade = false;
    size_t m_numbersShift = 0; // the entries put in front by that sync
    mutable size_t m_numbersWritten = 0;
    std::vector<int> m_rebuilt;
    bool m_keptNumbers = false;
    size_t m_shiftedBy = 0;
    std::vector<Order> m_orders; // most recently used first
    std::shared_ptr<SearchTexts> m_searchTexts; // none until a search asks for them
    struct Totals {
        std::vector<TotalsFacts> facts;
        QStringList currencies;
    };
    std::shared_ptr<Totals> m_totals; // none until a search's totals ask for them
    static TotalsFacts totalsFactsOf(const Entry &entry, quint8 currency);
    void updateTotals();
};

} // namespace zorvik
