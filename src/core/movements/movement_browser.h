#pragma once

#include "core/movements/movement_filter.h"
#include "core/movements/movement_index.h"
#include "core/movements/movement_list_view.h"
#include "core/movements/movement_results_summary.h"
#include "core/movements/movement_sort_order.h"
#include "core/movements/movement_table_row.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>
#include <optional>
#include <span>

namespace zorvik {

// The movements screen's filtered, totalled and sorted view of the account's
// movements. Main thread only.
//
// What no filter changes is kept per movement between updates, so a refresh costs
// the filter's own work. The lists hold entry numbers of that index, never copies of
// the movements: `rows()` and `transactions()` read the index in place (see
// MovementListView for when they may be read). Indexing many new movements at once (an account's first
// update) runs on a worker thread: the lists keep the previous result meanwhile and
// change, with the usual signals, when the index lands. A large history is filtered,
// searched and sorted on a worker too: the rows shown stay until the new ones land, a
// newer filter or order supersedes a run not landed yet, and a change arriving meanwhile
// waits for the run, so the rows never mix two states.
class MovementBrowser : public QObject {
    Q_OBJECT

public:
    explicit MovementBrowser(QObject *parent = nullptr);
    ~MovementBrowser() override;

    // Rows in display order.
    MovementRowsView rows() const { return MovementRowsView(this); }
    // The movements that passed, in the order they were given.
    MovementTransactionsView transactions() const { return MovementTransactionsView(this); }
    const QList<MovementResultsSummary> &totals() const;

    void update(const QList<VurTransaction> &transactions, const QList<CategoryValue> &categories,
                const TransferExclusionSet &exclusions, const MovementFilter &filter, const MovementSortOrder &sortOrder,
                const QHash<QString, QString> &aliases, const std::optional<QHash<QString, int>> &documentCounts,
                const QHash<QString, MovementNote> &annotations,
                const std::optional<QSet<QString>> &changedIDs = std::nullopt);
    // The index, handed over to be kept while no screen shows the movements; the browser
    // is left with an empty one, and its lists read empty movements until the next
    // update. None while one is being built on a worker.
    std::unique_ptr<MovementIndex> takeIndex();
    // Starts from an index made earlier, for these movements or others: a large history's
    // next update syncs it on a worker instead of building every entry again.
    void adoptIndex(std::unique_ptr<MovementIndex> index);

    // Re-sorts the rows; the movement id as text decides last, so no two rows tie.
    void sort(const MovementSortOrder &sortOrder);

    // `rows` sorted by `sortOrder`, then by id as text.
    static QList<MovementTableRow> sorted(QList<MovementTableRow> rows, const MovementSortOrder &sortOrder);

    // Changes whenever the lists may read differently: for caches of what they show.
    quint64 revision() const { return m_revision; }

    // How many rows and places of orders the rows were made from so far: for tests.
    size_t rowsRead() const { return m_rowsRead; }

    // From this many indexed movements on, filters, searches and sorts run on a worker.
    void setWorkerThreshold(qsizetype movements) { m_workerThreshold = movements; }
    qsizetype workerThreshold() const { return m_workerThreshold; }

    // Whether a worker thread is building the index or the rows for the last update or
    // sort: the lists are the previous ones until it lands.
    bool isIndexing() const { return m_indexing || m_pass.has_value(); }
    // How the last `rowsChanged` changed the rows when the rows kept stayed in their
    // order: the rows that went (their numbers before, ascending), the rows that came
    // (their numbers now, ascending) and the rows changed in place (numbers now,
    // ascending). Nothing when any row may have moved.
    struct RowChanges {
        QList<int> removed;
        QList<int> inserted;
        QList<int> changed;
    };
    const std::optional<RowChanges> &rowChanges() const { return m_rowChanges; }
    // The rows the last `rowsChanged` changed in place, ascending, when every other row
    // stayed as it was; nothing when any row may have moved, come or gone.
    std::optional<QList<int>> changedRows() const
    {
        if (!m_rowChanges || !m_rowChanges->removed.isEmpty() || !m_rowChanges->inserted.isEmpty())
            return std::nullopt;
        return m_rowChanges->changed;
    }

