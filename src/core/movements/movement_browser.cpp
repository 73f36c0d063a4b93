#include "core/movements/movement_browser.h"

#include "core/movements/czech_sort_key.h"
#include "core/movements/movement_row_order.h"
#include "core/kit/assign_if_changed.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <array>
#include <numeric>

namespace zorvik {

namespace {

// Room for a few more, so that a list grown by a sync still fits the memory kept.
template <typename List>
void reserveRoom(List &list, size_t count)
{
    if (size_t(list.capacity()) < count)
        list.reserve(qsizetype(count + count / 8));
}

// Some 30 ms of indexing: more new movements than this are indexed on a worker.
constexpr qsizetype indexBudget = 5000;

// The fields of each bit mask, made once: rows share these lists.
const QList<MovementSearchQuery::Field> &fieldList(int mask)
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

bool sameList(const QList<VurTransaction> &a, const QList<VurTransaction> &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// The matching fields of a movement that passes every test; -1 when it fails one.
int passingFields(const MovementIndex &index, const MovementFilter::Evaluation &evaluation, size_t number)
{
    const MovementIndex::Entry &entry = index.entries()[number];
    const MovementFilter::Evaluation::Facts facts{entry.parts, entry.hasUnusablePart, entry.isTransfer};
    if (!evaluation.passesBeforeSearch(index.movement(number), facts))
        return -1;
    const QStringList &terms = evaluation.query().terms();
    return terms.isEmpty() ? 0 : entry.matchingFields(terms);
}

QList<MovementResultsSummary> totalsOf(const MovementIndex &index, const std::vector<int> &passed,
                                       const MovementFilter::Category &category)
{
    const auto selected = category.selectedID();
    const bool uncategorized = category.kind() == MovementFilter::Category::Kind::uncategorized;
    MovementTotals made;
    for (const int number : passed) {
        const MovementIndex::Entry &entry = index.entries()[size_t(number)];
        const VurTransaction &movement = index.movement(size_t(number));
        if (selected) {
            Decimal contribution;
            for (const auto &part : entry.parts) {
                if (part.categoryID == *selected)
                    contribution += part.amount;
            }
            made.add(movement.currency, contribution, entry.isTransfer);
        } else {
            made.add(movement.currency, uncategorized ? entry.unusableAmount : movement.amount, entry.isTransfer);
        }
    }
    return made.result();
}

} // namespace

// The last result shown, whose lists a new one reuses: its entry numbers are those
// before the index's last change when `renumbered` is given.
struct MovementBrowser::Earlier {
    Result *result = nullptr;
    const std::vector<int> *renumbered = nullptr; // entry number -> number before, -1 when new

    int numberBefore(int number) const { return renumbered ? (*renumbered)[size_t(number)] : number; }
    // The place of each earlier entry number in `numbers`, -1 elsewhere.
    static std::vector<int> positions(const std::vector<int> &numbers)
    {
        std::vector<int> at(numbers.empty() ? 0 : size_t(*std::max_element(numbers.begin(), numbers.end())) + 1, -1);
        for (size_t i = 0; i < numbers.size(); ++i)
            at[size_t(numbers[i])] = int(i);
        return at;
    }
    int find(const std::vector<int> &at, int number) const
    {
        if (!result)
            return -1;
        const int before = numberBefore(number);
        return before >= 0 && size_t(before) < at.size() ? at[size_t(before)] : -1;
    }
};

// The lists of one result, made off the main thread when an index is built there.
struct MovementBrowser::Result {
    std::vector<int> passed; // entry numbers in input order
    std::vector<int> fields; // the matching fields of each
    std::vector<int> rowEntries; // the entry number of each row
    QList<VurTransaction> transactions;
    QList<MovementResultsSummary> totals;
    QList<MovementTableRow> rows;

    // The movements that pass `filter`; only `narrowed` are tried when given.
    void evaluate(const MovementIndex &index, const MovementFilter &filter, const std::vector<int> *narrowed)
    {
        const auto &entries = index.entries();
        const MovementIndex::Sources &sources = index.sources();
        const MovementFilter::Evaluation evaluation(filter, std::nullopt, sources.categories, sources.documentCounts);
        if (!evaluation.isPossible())
            return;
        if (narrowed) {
            const QStringList &terms = evaluation.query().terms();
            passed.reserve(narrowed->size());
            fields.reserve(narrowed->size());
            for (const int number : *narrowed) {
                const int found = terms.isEmpty() ? 0 : entries[size_t(number)].matchingFields(terms);
                if (found >= 0) {
                    passed.push_back(number);
                    fields.push_back(found);
                }
            }
            return;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            if (const int found = passingFields(index, evaluation, i); found >= 0) {
                passed.push_back(int(i));
                fields.push_back(found);
            }
        }
    }

