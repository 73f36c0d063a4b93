#pragma once

#include "core/bank/vur_transaction.h"

#include <QList>
#include <functional>

namespace zorvik {

// Free places kept in front of a list of the store's own, for the movements of the next
// synchronisations: prepend() fills them without moving the list. Enough for several
// synchronisations, so that making room again falls to a worker.
inline constexpr qsizetype roomInFront = 4096;

// An empty list with space for `movements` behind `room` places: filled with append(),
// freeFront() then leaves those places free.
QList<VurTransaction> listWithRoom(qsizetype movements, qsizetype room = roomInFront);
void freeFront(QList<VurTransaction> &list, qsizetype room = roomInFront);

// `list` moved into a list with room in front again, for `needed` movements at least; no
// movement is copied. Qt's own growth would take half as much again as the history.
void regrow(QList<VurTransaction> &list, qsizetype &room, qsizetype needed = 0);

// The same made by copying, asking `goOn` between steps: a change waiting for the worker
// doing this stops it after one step. Stopped, `list` and `room` stay as they were and
// the answer is false. The list left behind is freed on a worker either way.
bool regrownUnlessStopped(QList<VurTransaction> &list, qsizetype &room, const std::function<bool()> &goOn,
                          qsizetype needed = 0);

} // namespace zorvik