    // How many entry numbers were written into the lists shown so far, for tests; numbers
    // moved along in blocks to make room for new rows are not counted.
    size_t numbersWritten() const { return m_numbersWritten; }

Q_SIGNALS:
    void rowsChanged();          // on every update and sort
    void transactionsChanged();  // only on a real change
    void totalsChanged();        // only on a real change
    void indexingChanged();

private:
    friend class MovementListView;
    struct Result;
    struct Made;
    // A filter or sort run on a worker, reading the index the rows are shown from: the
    // main thread changes neither the index nor the shown lists until it lands.
    struct Pass {
        quint64 generation = 0;
        MovementFilter filter;
        MovementSortOrder sortOrder;
        bool rowsOnly = false; // a sort: the same movements in another order
        struct Shared;
        std::shared_ptr<Shared> shared; // with the worker
    };

    // The search fields of a bit mask, one list per mask that every row shares.
    static const QList<MovementSearchQuery::Field> &fieldList(int mask);
    // For the list views: the entry numbers of a list and the matching fields of each.
    std::span<const int> listEntries(MovementListView::Order order) const;
    std::span<const int> listFields(MovementListView::Order order) const;
    // Added to each of the lists' entry numbers to name an entry of the index.
    int listBase() const;

    void refresh();
    void startIndexing();
    void setIndexing(bool indexing);
    bool onWorker() const { return m_index->entries().size() >= size_t(m_workerThreshold); }
    void startPass(bool rowsOnly, bool narrow);
    void land(quint64 generation, std::shared_ptr<Made> made);
    // Cancels a run that no longer makes what the lists are to show.
    void supersedeStalePass();
    // Cancels the run and waits for it: it reads the index about to change hands.
    void stopPass();
    // Whether the last result holds every movement `filter` can keep.
    bool narrows(const MovementFilter &filter) const;
    void show(Result &&result, bool newTransactions, std::optional<RowChanges> changes = std::nullopt);
    // Keeps the row lists of `replaced`, about to be replaced, for the next rows.
    void keepRowListsOf(Result &replaced);
    // The lists shown changed to what the filter and order ask for now: says so.
    void announce(bool newTransactions, std::optional<RowChanges> changes, QList<MovementResultsSummary> totals);
    // Applies an index sync that added, removed or rebuilt a few entries to the shown
    // lists; false, changing nothing, when a shown row would move or a changed movement
    // would come into or leave the rows. `before` is what the index was made of before
    // the sync, which the shown entry numbers refer to.
    bool patch(const MovementIndex::Sources &before);
    // The same when movements came or went, so that the entries were renumbered.
    bool patchRenumbered(const MovementIndex::Sources &before);
    // The same when the sync only put new movements in front of the others.
    bool patchShifted();

    std::unique_ptr<MovementIndex> m_index;
    // The last update's arguments, applied again when an index lands.
    MovementIndex::Sources m_sources;
    std::optional<MovementFilter> m_filter;
    MovementSortOrder m_sortOrder;
    quint64 m_generation = 0; // an index built for an older generation is dropped
    // The movements changed since the index's last sync, as the callers named them;
    // unknown until the first sync and after any update that named none.
    QSet<QString> m_changedSinceSync;
    bool m_changesKnown = false;
    bool m_indexing = false;
    bool m_adopted = false; // m_index was made elsewhere: the next large update starts a worker from it

    std::optional<Pass> m_pass;
    quint64 m_passGeneration = 0;
    bool m_refreshPending = false; // an update came while a pass ran
    qsizetype m_workerThreshold = 50'000;

    // Counts the changes of the index's entries: lists made in another count name other entries.
    quint64 m_indexChanges = 0;
    quint64 m_resultIndexChanges = 0; // m_indexChanges when the lists shown were made
    // The lists without a search, kept while a search is typed over them: clearing the
    // search shows them again without a pass over every movement.
    struct Unsearched {
        MovementFilter filter;
        MovementSortOrder sortOrder;
        quint64 indexChanges = 0;
        std::unique_ptr<Result> result;
    };
    std::optional<Unsearched> m_unsearched;
    // Whether `filter` differs from `other` in its search alone.
    static bool differsInSearchAlone(const MovementFilter &filter, const MovementFilter &other);

    std::unique_ptr<Result> m_result;
    // Row lists that were shown, emptied: the next rows made on a worker are written into
    // them. One set, each list at most as long as the history.
    std::unique_ptr<Result> m_spareRows;
    quint64 m_revision = 0;
    size_t m_rowsRead = 0;
    std::optional<MovementFilter> m_resultFilter; // what m_result was made for
    MovementSortOrder m_resultSortOrder;
    std::optional<RowChanges> m_rowChanges;
    size_t m_numbersWritten = 0;
};

} // namespace zorvik