    // The passing movements in input order. Those `earlier` holds too are moved out
    // of it rather than copied.
    void makeTransactions(const MovementIndex &index, const Earlier &earlier)
    {
        transactions.clear();
        reserveRoom(transactions, passed.size());
        const std::vector<int> at = earlier.positions(earlier.result ? earlier.result->passed : std::vector<int>());
        for (const int number : passed) {
            if (const int j = earlier.find(at, number); j >= 0)
                transactions.append(std::move(earlier.result->transactions[j]));
            else
                transactions.append(index.movement(size_t(number)));
        }
    }

    void makeTotals(const MovementIndex &index, const MovementFilter::Category &category)
    {
        totals = totalsOf(index, passed, category);
    }

    // The rows in display order, moved out of `earlier` where it has them.
    void makeRows(MovementIndex &index, const MovementSortOrder &sortOrder, const Earlier &earlier)
    {
        rows.clear();
        rowEntries.clear();
        if (passed.empty())
            return;
        std::vector<int> slot(index.entries().size(), -1);
        for (size_t k = 0; k < passed.size(); ++k)
            slot[size_t(passed[k])] = int(k);
        const std::vector<int> at = earlier.positions(earlier.result ? earlier.result->rowEntries : std::vector<int>());
        reserveRoom(rows, passed.size());
        rowEntries.reserve(passed.size());
        for (const int number : index.order(sortOrder)) {
            const int k = slot[size_t(number)];
            if (k < 0)
                continue;
            const auto &searchFields = fieldList(fields[size_t(k)]);
            if (const int r = earlier.find(at, number); r >= 0) {
                rows.append(std::move(earlier.result->rows[r]));
                rows.back().searchFields = searchFields;
            } else {
                rows.append(index.row(size_t(number), searchFields));
            }
            rowEntries.push_back(number);
        }
    }

