#pragma once

#include "core/kit/worker_made.h"
#include "core/movement_screen/movement_index_inputs.h"
#include "core/movements/movement_index.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace zorvik {

// Keeps the movement index while no movements screen holds it, so that opening the screen
// starts from an index of the whole history instead of building every entry then. From the
// first read on it follows the history on a worker; a screen takes it when it opens and
// gives it back when it closes. Main thread only.
class MovementIndexShelf : public QObject {
    Q_OBJECT

public:
    explicit MovementIndexShelf(const MovementIndexInputs &inputs, QObject *parent = nullptr);
    ~MovementIndexShelf() override;

    // The kept index for a screen that opens; none while a worker brings it up to date (the
    // screen then builds its own) or while another screen holds it.
    std::unique_ptr<MovementIndex> take();
    // The index of a screen that closes: kept, and followed from now on.
    void put(std::unique_ptr<MovementIndex> index);
    // The index of an account being left, put aside while the service keeps its movements:
    // switching back then starts from it instead of indexing every movement again.
    void park(std::unique_ptr<MovementIndex> index);
    // The index put aside for these very movements, if any.
    std::unique_ptr<MovementIndex> takeParked(const QList<VurTransaction> &movements);

    // The hashes of the notes and aliases last handed to an index, shared by the shelf and
    // every screen that opens, so that each does not make them again.
    MovementIndexInputs::Memo &indexSourcesMemo() { return m_memo; }

    // Whether a worker is bringing the index up to date.
    bool isFollowing() const { return m_index.isMaking(); }
    // The kept index, for tests.
    const MovementIndex *kept() const
    {
        const std::unique_ptr<MovementIndex> *kept = m_index.ifMade();
        return kept ? kept->get() : nullptr;
    }

private:
    // Brings the kept index up to the published inputs.
    void follow();
    static void bringUpToDate(MovementIndex &index, const MovementIndex::Sources &sources, const QSet<QString> *changed);
    static void discard(std::unique_ptr<MovementIndex> index);
    // Lets go of the indexes put aside for movements neither shown nor kept any more.
    void pruneParked();
    // Puts the index aside while its movements are kept, else lets it go.
    void parkIfKept(std::unique_ptr<MovementIndex> index);

    MovementIndexInputs m_inputs;
    // Landed from the worker, it is followed again: the inputs may have changed meanwhile.
    WorkerMade<std::unique_ptr<MovementIndex>> m_index{this, [this] { follow(); }};
    MovementIndexInputs::Memo m_memo;
    std::vector<std::unique_ptr<MovementIndex>> m_parked;
    // The transactions revision the kept index holds, when known.
    std::optional<quint64> m_revision;
    int m_lent = 0; // screens holding an index taken from here
};

} // namespace zorvik
