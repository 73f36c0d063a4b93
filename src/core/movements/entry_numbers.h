#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zorvik::entryNumbers {

// Room for `more` numbers beside those `list` holds. Growing by the exact amount would
// copy the whole list on every sync that adds a few; growing twofold would keep a
// spare list's worth for the life of the list. A sixty-fourth lets many syncs pass
// between copies and holds little.
template <typename Number>
void makeRoom(std::vector<Number> &list, size_t more)
{
    const size_t needed = list.size() + more;
    if (needed > list.capacity())
        list.reserve(needed + list.size() / 64);
}

// Puts `values[j]` in front of the number at `places[j]` of `list` as it was; `places`
// ascending, equal places keep the values' order. Each number of `list` moves at most
// once, in blocks; none is rewritten. Call makeRoom first to keep the list unchanged on
// a failure.
template <typename Number>
void insertAt(std::vector<Number> &list, const std::vector<size_t> &places, const std::vector<Number> &values)
{
    if (values.empty())
        return;
    makeRoom(list, values.size());
    size_t end = list.size();
    list.resize(list.size() + values.size());
    for (size_t j = values.size(); j-- > 0;) {
        std::move_backward(list.begin() + std::ptrdiff_t(places[j]), list.begin() + std::ptrdiff_t(end),
                           list.begin() + std::ptrdiff_t(end + j + 1));
        list[places[j] + j] = values[j];
        end = places[j];
    }
}

// Lists that take numbers in front keep unused places there, so that numbers coming in
// front move none of the others: `room` places before the first number held. When the
// room runs out the list is laid anew with this many for `count` new ones: as many again
// and a sixty-fourth of the `live` numbers more, so that many syncs pass between copies.
inline size_t roomFor(size_t count, size_t live) { return 2 * count + live / 64; }

// `list`'s numbers after its first `room` places, laid anew behind `made` unused places.
template <typename Number>
std::vector<Number> withRoom(const std::vector<Number> &list, size_t room, size_t made)
{
    std::vector<Number> grown;
    grown.reserve(made + list.size() - room);
    grown.resize(made);
    grown.insert(grown.end(), list.begin() + std::ptrdiff_t(room), list.end());
    return grown;
}

// Puts `values` into the last places of `list`'s room in front, which must hold them;
// `room` is then what is left.
template <typename Number>
void prependInRoom(std::vector<Number> &list, size_t &room, const std::vector<Number> &values)
{
    room -= values.size();
    std::copy(values.begin(), values.end(), list.begin() + std::ptrdiff_t(room));
}

} // namespace zorvik::entryNumbers