    // Whether `earlier`'s movements, not yet moved out, are this result's.
    bool sameTransactionsAs(const MovementIndex &index, const Earlier &earlier) const
    {
        const Result &other = *earlier.result;
        if (passed.size() != other.passed.size())
            return false;
        for (size_t k = 0; k < passed.size(); ++k) {
            if (earlier.numberBefore(passed[k]) != other.passed[k]
                && !(index.movement(size_t(passed[k])) == other.transactions[qsizetype(k)]))
                return false;
        }
        return true;
    }
};

MovementBrowser::MovementBrowser(QObject *parent)
    : QObject(parent), m_index(std::make_unique<MovementIndex>()), m_result(std::make_unique<Result>())
{
}

MovementBrowser::~MovementBrowser() = default;

const QList<MovementTableRow> &MovementBrowser::rows() const { return m_result->rows; }
const QList<VurTransaction> &MovementBrowser::transactions() const { return m_result->transactions; }
const QList<MovementResultsSummary> &MovementBrowser::totals() const { return m_result->totals; }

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
    // Named changes bound the new movements without looking at every one.
    const qsizetype unindexed =
        m_changesKnown ? m_changedSinceSync.size() : m_index->unindexedCount(transactions);
    // An index kept from an earlier screen still needs every row made: on a worker too.
    if (unindexed > indexBudget || (m_adopted && transactions.size() > indexBudget)) {
        startIndexing();
        return;
    }
    ++m_generation;
    setIndexing(false);
    refresh();
}

void MovementBrowser::startIndexing()
{
    struct Built {
        MovementIndex index;
        Result result;
        Lists spare;
    };
    const quint64 generation = ++m_generation;
    setIndexing(true);
    const MovementFilter filter = *m_filter;
    const MovementSortOrder sortOrder = m_sortOrder;
    // The adopted index goes to the worker, which syncs it rather than building anew.
    std::shared_ptr<MovementIndex> start;
    if (m_adopted) {
        start = std::make_shared<MovementIndex>(std::exchange(*m_index, MovementIndex()));
        m_adopted = false;
    }
    QtConcurrent::run([sources = m_sources, filter, sortOrder, start] {
        auto built = std::make_shared<Built>();
        if (start)
            built->index = std::move(*start);
        built->index.sync(sources);
        built->result.evaluate(built->index, filter, nullptr);
        built->result.makeTransactions(built->index, {});
        built->result.makeTotals(built->index, filter.category);
        built->result.makeRows(built->index, sortOrder, {});
        // Memory for the next lists, faulted in here rather than on the main thread.
        const qsizetype room = sources.movements.size() + sources.movements.size() / 8;
        built->spare.transactions.resize(room);
        built->spare.transactions.clear();
        built->spare.rows.resize(room);
        built->spare.rows.clear();
        return built;
    }).then(this, [this, generation, filter, sortOrder](const std::shared_ptr<Built> &built) {
        if (generation != m_generation)
            return;
        *m_index = std::move(built->index);
        m_spare = std::move(built->spare);
        // Arguments that changed meanwhile are applied to the new index at once.
        const bool movedOn = m_index->sync(m_sources);
        m_changedSinceSync.clear();
        m_changesKnown = true;
        if (movedOn || !(filter == *m_filter)) {
            m_resultFilter.reset(); // its entry numbers were the old index's
            refresh();
        } else {
            if (!(sortOrder == m_sortOrder))
                built->result.makeRows(*m_index, m_sortOrder, {});
            const bool newTransactions = !(built->result.transactions == m_result->transactions);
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
    ++m_generation;
    m_adopted = false;
    m_changesKnown = false;
    m_changedSinceSync.clear();
    m_resultFilter.reset(); // the rows' entry numbers were the index's
    return std::exchange(m_index, std::make_unique<MovementIndex>());
}

void MovementBrowser::adoptIndex(std::unique_ptr<MovementIndex> index)
{
    if (!index || m_indexing)
        return;
    m_index = std::move(index);
    m_adopted = true;
    m_changesKnown = false;
    m_changedSinceSync.clear();
    m_resultFilter.reset();
}

void MovementBrowser::setIndexing(bool indexing)
{
    assignAndNotify(this, m_indexing, indexing, &MovementBrowser::indexingChanged);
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
    const bool changed = m_index->sync(m_sources, m_changesKnown ? &m_changedSinceSync : nullptr);
    m_changedSinceSync.clear();
    m_changesKnown = true;
    if (changed && patch())
        return;
    const MovementFilter &filter = *m_filter;
    Result result = recycled();
    result.evaluate(*m_index, filter, !changed && narrows(filter) ? &m_result->passed : nullptr);
    // Rows and movements of the last result are moved over, not copied.
    const Earlier earlier{m_resultFilter ? m_result.get() : nullptr, changed ? &m_index->previousNumbers() : nullptr};
    const bool sameTransactions = earlier.result && result.sameTransactionsAs(*m_index, earlier);
    const bool sameCategory = m_resultFilter && m_resultFilter->category == filter.category;
    result.makeRows(*m_index, m_sortOrder, earlier);
    if (sameTransactions) {
        std::swap(result.transactions, m_result->transactions);
        if (sameCategory)
            result.totals = m_result->totals;
    } else {
        result.makeTransactions(*m_index, earlier);
    }
    if (!sameTransactions || !sameCategory)
        result.makeTotals(*m_index, filter.category);
    show(std::move(result), !sameTransactions);
}

bool MovementBrowser::patch()
{
    const std::vector<int> &rebuilt = m_index->rebuilt();
    // Beyond this, rebuilding the lists costs no more than checking the patch.
    constexpr size_t patchLimit = 5000;
    if (rebuilt.size() > patchLimit || !m_resultFilter || !(*m_resultFilter == *m_filter)
        || !(m_resultSortOrder == m_sortOrder))
        return false;
    if (!m_index->keptNumbers())
        return patchRenumbered();
    Result &shown = *m_result;
    struct Patch {
        int number;
        size_t at; // in `passed`
        int fields;
    };
    std::vector<Patch> patches;
    {
        const MovementIndex::Sources &sources = m_index->sources();
        const MovementFilter::Evaluation evaluation(*m_filter, std::nullopt, sources.categories,
                                                    sources.documentCounts);
        for (const int number : rebuilt) {
            const int found = evaluation.isPossible() ? passingFields(*m_index, evaluation, size_t(number)) : -1;
            // `passed` is ascending: every result lists the entries in input order.
            const auto at = std::lower_bound(shown.passed.begin(), shown.passed.end(), number);
            const bool was = at != shown.passed.end() && *at == number;
            if (was != (found >= 0))
                return false;
            if (was)
                patches.push_back({number, size_t(at - shown.passed.begin()), found});
        }
    }
    std::vector<int> rowOf;
    if (!patches.empty()) {
        // The rows stay in the order the index now gives, or the patch is no use.
        const std::vector<int> &order = m_index->order(m_sortOrder);
        std::vector<int> place(m_index->entries().size(), -1);
        for (size_t k = 0; k < order.size(); ++k)
            place[size_t(order[k])] = int(k);
        const std::vector<int> &rowEntries = shown.rowEntries;
        for (size_t r = 0; r < rowEntries.size(); ++r) {
            const int here = place[size_t(rowEntries[r])];
            if (here < 0 || (r > 0 && place[size_t(rowEntries[r - 1])] > here))
                return false;
        }
        rowOf.assign(m_index->entries().size(), -1);
        for (size_t r = 0; r < rowEntries.size(); ++r)
            rowOf[size_t(rowEntries[r])] = int(r);
    }

    bool newTransactions = false;
    bool newTotals = false;
    const bool byAmount = m_filter->category.kind() == MovementFilter::Category::Kind::all;
    QList<int> changedRows;
    changedRows.reserve(qsizetype(patches.size()));
    for (const Patch &p : patches) {
        const VurTransaction &movement = m_index->movement(size_t(p.number));
        const int r = rowOf[size_t(p.number)];
        MovementTableRow &row = shown.rows[r];
        // Without a category filter a movement adds its amount: the same amount,
        // currency and transfer state leave the totals as they were.
        newTotals = newTotals || !byAmount || row.isTransfer != m_index->entries()[size_t(p.number)].isTransfer
                    || !(row.transaction.amount == movement.amount) || row.transaction.currency != movement.currency;
        if (!(shown.transactions.at(qsizetype(p.at)) == movement)) {
            shown.transactions[qsizetype(p.at)] = movement;
            newTransactions = true;
        }
        shown.fields[p.at] = p.fields;
        row = m_index->row(size_t(p.number), fieldList(p.fields));
        changedRows.append(r);
    }
    std::sort(changedRows.begin(), changedRows.end());
    m_rowChanges = RowChanges{{}, {}, std::move(changedRows)};
    if (newTransactions)
        Q_EMIT transactionsChanged();
    if (newTotals)
        assignAndNotify(this, shown.totals, totalsOf(*m_index, shown.passed, m_filter->category),
                        &MovementBrowser::totalsChanged);
    Q_EMIT rowsChanged();
    return true;
}

bool MovementBrowser::patchRenumbered()
{
    Result &shown = *m_result;
    const std::vector<int> &matched = m_index->matchedNumbers();
    const std::vector<int> &kept = m_index->previousNumbers();
    const size_t count = m_index->entries().size();
    // Each shown entry's number now, -1 when its movement went.
    const size_t before = shown.passed.empty() ? 0 : size_t(shown.passed.back()) + 1;
    std::vector<int> now(before, -1);
    for (size_t n = 0; n < count; ++n) {
        if (const int old = matched[n]; old >= 0 && size_t(old) < before) {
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
        const MovementIndex::Sources &sources = m_index->sources();
        const MovementFilter::Evaluation evaluation(*m_filter, std::nullopt, sources.categories,
                                                    sources.documentCounts);
        for (const int number : m_index->rebuilt()) {
            const int found = evaluation.isPossible() ? passingFields(*m_index, evaluation, size_t(number)) : -1;
            const int old = matched[size_t(number)];
            if (old >= 0 && wasShown(old) != (found >= 0))
                return false; // a changed movement comes or goes
            fieldsNow[size_t(number)] = found;
            if (old < 0 && found >= 0)
                added.push_back(number);
        }
    }
    // The entries that pass now, in input order: those shown before keep their order.
    std::vector<int> passed;
    std::vector<int> fields;
    std::vector<int> from; // the place in the shown `passed`, -1 for an added entry
    passed.reserve(shown.passed.size() + added.size());
    fields.reserve(passed.capacity());
    from.reserve(passed.capacity());
    {
        auto next = added.begin();
        const auto take = [&](int number, int fieldsBefore, int place) {
            passed.push_back(number);
            fields.push_back(kept[size_t(number)] >= 0 ? fieldsBefore : fieldsNow[size_t(number)]);
            from.push_back(place);
        };
        for (size_t k = 0; k < shown.passed.size(); ++k) {
            const int number = now[size_t(shown.passed[k])];
            if (number < 0)
                continue;
            if (!passed.empty() && passed.back() >= number)
                return false; // moved in the input order
            for (; next != added.end() && *next < number; ++next)
                take(*next, -1, -1);
            take(number, shown.fields[k], int(k));
        }
        for (; next != added.end(); ++next)
            take(*next, -1, -1);
    }
    // The rows in the order the index gives; those shown before must keep theirs.
    std::vector<int> place(count, -1); // in the new `passed`
    for (size_t k = 0; k < passed.size(); ++k)
        place[size_t(passed[k])] = int(k);
    std::vector<int> rowBefore(before, -1);
    for (size_t r = 0; r < shown.rowEntries.size(); ++r)
        rowBefore[size_t(shown.rowEntries[r])] = int(r);
    std::vector<int> rowEntries;
    std::vector<int> rowFrom; // the row before, -1 for an added one
    rowEntries.reserve(passed.size());
    rowFrom.reserve(passed.size());
    RowChanges changes;
    int lastRow = -1;
    for (const int number : m_index->order(m_sortOrder)) {
        if (place[size_t(number)] < 0)
            continue;
        const int old = matched[size_t(number)];
        const int r = old >= 0 && size_t(old) < before ? rowBefore[size_t(old)] : -1;
        if (r >= 0) {
            if (r <= lastRow)
                return false; // a row moved
            lastRow = r;
        }
        if (r < 0)
            changes.inserted.append(int(rowEntries.size()));
        else if (kept[size_t(number)] < 0)
            changes.changed.append(int(rowEntries.size()));
        rowEntries.push_back(number);
        rowFrom.push_back(r);
    }
    if (rowEntries.size() != passed.size())
        return false;
    for (size_t r = 0; r < shown.rowEntries.size(); ++r) {
        if (now[size_t(shown.rowEntries[r])] < 0)
            changes.removed.append(int(r));
    }

    Result result = recycled();
    bool newTransactions = passed.size() != shown.passed.size() || !added.empty();
    reserveRoom(result.transactions, passed.size());
    for (size_t k = 0; k < passed.size(); ++k) {
        const int number = passed[k];
        if (from[k] < 0 || kept[size_t(number)] < 0) {
            const VurTransaction &movement = m_index->movement(size_t(number));
            newTransactions = newTransactions || from[k] < 0 || !(shown.transactions.at(from[k]) == movement);
            result.transactions.append(movement);
        } else {
            result.transactions.append(std::move(shown.transactions[from[k]]));
        }
    }
    reserveRoom(result.rows, rowEntries.size());
    for (size_t r = 0; r < rowEntries.size(); ++r) {
        const int number = rowEntries[r];
        if (rowFrom[r] < 0 || kept[size_t(number)] < 0)
            result.rows.append(m_index->row(size_t(number), fieldList(fields[size_t(place[size_t(number)])])));
        else
            result.rows.append(std::move(shown.rows[rowFrom[r]]));
    }
    result.passed = std::move(passed);
    result.fields = std::move(fields);
    result.rowEntries = std::move(rowEntries);
    result.makeTotals(*m_index, m_filter->category);
    show(std::move(result), newTransactions, std::move(changes));
    return true;
}

MovementBrowser::Result MovementBrowser::recycled()
{
    Result result;
    result.transactions = std::move(m_spare.transactions);
    result.rows = std::move(m_spare.rows);
    return result;
}

void MovementBrowser::recycle(QList<VurTransaction> &&transactions, QList<MovementTableRow> &&rows)
{
    // A list of 100 000 rows is 50 MB: the larger memory is kept for the next one,
    // unless someone still shares it.
    const auto keep = [](auto &spare, auto &&list) {
        if (list.isDetached() && list.capacity() > spare.capacity()) {
            spare = std::move(list);
            spare.clear();
        }
    };
    keep(m_spare.transactions, std::move(transactions));
    keep(m_spare.rows, std::move(rows));
}

void MovementBrowser::show(Result &&result, bool newTransactions, std::optional<RowChanges> changes)
{
    m_resultFilter = *m_filter;
    m_resultSortOrder = m_sortOrder;
    m_rowChanges = std::move(changes);
    Result &shown = *m_result;
    shown.passed = std::move(result.passed);
    shown.fields = std::move(result.fields);
    shown.rowEntries = std::move(result.rowEntries);
    std::swap(shown.transactions, result.transactions);
    std::swap(shown.rows, result.rows);
    recycle(std::move(result.transactions), std::move(result.rows));
    if (newTransactions)
        Q_EMIT transactionsChanged();
    assignAndNotify(this, shown.totals, std::move(result.totals), &MovementBrowser::totalsChanged);
    Q_EMIT rowsChanged();
}

void MovementBrowser::sort(const MovementSortOrder &sortOrder)
{
    m_sortOrder = sortOrder;
    Result result = recycled();
    result.passed = m_result->passed;
    result.fields = m_result->fields;
    result.makeRows(*m_index, m_sortOrder, {m_result.get(), nullptr});
    std::swap(m_result->rows, result.rows);
    m_result->rowEntries = std::move(result.rowEntries);
    recycle(std::move(result.transactions), std::move(result.rows));
    m_resultSortOrder = m_sortOrder;
    m_rowChanges.reset();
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
