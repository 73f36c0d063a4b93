#include "core/movements/movement_browser.h"

#include "core/movements/czech_sort_key.h"
#include "core/movements/entry_chunks.h"
#include "core/movements/entry_numbers.h"
#include "core/movements/movement_row_order.h"
#include "core/kit/assign_if_changed.h"
#include "core/kit/worker_result.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numeric>
#include <span>
#include <utility>

namespace zorvik {

namespace {

// Some 30 ms of indexing: more new movements than this are indexed on a worker.
constexpr qsizetype indexBudget = 5000;

} // namespace

// The fields of each bit mask, made once: rows share these lists.
const QList<MovementSearchQuery::Field> &MovementBrowser::fieldList(int mask)
{
    static const auto lists = [] {
        std::array<QList<MovementSearchQuery::Field>, 1 << MovementSearchQuery::allFields.size()> made;
        for (size_t mask = 0; mask < made.size(); ++mask) {
            for (size_t i = 0; i < MovementSearchQuery::allFields.size(); ++i) {
                if (mask & (1u << i))
                    made[mask].append(MovementSearchQuery::allFields[i]);
            }
        }
        return made;
    }();
    return lists[size_t(mask)];
}

namespace {

bool sameList(const QList<VurTransaction> &a, const QList<VurTransaction> &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// The movement an entry number referred to in `before`; none beyond its end.
const VurTransaction *movementIn(const QList<VurTransaction> &before, int number)
{
    return number >= 0 && number < before.size() ? &before.at(number) : nullptr;
}

// The matching fields of a movement that passes every test; -1 when it fails one. `terms`
// are the evaluation's.
int passingFields(const MovementIndex &index, const MovementFilter::Evaluation &evaluation,
                  const MovementIndex::SearchTerms &terms, size_t number)
{
    const MovementIndex::Entry &entry = index.entries()[number];
    const MovementFilter::Evaluation::Facts facts{entry.parts, entry.hasUnusablePart, entry.isTransfer,
                                                  entry.documentCount};
    if (!evaluation.passesBeforeSearch(index.movement(number), facts))
        return -1;
    return terms.wide.isEmpty() ? 0 : index.matchingFields(number, terms);
}

// A filter's tests over an index's movements, made once for all of them: its evaluation
// and its search terms.
struct FilterTests {
    FilterTests(const MovementIndex &index, const MovementFilter &filter)
        : evaluation(filter, std::nullopt, index.sources().categories, index.sources().documentCounts),
          terms(evaluation.isPossible() ? evaluation.query().terms() : QStringList())
    {
    }

    bool isPossible() const { return evaluation.isPossible(); }
    // The matching fields of a movement that passes every test; -1 when it fails one.
    int passing(const MovementIndex &index, size_t number) const
    {
        return isPossible() ? passingFields(index, evaluation, terms, number) : -1;
    }

    const MovementFilter::Evaluation evaluation;
    const MovementIndex::SearchTerms terms;
};

// The totals of the movements added, each counted as `category` filters.
class TotalsMaker {
public:
    TotalsMaker(const MovementIndex &index, const MovementFilter::Category &category)
        : m_index(index), m_selected(category.selectedID()),
          m_uncategorized(category.kind() == MovementFilter::Category::Kind::uncategorized),
          m_facts(index.totalsFacts() && index.totalsFacts()->size() == index.entries().size() ? index.totalsFacts()
                                                                                                : nullptr)
    {
        m_slotSums.fill(-1);
    }

    void add(int number)
    {
        // Without a category filter the facts laid side by side say all that counts.
        if (m_facts && !m_selected && !m_uncategorized) {
            const MovementIndex::TotalsFacts &facts = (*m_facts)[size_t(number)];
            if (facts.whole) {
                Whole &whole = m_whole[summaryOfSlot(facts.currency)];
                if (whole.count < wholeLimit) {
                    addWhole(whole, facts.hundredths, facts.transfer);
                    return;
                }
            }
        }
        const MovementIndex::Entry &entry = m_index.entries()[size_t(number)];
        const VurTransaction &movement = m_index.movement(size_t(number));
        const size_t at = summaryOf(movement.currency);
        MovementResultsSummary &sums = m_sums[at];
        if (m_selected) {
            Decimal contribution;
            for (const auto &part : entry.parts) {
                if (part.categoryID == *m_selected)
                    contribution += part.amount;
            }
            MovementTotals::add(sums, contribution, entry.isTransfer);
        } else if (m_uncategorized) {
            MovementTotals::add(sums, entry.unusableAmount, entry.isTransfer);
        } else if (const auto hundredths = MovementIndex::wholeHundredths(entry);
                   hundredths && m_whole[at].count < wholeLimit) {
            addWhole(m_whole[at], *hundredths, entry.isTransfer);
        } else {
            MovementTotals::add(sums, movement.amount, entry.isTransfer);
        }
    }

    MovementTotals made() const
    {
        static const Decimal hundredth = *Decimal::parse(u"0.01");
        MovementTotals made;
        for (size_t at = 0; at < m_sums.size(); ++at) {
            MovementResultsSummary sums = m_sums[at];
            if (const Whole &whole = m_whole[at]; whole.count > 0) {
                sums.income += Decimal::fromInt(whole.income) * hundredth;
                sums.expenses += Decimal::fromInt(whole.expenses) * hundredth;
                sums.transfers += Decimal::fromInt(whole.transfers) * hundredth;
            }
            made.add(sums);
        }
        return made;
    }

private:
    // Sums of whole hundredths below 10^15 each: this many cannot overflow.
    static constexpr qint64 wholeLimit = 8000;
    struct Whole {
        qint64 count = 0;
        qint64 income = 0;
        qint64 expenses = 0;
        qint64 transfers = 0;
    };

    // As MovementTotals::add sorts a decimal amount.
    static void addWhole(Whole &whole, qint64 hundredths, bool transfer)
    {
        ++whole.count;
        if (transfer)
            whole.transfers += std::abs(hundredths);
        else if (hundredths < 0)
            whole.expenses -= hundredths;
        else
            whole.income += hundredths;
    }

    size_t summaryOfSlot(quint8 slot)
    {
        int &at = m_slotSums[slot];
        if (at < 0)
            at = int(summaryOf(m_index.totalsCurrencies()[slot]));
        return size_t(at);
    }

    // A history has a few currencies: a short list, the last one found tried first,
    // costs less per movement than a map of them.
    size_t summaryOf(const QString &currency)
    {
        if (m_last < m_sums.size() && sameCode(m_sums[m_last].currency, currency))
            return m_last;
        for (m_last = 0; m_last < m_sums.size(); ++m_last) {
            if (sameCode(m_sums[m_last].currency, currency))
                return m_last;
        }
        m_sums.push_back(MovementResultsSummary{currency, {}, {}, {}});
        m_whole.emplace_back();
        return m_last;
    }

    // Movements read from the store share their currency's text: most comparisons end at
    // the pointers, without reading either text.
    static bool sameCode(const QString &a, const QString &b)
    {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }

    const MovementIndex &m_index;
    const std::optional<QString> m_selected;
    const bool m_uncategorized;
    const std::vector<MovementIndex::TotalsFacts> *const m_facts;
    std::array<int, 256> m_slotSums; // of each currency slot of the facts, -1 until found
    std::vector<MovementResultsSummary> m_sums;
    std::vector<Whole> m_whole; // beside m_sums
    size_t m_last = 0;
};

QList<MovementResultsSummary> totalsOf(const MovementIndex &index, const std::vector<int> &passed,
                                       const MovementFilter::Category &category)
{
    // Sums of decimals are exact, so chunks added up apart give the same totals.
    const std::vector<MovementTotals> chunks =
        entryChunks::mapped<MovementTotals>(passed.size(), [&](size_t begin, size_t end) {
            TotalsMaker made(index, category);
            for (size_t k = begin; k < end; ++k)
                made.add(passed[k]);
            return made.made();
        });
    MovementTotals all;
    for (const MovementTotals &chunk : chunks)
        all.add(chunk);
    return all.result();
}

} // namespace

// The entry numbers of one result, made off the main thread when an index is built there.
struct MovementBrowser::Result {
    std::vector<int> passed; // entry numbers in input order, less `base`
    std::vector<int> fields; // the matching fields of each
    std::vector<int> rowEntries; // the entry number of each row, less `base`
    std::vector<int> rowFields; // the matching fields of each row
    // Where each row's entry stands in `passed`; empty for lists patched after a sync. With
    // them a narrowed search keeps the rows that still pass without reading the whole order.
    std::vector<int> rowPlaces;
    size_t rowsRead = 0; // the rows or order places the rows were made from
    QList<MovementResultsSummary> totals;
    bool totalsMade = false;
    // Movements a sync puts in front move every number shown up by as many: added here
    // instead of to each of a million numbers. The new ones come in front of `passed` and
    // `fields`, and of `rowEntries` and `rowFields` when they are the first rows, into
    // unused places kept there (see entryNumbers::roomFor), so that the others stay where
    // they are. Only the patches and the list views read the lists so; everything else
    // settles them first.
    int base = 0;
    size_t passedRoom = 0; // of `passed` and `fields`
    size_t rowRoom = 0;    // of `rowEntries` and `rowFields`

