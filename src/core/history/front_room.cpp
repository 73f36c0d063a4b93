#include "core/history/front_room.h"

#include "core/kit/spare_copy.h"

#include <algorithm>
#include <utility>

namespace zorvik {

QList<VurTransaction> listWithRoom(qsizetype movements, qsizetype room)
{
    QList<VurTransaction> list;
    list.reserve(movements + room);
    list.resize(room);
    return list;
}

void freeFront(QList<VurTransaction> &list, qsizetype room)
{
    // Removed from the front, the places stay free there.
    list.remove(0, room);
}

namespace {

// `list` replaced by `grown`, filled behind its `made` places; the old list is freed on a worker.
void takeGrown(QList<VurTransaction> &list, qsizetype &room, QList<VurTransaction> &&grown, qsizetype made)
{
    freeFront(grown, made);
    SpareCopy<QList<VurTransaction>>::discard(std::exchange(list, std::move(grown)));
    room = made;
}

} // namespace

void regrow(QList<VurTransaction> &list, qsizetype &room, qsizetype needed)
{
    const qsizetype made = std::max(roomInFront, needed);
    QList<VurTransaction> grown = listWithRoom(list.size(), made);
    for (VurTransaction &movement : list)
        grown.append(std::move(movement));
    takeGrown(list, room, std::move(grown), made);
}

bool regrownUnlessStopped(QList<VurTransaction> &list, qsizetype &room, const std::function<bool()> &goOn,
                          qsizetype needed)
{
    // Movements copied between two questions whether to go on. Moving would be quicker,
    // but stopped half way the moved ones would have to be moved back first.
    constexpr qsizetype step = 4096;
    const qsizetype made = std::max(roomInFront, needed);
    QList<VurTransaction> grown = listWithRoom(list.size(), made);
    const QList<VurTransaction> &from = list;
    for (qsizetype copied = 0; copied < from.size();) {
        if (!goOn()) {
            SpareCopy<QList<VurTransaction>>::discard(std::move(grown));
            return false;
        }
        for (const qsizetype end = std::min(from.size(), copied + step); copied < end; ++copied)
            grown.append(from.at(copied));
    }
    takeGrown(list, room, std::move(grown), made);
    return true;
}

} // namespace zorvik