    std::span<const int> livePassed() const { return live(passed, passedRoom); }
    std::span<const int> liveFields() const { return live(fields, passedRoom); }
    std::span<const int> liveRowEntries() const { return live(rowEntries, rowRoom); }
    std::span<const int> liveRowFields() const { return live(rowFields, rowRoom); }

    // Lets the room go and adds `base` in; how many numbers that wrote.
    size_t settle()
    {
        const auto dropRoom = [](std::vector<int> &list, size_t room) {
            list.erase(list.begin(), list.begin() + qsizetype(room));
        };
        if (const size_t room = std::exchange(passedRoom, 0)) {
            dropRoom(passed, room);
            dropRoom(fields, room);
        }
        if (const size_t room = std::exchange(rowRoom, 0)) {
            dropRoom(rowEntries, room);
            dropRoom(rowFields, room);
        }
        if (base == 0)
            return 0;
        const int by = std::exchange(base, 0);
        for (int &number : passed)
            number += by;
        for (int &number : rowEntries)
            number += by;
        return passed.size() + rowEntries.size();
    }

    static std::span<const int> live(const std::vector<int> &list, size_t room)
    {
        return std::span<const int>(list).subspan(room);
    }

    // Takes `spare`'s row lists, emptied, to write rows into: memory already in use is
    // written faster than new pages, which the system hands out one by one.
    void reuseRowListsOf(Result &spare)
    {
        for (auto [into, from] : {std::pair{&rowEntries, &spare.rowEntries}, std::pair{&rowFields, &spare.rowFields},
                                  std::pair{&rowPlaces, &spare.rowPlaces}}) {
            *into = std::move(*from);
            into->clear();
        }
    }

    // The movements that pass `filter`; only `narrowed` are tried when given. With
    // `withTotals` their totals are added up too.
    // A set `cancelled` ends the work early, leaving lists not to be shown.
    void evaluate(MovementIndex &index, const MovementFilter &filter, const std::vector<int> *narrowed,
                  bool withTotals, const std::atomic<bool> *cancelled = nullptr)
    {
        const auto &entries = index.entries();
        const FilterTests tests(index, filter);
        if (!tests.isPossible())
            return;
        const MovementFilter::Evaluation &evaluation = tests.evaluation;
        const MovementIndex::SearchTerms &terms = tests.terms;
        if (!terms.wide.isEmpty())
            index.prepareSearch();
        // Each entry is tried on its own: chunks of them on every core, kept in order.
        struct Passing {
            std::vector<int> numbers;
            std::vector<int> fields;
            MovementTotals totals;
        };
        const size_t count = narrowed ? narrowed->size() : entries.size();
        const std::vector<Passing> chunks = entryChunks::mapped<Passing>(count, [&](size_t begin, size_t end) {
            Passing passing;
            if (cancelled && cancelled->load(std::memory_order_relaxed))
                return passing;
            std::optional<TotalsMaker> totalsMaker;
            // The totals are added up while the entries are read, rather than reading them again.
            if (withTotals)
                totalsMaker.emplace(index, filter.category);
            for (size_t k = begin; k < end; ++k) {
                const int number = narrowed ? (*narrowed)[k] : int(k);
                // Narrowed: only the search changed, and these passed the rest before.
                const int found = !narrowed               ? passingFields(index, evaluation, terms, size_t(number))
                                  : terms.wide.isEmpty() ? 0
                                                         : index.matchingFields(size_t(number), terms);
                if (found >= 0) {
                    passing.numbers.push_back(number);
                    passing.fields.push_back(found);
                    if (totalsMaker)
                        totalsMaker->add(number);
                }
            }
            if (totalsMaker)
                passing.totals = totalsMaker->made();
            return passing;
        });
        size_t total = 0;
        for (const Passing &chunk : chunks)
            total += chunk.numbers.size();
        passed.reserve(total);
        fields.reserve(total);
        for (const Passing &chunk : chunks) {
            passed.insert(passed.end(), chunk.numbers.begin(), chunk.numbers.end());
            fields.insert(fields.end(), chunk.fields.begin(), chunk.fields.end());
        }
        if (withTotals && !(cancelled && cancelled->load(std::memory_order_relaxed))) {
            MovementTotals all;
            for (const Passing &chunk : chunks)
                all.add(chunk.totals);
            totals = all.result();
            totalsMade = true;
        }
    }

    void makeTotals(const MovementIndex &index, const MovementFilter::Category &category)
    {
        totals = totalsOf(index, passed, category);
    }

    // The rows: the passing entries in the index's display order; those of `lists` when
    // given, which then keep their own lists.
    void makeRows(MovementIndex &index, const MovementSortOrder &sortOrder, const Result *lists = nullptr)
    {
        const std::vector<int> &passed = lists ? lists->passed : this->passed;
        const std::vector<int> &fields = lists ? lists->fields : this->fields;
        rowEntries.clear();
        rowFields.clear();
        rowPlaces.clear();
        const size_t count = index.entries().size();
        // Numbers of an index since handed over name nothing.
        if (passed.empty() || size_t(passed.back()) >= count)
            return;
        const std::vector<int> &order = index.order(sortOrder);
        rowsRead += order.size();
        // Every entry passed (no filter, or a search every movement matches): the order is
        // the rows, and each entry's fields and place are at its own number.
        if (passed.size() == count && order.size() == count) {
            rowEntries = order;
            rowPlaces = order;
            rowFields.resize(count);
            entryChunks::each(count, [&](size_t begin, size_t end) {
                for (size_t r = begin; r < end; ++r)
                    rowFields[r] = fields[size_t(order[r])];
            });
            return;
        }
        std::vector<int> slot(count, -1);
        entryChunks::each(passed.size(), [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k)
                slot[size_t(passed[k])] = int(k);
        });
        // The order is walked in chunks on every core, each keeping its passing entries.
        struct Rows {
            std::vector<int> entries;
            std::vector<int> fields;
            std::vector<int> places;
        };
        const std::vector<Rows> chunks = entryChunks::mapped<Rows>(order.size(), [&](size_t begin, size_t end) {
            Rows rows;
            for (size_t r = begin; r < end; ++r) {
                const int number = order[r];
                if (const int k = slot[size_t(number)]; k >= 0) {
                    rows.entries.push_back(number);
                    rows.fields.push_back(fields[size_t(k)]);
                    rows.places.push_back(k);
                }
            }
            return rows;
        });
        rowEntries.reserve(passed.size());
        rowFields.reserve(passed.size());
        rowPlaces.reserve(passed.size());
        for (const Rows &rows : chunks) {
            rowEntries.insert(rowEntries.end(), rows.entries.begin(), rows.entries.end());
            rowFields.insert(rowFields.end(), rows.fields.begin(), rows.fields.end());
            rowPlaces.insert(rowPlaces.end(), rows.places.begin(), rows.places.end());
        }
    }

    // Whether `narrowFrom` can make these lists from `shown`, whose rows are in the order
    // wanted.
    static bool narrowsRows(const Result &shown)
    {
        return shown.rowPlaces.size() == shown.rowEntries.size() && shown.rowEntries.size() == shown.passed.size();
    }

    // The lists of a search that narrows `shown`'s (see narrowsRows): only its movements are
    // tried, and the rows are its rows that still pass, in their order, so that nothing is
    // read of the movements it left out nor of the whole order.
    void narrowFrom(MovementIndex &index, const Result &shown, const MovementFilter &filter,
                    const std::atomic<bool> *cancelled)
    {
        const FilterTests tests(index, filter);
        if (!tests.isPossible())
            return;
        const MovementIndex::SearchTerms &terms = tests.terms;
        if (!terms.wide.isEmpty())
            index.prepareSearch();
        const auto stopped = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
        // The matching fields of each movement shown, -1 for one that fails; then its place
        // among those that pass.
        const size_t count = shown.passed.size();
        const std::unique_ptr<int[]> placed(new int[count]); // each written below
        const std::vector<size_t> passing =
            entryChunks::mapped<size_t>(count, [&](size_t begin, size_t end) {
                size_t found = 0;
                if (stopped())
                    return found;
                for (size_t k = begin; k < end; ++k) {
                    const int fieldsHere =
                        terms.wide.isEmpty() ? 0 : index.matchingFields(size_t(shown.passed[k]), terms);
                    placed[k] = fieldsHere;
                    found += fieldsHere >= 0;
                }
                return found;
            });
        if (stopped())
            return;
        // Each chunk writes from where the ones before it end; the same ranges as above.
        const auto startsOf = [](const std::vector<size_t> &counts) {
            std::vector<size_t> starts(counts.size() + 1, 0);
            std::partial_sum(counts.begin(), counts.end(), starts.begin() + 1);
            return starts;
        };
        const std::vector<size_t> starts = startsOf(passing);
        passed.resize(starts.back());
        fields.resize(starts.back());
        entryChunks::each(count, [&](size_t begin, size_t end) {
            size_t at = starts[begin / entryChunks::entriesPerChunk];
            for (size_t k = begin; k < end; ++k) {
                if (placed[k] < 0)
                    continue;
                passed[at] = shown.passed[k];
                fields[at] = placed[k];
                placed[k] = int(at++);
            }
        });
        const size_t rows = shown.rowEntries.size();
        rowsRead += rows;
        const std::vector<size_t> kept = entryChunks::mapped<size_t>(rows, [&](size_t begin, size_t end) {
            return size_t(std::count_if(shown.rowPlaces.begin() + qsizetype(begin),
                                        shown.rowPlaces.begin() + qsizetype(end),
                                        [&](int k) { return placed[size_t(k)] >= 0; }));
        });
        const std::vector<size_t> rowStarts = startsOf(kept);
        rowEntries.resize(rowStarts.back());
        rowFields.resize(rowStarts.back());
        rowPlaces.resize(rowStarts.back());
        entryChunks::each(rows, [&](size_t begin, size_t end) {
            size_t at = rowStarts[begin / entryChunks::entriesPerChunk];
            for (size_t r = begin; r < end; ++r) {
                const int place = placed[size_t(shown.rowPlaces[r])];
                if (place < 0)
                    continue;
                rowEntries[at] = shown.rowEntries[r];
                rowFields[at] = fields[size_t(place)];
                rowPlaces[at++] = place;
            }
        });
    }

    // Whether these movements equal `other`'s, whose numbers refer to `before`;
    // `numberBefore` maps an entry number now to the same unchanged entry's number
    // before, -1 when it cannot tell.
    template <typename NumberBefore>
    bool sameMovementsAs(const MovementIndex &index, const Result &other, const QList<VurTransaction> &before,
                         NumberBefore numberBefore) const
    {
        if (passed.size() != other.passed.size())
            return false;
        for (size_t k = 0; k < passed.size(); ++k) {
            if (numberBefore(passed[k]) == other.passed[k])
                continue;
            const VurTransaction *was = movementIn(before, other.passed[k]);
            if (!was || !(*was == index.movement(size_t(passed[k]))))
                return false;
        }
        return true;
    }
};

// The lists for a filter and an order from an index already synced, and whether their
// movements differ from those of the lists shown.
struct MovementBrowser::Made {
    Result result;
    bool newTransactions = false;
    // The rows shown stay: only the match lines of `changes->changed` differ.
    std::optional<RowChanges> changes;

    // `shown` are the lists shown, made for `shownFilter` and in `shownOrder`, their
    // numbers referring to `before`; `previous` maps the index's numbers to theirs when a
    // sync renumbered them. With `narrow` only the movements shown are tried. The rows
    // are written into `spare`'s row lists when given.
    static Made of(MovementIndex &index, const Result &shown, const std::optional<MovementFilter> &shownFilter,
                   const MovementSortOrder &shownOrder, const MovementFilter &filter,
                   const MovementSortOrder &sortOrder, bool narrow, const std::vector<int> *previous,
                   const QList<VurTransaction> &before, const std::atomic<bool> *cancelled = nullptr,
                   Result *spare = nullptr)
    {
        Made made;
        Result &result = made.result;
        if (spare)
            result.reuseRowListsOf(*spare);
        // Narrowed in the order shown: the rows that still pass keep it.
        const bool fromRows = narrow && shownOrder == sortOrder && Result::narrowsRows(shown);
        // Another filter keeps other movements: their totals are made while they are read.
        // A narrowed search often keeps every row shown (a letter more of the same word):
        // its totals are made afterwards, only when the rows differ.
        const bool newFilter = !shownFilter || !(*shownFilter == filter);
        if (fromRows)
            result.narrowFrom(index, shown, filter, cancelled);
        else
            result.evaluate(index, filter, narrow ? &shown.passed : nullptr, newFilter && !narrow, cancelled);
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return made;
        const bool sameTransactions =
            shownFilter && result.sameMovementsAs(index, shown, before, [previous](int number) {
                return previous ? (*previous)[size_t(number)] : number;
            });
        const bool sameCategory = shownFilter && shownFilter->category == filter.category;
        if (!fromRows)
            result.makeRows(index, sortOrder);
        // The same movements under the same category filter add up as before.
        if (sameTransactions && sameCategory)
            result.totals = shown.totals;
        else if (!result.totalsMade)
            result.makeTotals(index, filter.category);
        made.newTransactions = !sameTransactions;
        // A letter more often keeps every row: the views then keep theirs instead of
        // being reset.
        // A million rows are compared in chunks on every core.
        if (shownFilter && !previous && result.rowEntries == shown.rowEntries) {
            const std::vector<std::vector<int>> chunks =
                entryChunks::mapped<std::vector<int>>(result.rowFields.size(), [&](size_t begin, size_t end) {
                    std::vector<int> changed;
                    for (size_t r = begin; r < end; ++r) {
                        if (result.rowFields[r] != shown.rowFields[r])
                            changed.push_back(int(r));
                    }
                    return changed;
                });
            RowChanges changes;
            changes.changed.resize(std::accumulate(chunks.begin(), chunks.end(), qsizetype(0),
                                                   [](qsizetype sum, const std::vector<int> &chunk) {
                                                       return sum + qsizetype(chunk.size());
                                                   }));
            auto at = changes.changed.begin();
            for (const std::vector<int> &chunk : chunks)
                at = std::copy(chunk.begin(), chunk.end(), at);
            made.changes = std::move(changes);
        }
        return made;
    }
};

// What the main thread and a pass's worker share.
struct MovementBrowser::Pass::Shared {
    std::atomic<bool> cancelled = false;
    // Whether the worker may begin: a run stopped before it began never reads anything.
    std::atomic<bool> mayBegin = true;
    QSemaphore done; // released once a run that began has read all it reads
};

MovementBrowser::MovementBrowser(QObject *parent)
    : QObject(parent), m_index(std::make_unique<MovementIndex>()), m_result(std::make_unique<Result>())
{
}

MovementBrowser::~MovementBrowser()
{
    stopPass();
}

const QList<MovementResultsSummary> &MovementBrowser::totals() const { return m_result->totals; }

std::span<const int> MovementBrowser::listEntries(MovementListView::Order order) const
{
    return order == MovementListView::Order::input ? m_result->livePassed() : m_result->liveRowEntries();
}

std::span<const int> MovementBrowser::listFields(MovementListView::Order order) const
{
    return order == MovementListView::Order::input ? m_result->liveFields() : m_result->liveRowFields();
}

int MovementBrowser::listBase() const { return m_result->base; }

void MovementBrowser::update(const QList<VurTransaction> &transactions, const QList<CategoryValue> &categories,
                             const TransferExclusionSet &exclusions, const MovementFilter &filter,
                             const MovementSortOrder &sortOrder, const QHash<QString, QString> &aliases,
                             const std::optional<QHash<QString, int>> &documentCounts,
                             const QHash<QString, MovementNote> &annotations,
                             const std::optional<QSet<QString>> &changedIDs)
{
    const bool sameMovements = sameList(transactions, m_sources.movements);
    if (!sameMovements) {
        if (changedIDs && m_changesKnown) {
            m_changedSinceSync.unite(*changedIDs);
        } else {
            m_changesKnown = false;
            m_changedSinceSync.clear();
        }
    }
    m_sources = {transactions, categories, exclusions, aliases, documentCounts, annotations};
    m_filter = filter;
    m_sortOrder = sortOrder;
    // The index on its way covers these movements: it lands with the latest arguments.
    if (m_indexing && sameMovements)
        return;
    // An index kept up to date elsewhere holds these very movements: rows are views of
    // it, so nothing is left to build.
    const bool adoptedCurrent = m_adopted && sameList(transactions, m_index->sources().movements);
    // Named changes bound the new movements without looking at every one.
    const qsizetype unindexed = adoptedCurrent ? 0
                                : m_changesKnown ? m_changedSinceSync.size()
                                                 : m_index->unindexedCount(transactions);
    // An index kept from an earlier screen for other movements syncs on a worker too.
    if (unindexed > indexBudget || (m_adopted && !adoptedCurrent && transactions.size() > indexBudget)) {
        startIndexing();
        return;
    }
    m_adopted = false;
    ++m_generation;
    setIndexing(false);
    refresh();
}

void MovementBrowser::startIndexing()
{
    struct Built {
        MovementIndex index;
        Result result;
    };
    stopPass(); // a new index supersedes its rows
    const quint64 generation = ++m_generation;
    setIndexing(true);
    const MovementFilter filter = *m_filter;
    const MovementSortOrder sortOrder = m_sortOrder;
    // The adopted index goes to the worker, which syncs it rather than building anew.
    std::shared_ptr<MovementIndex> start;
    if (m_adopted) {
        start = std::make_shared<MovementIndex>(std::exchange(*m_index, MovementIndex()));
        ++m_indexChanges;
        m_adopted = false;
    }
    thenOnLoop(QtConcurrent::run(workerPool(), [sources = m_sources, filter, sortOrder, start] {
        auto built = std::make_shared<Built>();
        if (start)
            built->index = std::move(*start);
        built->index.sync(sources);
        built->result.evaluate(built->index, filter, nullptr, true);
        built->result.makeRows(built->index, sortOrder);
        return built;
    }), this, [this, generation, filter, sortOrder](const std::shared_ptr<Built> &built) {
        if (generation != m_generation)
            return;
        // What the shown numbers refer to, to tell whether the movements changed.
        const QList<VurTransaction> before = m_index->sources().movements;
        *m_index = std::move(built->index);
        ++m_indexChanges;
        // Arguments that changed meanwhile are applied to the new index at once.
        const bool movedOn = m_index->sync(m_sources);
        m_changedSinceSync.clear();
        m_changesKnown = true;
        if (movedOn || !(filter == *m_filter)) {
            m_resultFilter.reset(); // its entry numbers were the old index's
            refresh();
        } else {
            if (!(sortOrder == m_sortOrder))
                built->result.makeRows(*m_index, m_sortOrder);
            // Entries are numbered by their place in the list: the same list, the same movement.
            const bool sameNumbers = sameList(before, m_index->sources().movements);
            m_numbersWritten += m_result->settle();
            const bool newTransactions = !built->result.sameMovementsAs(
                *m_index, *m_result, before, [sameNumbers](int number) { return sameNumbers ? number : -1; });
            show(std::move(built->result), newTransactions);
        }
        // Only now, so that whoever waits for the index finds its rows.
        setIndexing(false);
    });
}

std::unique_ptr<MovementIndex> MovementBrowser::takeIndex()
{
    if (m_indexing)
        return nullptr;
    stopPass();
    ++m_generation;
    ++m_revision;
    m_adopted = false;
    m_changesKnown = false;
    m_changedSinceSync.clear();
    m_resultFilter.reset(); // the rows' entry numbers were the index's
    ++m_indexChanges;
    m_unsearched.reset();
    return std::exchange(m_index, std::make_unique<MovementIndex>());
}

void MovementBrowser::adoptIndex(std::unique_ptr<MovementIndex> index)
{
    if (!index || m_indexing)
        return;
    stopPass();
    ++m_revision;
    m_index = std::move(index);
    ++m_indexChanges;
    m_unsearched.reset();
    m_adopted = true;
    m_changesKnown = false;
    m_changedSinceSync.clear();
    m_resultFilter.reset();
}

void MovementBrowser::setIndexing(bool indexing)
{
    assignAndNotify(this, m_indexing, indexing, &MovementBrowser::indexingChanged);
}

bool MovementBrowser::differsInSearchAlone(const MovementFilter &filter, const MovementFilter &other)
{
    MovementFilter rest = filter;
    rest.searchText = other.searchText;
    return rest == other;
}

bool MovementBrowser::narrows(const MovementFilter &filter) const
{
    if (!m_resultFilter)
        return false;
    MovementFilter rest = filter;
    rest.searchText = m_resultFilter->searchText;
    if (!(rest == *m_resultFilter))
        return false;
    // Each earlier term inside a new one: whatever holds the new terms held the old.
    const QStringList before = MovementSearchQuery(m_resultFilter->searchText).terms();
    const QStringList now = MovementSearchQuery(filter.searchText).terms();
    return std::all_of(before.begin(), before.end(), [&](const QString &old) {
        return std::any_of(now.begin(), now.end(), [&](const QString &term) { return term.contains(old); });
    });
}

void MovementBrowser::refresh()
{
    // The run reads the index: the change waits until it lands.
    if (m_pass) {
        m_refreshPending = true;
        supersedeStalePass();
        return;
    }
    m_refreshPending = false;
    // Shared, not copied: what the shown entry numbers refer to until the new ones are shown.
    const MovementIndex::Sources before = m_index->sources();
    const bool changed = m_index->sync(m_sources, m_changesKnown ? &m_changedSinceSync : nullptr);
    m_changedSinceSync.clear();
    m_changesKnown = true;
    if (changed)
        ++m_indexChanges;
    if (changed && patch(before))
        return;
    m_numbersWritten += m_result->settle();
    // The search cleared over the lists it was typed over: they are shown again as they were.
    if (m_unsearched && m_unsearched->indexChanges == m_indexChanges && m_unsearched->filter == *m_filter
        && m_unsearched->sortOrder == m_sortOrder) {
        const std::unique_ptr<Result> kept = std::move(m_unsearched->result);
        m_unsearched.reset();
        m_numbersWritten += kept->settle();
        const bool newTransactions = kept->passed != m_result->passed;
        show(std::move(*kept), newTransactions);
        return;
    }
    const bool narrow = !changed && narrows(*m_filter);
    // The shown numbers still name the same entries: they stay on screen meanwhile.
    if (!changed && onWorker()) {
        startPass(false, narrow);
        return;
    }
    Made made = Made::of(*m_index, *m_result, m_resultFilter, m_resultSortOrder, *m_filter, m_sortOrder, narrow,
                         changed ? &m_index->previousNumbers() : nullptr, before.movements);
    show(std::move(made.result), made.newTransactions, std::move(made.changes));
}

void MovementBrowser::startPass(bool rowsOnly, bool narrow)
{
    m_numbersWritten += m_result->settle(); // the worker reads the shown numbers as they are
    const bool wasBusy = isIndexing();
    m_pass = Pass{}; // not emplace(): some compilers see no default constructor of a nested type
    Pass &pass = *m_pass;
    pass.generation = ++m_passGeneration;
    pass.filter = rowsOnly && m_resultFilter ? *m_resultFilter : *m_filter;
    pass.sortOrder = m_sortOrder;
    pass.rowsOnly = rowsOnly;
    pass.shared = std::make_shared<Pass::Shared>();
    // The index and the shown lists outlive the run: nothing changes them until it
    // lands, and the browser waits for it before it goes.
    MovementIndex *index = m_index.get();
    const Result *shown = m_result.get();
    std::shared_ptr<Result> spare(m_spareRows ? m_spareRows.release() : new Result());
    thenOnLoop(QtConcurrent::run(workerPool(), [index, shown, shownFilter = m_resultFilter, shownOrder = m_resultSortOrder,
                       filter = pass.filter, sortOrder = pass.sortOrder, rowsOnly, narrow, shared = pass.shared,
                       before = index->sources().movements, spare]() -> std::shared_ptr<Made> {
        if (!shared->mayBegin.exchange(false))
            return nullptr; // stopped: the index may be gone
        const std::atomic<bool> *cancelled = &shared->cancelled;
        const auto done = qScopeGuard([&shared] { shared->done.release(); });
        try {
            auto made = std::make_shared<Made>();
            if (rowsOnly) {
                made->result.reuseRowListsOf(*spare);
                made->result.makeRows(*index, sortOrder, shown);
            } else {
                // A narrowed search reads nothing of the entries but their texts, and then
                // adds up what it kept: from the facts side by side.
                if (narrow)
                    index->prepareTotals();
                *made = Made::of(*index, *shown, shownFilter, shownOrder, filter, sortOrder, narrow, nullptr,
                                 before, cancelled, spare.get());
            }
            return made;
        } catch (...) {
            return nullptr; // out of memory: the rows shown stay
        }
    }), this, [this, generation = pass.generation](const std::shared_ptr<Made> &made) {
        land(generation, made);
    });
    if (!wasBusy)
        Q_EMIT indexingChanged();
}

void MovementBrowser::land(quint64 generation, std::shared_ptr<Made> made)
{
    if (!m_pass || m_pass->generation != generation)
        return; // stopped
    const Pass pass = std::move(*m_pass);
    m_pass.reset();
    if (!made && !pass.shared->cancelled.load()) {
        // It failed (out of memory): the rows shown stay rather than trying again.
        Q_EMIT indexingChanged();
        return;
    }
    const bool current = made && !pass.shared->cancelled.load() && pass.sortOrder == m_sortOrder
                         && (pass.rowsOnly || pass.filter == *m_filter);
    if (current && pass.rowsOnly) {
        keepRowListsOf(*m_result);
        m_result->rowEntries = std::move(made->result.rowEntries);
        m_result->rowFields = std::move(made->result.rowFields);
        m_numbersWritten += m_result->rowEntries.size();
        m_result->rowPlaces = std::move(made->result.rowPlaces);
        m_rowsRead += made->result.rowsRead;
        m_resultSortOrder = pass.sortOrder;
        m_rowChanges.reset();
        ++m_revision;
        Q_EMIT rowsChanged();
    } else if (current) {
        show(std::move(made->result), made->newTransactions, std::move(made->changes));
    }
    // What came meanwhile, on the lists just shown.
    if (m_refreshPending || !(m_resultFilter == m_filter))
        refresh();
    else if (!(m_resultSortOrder == m_sortOrder))
        sort(m_sortOrder);
    // Only now, so that whoever waits for the rows finds them.
    if (!isIndexing())
        Q_EMIT indexingChanged();
}

void MovementBrowser::supersedeStalePass()
{
    if (m_pass && (!(m_pass->sortOrder == m_sortOrder) || !(m_pass->filter == *m_filter)))
        m_pass->shared->cancelled.store(true);
}

void MovementBrowser::stopPass()
{
    if (!m_pass)
        return;
    Pass::Shared &shared = *m_pass->shared;
    shared.cancelled.store(true);
    // A run that began ends soon once cancelled; one that did not never will.
    if (!shared.mayBegin.exchange(false))
        shared.done.acquire();
    m_pass.reset(); // its result, landing later, finds no run of its generation
}

bool MovementBrowser::patch(const MovementIndex::Sources &before)
{
    const std::vector<int> &rebuilt = m_index->rebuilt();
    // Beyond this, rebuilding the lists costs no more than checking the patch.
    constexpr size_t patchLimit = 5000;
    if (rebuilt.size() > patchLimit || !m_resultFilter || !(*m_resultFilter == *m_filter)
        || !(m_resultSortOrder == m_sortOrder))
        return false;
    if (!m_index->keptNumbers())
        return patchRenumbered(before);
    Result &shown = *m_result;
    struct Patch {
        int number;
        size_t at; // in `passed`
        int fields;
    };
    std::vector<Patch> patches;
    {
        const FilterTests tests(*m_index, *m_filter);
        for (const int number : rebuilt) {
            const int found = tests.passing(*m_index, size_t(number));
            // `passed` is ascending: every result lists the entries in input order.
            const std::span<const int> passed = shown.livePassed();
            const auto at = std::lower_bound(passed.begin(), passed.end(), number - shown.base);
            const bool was = at != passed.end() && *at + shown.base == number;
            if (was != (found >= 0))
                return false;
            if (was)
                patches.push_back({number, size_t(at - passed.begin()), found});
        }
    }
    // Each changed row found by its place in the order, and still between its neighbours
    // there; every other row keeps its place among the others. Then the rows stay in the
    // order the index now gives, or the patch is no use. A few comparisons each, never a
    // walk over every row: a change of one movement in a million rows costs as little as
    // in a thousand.
    std::vector<int> rowOf(patches.size(), -1);
    if (!patches.empty()) {
        std::vector<int> numbers;
        for (const Patch &p : patches)
            numbers.push_back(p.number);
        m_index->makeKeys(numbers, m_sortOrder);
        const std::span<const int> rowEntries = shown.liveRowEntries();
        const int base = shown.base;
        const auto precedes = [&](int a, int b) { return m_index->precedes(a, b, m_sortOrder); };
        for (size_t k = 0; k < patches.size(); ++k) {
            const int number = patches[k].number;
            const auto at = std::lower_bound(rowEntries.begin(), rowEntries.end(), number,
                                             [&](int row, int n) { return precedes(row + base, n); });
            if (at == rowEntries.end() || *at + base != number)
                return false;
            const size_t r = size_t(at - rowEntries.begin());
            if ((r > 0 && !precedes(rowEntries[r - 1] + base, number))
                || (r + 1 < rowEntries.size() && !precedes(number, rowEntries[r + 1] + base)))
                return false;
            rowOf[k] = int(r);
        }
    }

    bool newTransactions = false;
    bool newTotals = false;
    const bool byAmount = m_filter->category.kind() == MovementFilter::Category::Kind::all;
    QList<int> changedRows;
    changedRows.reserve(qsizetype(patches.size()));
    for (size_t k = 0; k < patches.size(); ++k) {
        const Patch &p = patches[k];
        const VurTransaction &movement = m_index->movement(size_t(p.number));
        const VurTransaction *was = movementIn(before.movements, p.number);
        // Without a category filter a movement adds its amount: the same amount,
        // currency and transfer state leave the totals as they were.
        newTotals = newTotals || !byAmount || !was
                    || before.exclusions.isTransfer(*was) != m_index->entries()[size_t(p.number)].isTransfer
                    || !(was->amount == movement.amount) || was->currency != movement.currency;
        newTransactions = newTransactions || !was || !(*was == movement);
        const int r = rowOf[k];
        shown.fields[shown.passedRoom + p.at] = p.fields;
        shown.rowFields[shown.rowRoom + size_t(r)] = p.fields;
        changedRows.append(r);
    }
    std::sort(changedRows.begin(), changedRows.end());
    ++m_revision;
    m_rowChanges = RowChanges{{}, {}, std::move(changedRows)};
    if (newTransactions)
        Q_EMIT transactionsChanged();
    if (newTotals) {
        m_numbersWritten += shown.settle(); // every passing movement is added up anyway
        assignAndNotify(this, shown.totals, totalsOf(*m_index, shown.passed, m_filter->category),
                        &MovementBrowser::totalsChanged);
    }
    Q_EMIT rowsChanged();
    return true;
}

bool MovementBrowser::patchShifted()
{
    // Every entry shown is kept, its number moved up by `front`: the lists' base says so
    // for all of them. Only the new ones in front may come into the rows; those that pass
    // go into the room in front of the input order, and into the rows' room when they are
    // the first rows (newest first); elsewhere in the rows the others move along in blocks.
    Result &shown = *m_result;
    const std::span<const int> rowEntries = shown.liveRowEntries();
    // Rows of every movement shown, or the rows cannot be kept as they are.
    if (rowEntries.size() != shown.livePassed().size())
        return false;
    const int base = shown.base + int(m_index->shiftedBy());
    std::vector<int> added; // the new ones that pass, ascending
    std::vector<int> addedFields;
    {
        const FilterTests tests(*m_index, *m_filter);
        for (const int number : m_index->rebuilt()) {
            if (const int found = tests.passing(*m_index, size_t(number)); found >= 0) {
                added.push_back(number);
                addedFields.push_back(found);
            }
        }
    }
    // The rows shown keep their order among themselves; each new one that passes is
    // placed among them by a binary search in that order, so that a few new movements
    // cost a few comparisons each rather than a walk over the whole order.
    m_index->makeKeys(added, m_sortOrder);
    const auto precedes = [&](int a, int b) { return m_index->precedes(a, b, m_sortOrder); };
    struct Place {
        size_t before; // the shown row it comes before
        size_t k;      // in `added`
    };
    std::vector<Place> places;
    places.reserve(added.size());
    for (size_t k = 0; k < added.size(); ++k) {
        const auto at = std::lower_bound(rowEntries.begin(), rowEntries.end(), added[k],
                                         [&](int row, int n) { return precedes(row + base, n); });
        places.push_back({size_t(at - rowEntries.begin()), k});
    }
    std::sort(places.begin(), places.end(), [&](const Place &a, const Place &b) {
        return a.before != b.before ? a.before < b.before : precedes(added[a.k], added[b.k]);
    });
    // The rows kept add up as before: only the new ones are added to the totals shown.
    TotalsMaker made(*m_index, m_filter->category);
    for (const int number : added)
        made.add(number);
    MovementTotals totals = made.made();
    for (const MovementResultsSummary &sums : shown.totals)
        totals.add(sums);
    RowChanges changes;
    std::vector<size_t> rowPlaces;
    std::vector<int> rowNumbers;
    std::vector<int> rowFields;
    for (size_t j = 0; j < places.size(); ++j) {
        changes.inserted.append(int(places[j].before + j));
        rowPlaces.push_back(places[j].before);
        rowNumbers.push_back(added[places[j].k] - base);
        rowFields.push_back(addedFields[places[j].k]);
    }
    std::vector<int> passedNumbers(added.size());
    std::transform(added.begin(), added.end(), passedNumbers.begin(), [base](int number) { return number - base; });
    QList<MovementResultsSummary> totalsNow = totals.result();
    // Room first, in lists of their own where it runs out: once it is made nothing below
    // fails, so the lists shown are never left half patched.
    const bool rowsInFront = std::all_of(rowPlaces.begin(), rowPlaces.end(), [](size_t at) { return at == 0; });
    struct Laid {
        std::vector<int> numbers;
        std::vector<int> fields;
        size_t room = 0;
    };
    const auto withRoom = [&](const std::vector<int> &numbers, const std::vector<int> &fields,
                              size_t room) -> std::optional<Laid> {
        if (added.size() <= room)
            return std::nullopt;
        const size_t made = entryNumbers::roomFor(added.size(), numbers.size() - room);
        return Laid{entryNumbers::withRoom(numbers, room, made), entryNumbers::withRoom(fields, room, made), made};
    };
    std::optional<Laid> passedLaid = withRoom(shown.passed, shown.fields, shown.passedRoom);
    std::optional<Laid> rowsLaid;
    if (rowsInFront) {
        rowsLaid = withRoom(shown.rowEntries, shown.rowFields, shown.rowRoom);
    } else if (!added.empty()) {
        // Rows put elsewhere: the room in front goes, and the rows move along to take them.
        std::vector<int> rowsNow(rowEntries.begin(), rowEntries.end());
        const std::span<const int> fieldsShown = shown.liveRowFields();
        std::vector<int> fieldsNow(fieldsShown.begin(), fieldsShown.end());
        if (shown.rowRoom > 0) {
            entryNumbers::makeRoom(rowsNow, added.size());
            entryNumbers::makeRoom(fieldsNow, added.size());
            rowsLaid = Laid{std::move(rowsNow), std::move(fieldsNow), 0};
        } else {
            entryNumbers::makeRoom(shown.rowEntries, added.size());
            entryNumbers::makeRoom(shown.rowFields, added.size());
        }
    }
    const auto take = [](std::vector<int> &numbers, std::vector<int> &fields, size_t &room, Laid &laid) {
        numbers.swap(laid.numbers);
        fields.swap(laid.fields);
        room = laid.room;
    };
    shown.base = base;
    // Places in `passed` moved with the new ones: a narrowed search reads the order again.
    shown.rowPlaces.clear();
    if (passedLaid)
        take(shown.passed, shown.fields, shown.passedRoom, *passedLaid);
    if (rowsLaid)
        take(shown.rowEntries, shown.rowFields, shown.rowRoom, *rowsLaid);
    // The new ones come first in input order.
    size_t fieldsRoom = shown.passedRoom;
    entryNumbers::prependInRoom(shown.passed, shown.passedRoom, passedNumbers);
    entryNumbers::prependInRoom(shown.fields, fieldsRoom, addedFields);
    if (rowsInFront) {
        fieldsRoom = shown.rowRoom;
        entryNumbers::prependInRoom(shown.rowEntries, shown.rowRoom, rowNumbers);
        entryNumbers::prependInRoom(shown.rowFields, fieldsRoom, rowFields);
    } else {
        entryNumbers::insertAt(shown.rowEntries, rowPlaces, rowNumbers);
        entryNumbers::insertAt(shown.rowFields, rowPlaces, rowFields);
    }
    m_numbersWritten += 2 * added.size();
    announce(!added.empty(), std::move(changes), std::move(totalsNow));
    return true;
}

bool MovementBrowser::patchRenumbered(const MovementIndex::Sources &before)
{
    if (m_index->shiftedBy() > 0 && patchShifted())
        return true;
    Result &shown = *m_result;
    m_numbersWritten += shown.settle();
    const std::vector<int> &matched = m_index->matchedNumbers();
    const std::vector<int> &kept = m_index->previousNumbers();
    const size_t count = m_index->entries().size();
    // Each shown entry's number now, -1 when its movement went.
    const size_t shownEnd = shown.passed.empty() ? 0 : size_t(shown.passed.back()) + 1;
    std::vector<int> now(shownEnd, -1);
    for (size_t n = 0; n < count; ++n) {
        if (const int old = matched[n]; old >= 0 && size_t(old) < shownEnd) {
            if (now[size_t(old)] >= 0)
                return false; // one id twice
            now[size_t(old)] = int(n);
        }
    }
    const auto wasShown = [&](int old) {
        return old >= 0 && std::binary_search(shown.passed.begin(), shown.passed.end(), old);
    };
    // The matching fields of each rebuilt entry that passes; the others stay -1.
    std::vector<int> fieldsNow(count, -1);
    std::vector<int> added; // ascending
    {
        const FilterTests tests(*m_index, *m_filter);
        for (const int number : m_index->rebuilt()) {
            const int found = tests.passing(*m_index, size_t(number));
            const int old = matched[size_t(number)];
            if (old >= 0 && wasShown(old) != (found >= 0))
                return false; // a changed movement comes or goes
            fieldsNow[size_t(number)] = found;
            if (old < 0 && found >= 0)
                added.push_back(number);
        }
    }
    // The entries that pass now, in input order: those shown before keep their order.
    Result result;
    std::vector<int> &passed = result.passed;
    std::vector<int> &fields = result.fields;
    passed.reserve(shown.passed.size() + added.size());
    fields.reserve(passed.capacity());
    bool newTransactions = !added.empty();
    {
        auto next = added.begin();
        const auto take = [&](int number, int fieldsBefore) {
            passed.push_back(number);
            fields.push_back(kept[size_t(number)] >= 0 ? fieldsBefore : fieldsNow[size_t(number)]);
        };
        for (size_t k = 0; k < shown.passed.size(); ++k) {
            const int old = shown.passed[k];
            const int number = now[size_t(old)];
            if (number < 0) {
                newTransactions = true; // it went
                continue;
            }
            if (!passed.empty() && passed.back() >= number)
                return false; // moved in the input order
            for (; next != added.end() && *next < number; ++next)
                take(*next, -1);
            take(number, shown.fields[k]);
            if (!newTransactions && kept[size_t(number)] < 0) {
                const VurTransaction *was = movementIn(before.movements, old);
                newTransactions = !was || !(*was == m_index->movement(size_t(number)));
            }
        }
        for (; next != added.end(); ++next)
            take(*next, -1);
    }
    // The rows in the order the index gives; those shown before must keep theirs.
    std::vector<int> place(count, -1); // in the new `passed`
    for (size_t k = 0; k < passed.size(); ++k)
        place[size_t(passed[k])] = int(k);
    std::vector<int> rowBefore(shownEnd, -1);
    for (size_t r = 0; r < shown.rowEntries.size(); ++r)
        rowBefore[size_t(shown.rowEntries[r])] = int(r);
    result.rowEntries.reserve(passed.size());
    result.rowFields.reserve(passed.size());
    RowChanges changes;
    int lastRow = -1;
    for (const int number : m_index->order(m_sortOrder)) {
        const int k = place[size_t(number)];
        if (k < 0)
            continue;
        const int old = matched[size_t(number)];
        const int r = old >= 0 && size_t(old) < shownEnd ? rowBefore[size_t(old)] : -1;
        if (r >= 0) {
            if (r <= lastRow)
                return false; // a row moved
            lastRow = r;
        }
        const int row = int(result.rowEntries.size());
        if (r < 0)
            changes.inserted.append(row);
        else if (kept[size_t(number)] < 0)
            changes.changed.append(row);
        result.rowEntries.push_back(number);
        result.rowFields.push_back(fields[size_t(k)]);
    }
    if (result.rowEntries.size() != passed.size())
        return false;
    for (size_t r = 0; r < shown.rowEntries.size(); ++r) {
        if (now[size_t(shown.rowEntries[r])] < 0)
            changes.removed.append(int(r));
    }
    result.makeTotals(*m_index, m_filter->category);
    show(std::move(result), newTransactions, std::move(changes));
    return true;
}

void MovementBrowser::show(Result &&result, bool newTransactions, std::optional<RowChanges> changes)
{
    // Lists without a search give way to a search's: kept for when it is cleared again.
    const bool searching = !MovementSearchQuery(m_filter->searchText).terms().isEmpty();
    const bool searchBegins = searching && m_resultFilter && m_resultIndexChanges == m_indexChanges
                              && MovementSearchQuery(m_resultFilter->searchText).terms().isEmpty()
                              && differsInSearchAlone(*m_filter, *m_resultFilter);
    if (searchBegins) {
        auto kept = std::make_unique<Result>();
        kept->passed = std::move(m_result->passed);
        kept->fields = std::move(m_result->fields);
        kept->rowEntries = std::move(m_result->rowEntries);
        kept->rowFields = std::move(m_result->rowFields);
        kept->rowPlaces = std::move(m_result->rowPlaces);
        kept->totals = m_result->totals;
        kept->base = m_result->base;
        kept->passedRoom = m_result->passedRoom;
        kept->rowRoom = m_result->rowRoom;
        m_unsearched = Unsearched{*m_resultFilter, m_resultSortOrder, m_indexChanges, std::move(kept)};
    }
    Result &shown = *m_result;
    keepRowListsOf(shown);
    shown.passed = std::move(result.passed);
    shown.fields = std::move(result.fields);
    shown.rowEntries = std::move(result.rowEntries);
    shown.rowFields = std::move(result.rowFields);
    shown.base = result.base;
    shown.passedRoom = result.passedRoom;
    shown.rowRoom = result.rowRoom;
    m_numbersWritten += shown.passed.size() + shown.rowEntries.size();
    shown.rowPlaces = std::move(result.rowPlaces);
    m_rowsRead += result.rowsRead;
    announce(newTransactions, std::move(changes), std::move(result.totals));
}

void MovementBrowser::keepRowListsOf(Result &replaced)
{
    if (replaced.rowEntries.capacity() == 0)
        return; // moved elsewhere: the spare ones stay
    if (!m_spareRows)
        m_spareRows = std::make_unique<Result>();
    m_spareRows->reuseRowListsOf(replaced);
}

void MovementBrowser::announce(bool newTransactions, std::optional<RowChanges> changes,
                               QList<MovementResultsSummary> totals)
{
    const bool searching = !MovementSearchQuery(m_filter->searchText).terms().isEmpty();
    if (m_unsearched && (!searching || m_unsearched->indexChanges != m_indexChanges))
        m_unsearched.reset(); // cleared otherwise, or its entry numbers name other entries now
    m_resultIndexChanges = m_indexChanges;
    m_resultFilter = *m_filter;
    m_resultSortOrder = m_sortOrder;
    m_rowChanges = std::move(changes);
    ++m_revision;
    if (newTransactions)
        Q_EMIT transactionsChanged();
    assignAndNotify(this, m_result->totals, std::move(totals), &MovementBrowser::totalsChanged);
    Q_EMIT rowsChanged();
}

void MovementBrowser::sort(const MovementSortOrder &sortOrder)
{
    m_sortOrder = sortOrder;
    if (m_pass) {
        supersedeStalePass();
        return;
    }
    if (!m_indexing && onWorker()) {
        startPass(true, false);
        return;
    }
    m_numbersWritten += m_result->settle();
    m_result->makeRows(*m_index, m_sortOrder);
    m_numbersWritten += m_result->rowEntries.size();
    m_rowsRead += std::exchange(m_result->rowsRead, 0);
    m_resultSortOrder = m_sortOrder;
    m_rowChanges.reset();
    ++m_revision;
    Q_EMIT rowsChanged();
}

QList<MovementTableRow> MovementBrowser::sorted(QList<MovementTableRow> rows, const MovementSortOrder &sortOrder)
{
    // Text keys are collated once per distinct text, not once per comparison: titles
    // and category names repeat across thousands of rows.
    std::array<std::vector<QByteArray>, movementRowOrder::textSlots> textKeys;
    QHash<QString, QByteArray> collated;
    for (const MovementSortKey &sortKey : sortOrder) {
        const int slot = movementRowOrder::textSlot(sortKey.key);
        if (slot < 0 || !textKeys[size_t(slot)].empty())
            continue;
        auto &keys = textKeys[size_t(slot)];
        keys.reserve(size_t(rows.size()));
        for (const auto &row : rows) {
            const QString text = movementRowOrder::text(row, sortKey.key);
            auto known = collated.constFind(text);
            if (known == collated.constEnd())
                known = collated.insert(text, CzechSortKey::of(text));
            keys.push_back(*known);
        }
    }
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const auto keyOf = [&](qsizetype row) {
            return [&, row](int slot) -> const QByteArray & { return textKeys[size_t(slot)][size_t(row)]; };
        };
        return movementRowOrder::precedes(rows[a].transaction, rows[b].transaction, sortOrder, keyOf(a), keyOf(b));
    });
    QList<MovementTableRow> result;
    result.reserve(rows.size());
    for (const qsizetype index : order)
        result.append(std::move(rows[index]));
    return result;
}

} // namespace zorvik
