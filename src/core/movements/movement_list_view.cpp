/*
 * Reads the movement browser's lists in place. Each position of a view goes through the browser's
 * list for the view's order, plus the list base, to an entry of the browser's index. Every
 * accessor goes through entryAt, so a stale or out-of-range position gives -1 and then an empty
 * movement, an empty row or no fields. The two derived views differ only in the order they read
 * and in what an element is; their toList and ids copy the elements one at a time.
 */
#include "core/movements/movement_list_view.h"

#include "core/movements/movement_browser.h"

#include <algorithm>

namespace zorvik {

namespace {

// A single default-constructed movement, returned by reference for a position that holds no entry,
// so callers always get a valid reference.
const VurTransaction &noMovement()
{
    static const VurTransaction none;
    return none;
}

} // namespace

qsizetype MovementListView::size() const
{
    // The view's length is the length of the browser's list for its order; with no browser it is
    // 0.
    return m_browser ? qsizetype(m_browser->listEntries(m_order).size()) : 0;
}

int MovementListView::entryAt(qsizetype position) const
{
    // size() is read again here, so the position is checked against the lists as they are at this
    // moment.
    if (!m_browser || position < 0 || position >= size())
        return -1;
    // The list stores entry numbers relative to listBase(); e.g. a stored 3 with base 10 names
    // index entry 13.
    const int number = m_browser->listEntries(m_order)[size_t(position)] + m_browser->listBase();
    // Cast to size_t, a negative sum becomes huge and fails the bound, so one comparison rejects
    // both negative numbers and entries past the end of the index.
    return size_t(number) < m_browser->m_index->entries().size() ? number : -1;
}

const VurTransaction &MovementListView::movement(qsizetype position) const
{
    const int number = entryAt(position);
    return number < 0 ? noMovement() : m_browser->m_index->movement(size_t(number));
}

const QList<MovementSearchQuery::Field> &MovementListView::searchFields(qsizetype position) const
{
    static const QList<MovementSearchQuery::Field> none;
    if (entryAt(position) < 0)
        return none;
    // entryAt has already checked the position, so the field mask stored at the same position can
    // be read and turned into a field list.
    return MovementBrowser::fieldList(m_browser->listFields(m_order)[size_t(position)]);
}

MovementTableRow MovementListView::row(qsizetype position) const
{
    const int number = entryAt(position);
    if (number < 0)
        return MovementTableRow();
    // The row is built with the position's search fields, so it carries where the search found the
    // movement.
    return m_browser->m_index->row(size_t(number), searchFields(position));
}

bool MovementListView::anySearchMatch() const
{
    if (!m_browser)
        return false;
    // Rows made without search text match nothing: asked after every change, this need
    // not read a field of each row.
    if (const std::optional<MovementFilter> &made = m_browser->m_resultFilter;
        made && MovementSearchQuery(made->searchText).terms().isEmpty())
        return false;
    // Otherwise a nonzero field mask at any position means that position was found in at least one
    // field.
    const std::span<const int> fields = m_browser->listFields(m_order);
    return std::any_of(fields.begin(), fields.end(), [](int mask) { return mask != 0; });
}

QList<VurTransaction> MovementTransactionsView::toList() const
{
    QList<VurTransaction> list;
    list.reserve(size());
    for (const VurTransaction &movement : *this)
        list.append(movement);
    return list;
}

bool operator==(const MovementTransactionsView &view, const QList<VurTransaction> &list)
{
    // Sizes are compared first because std::equal walks only list's range and would accept a
    // longer view whose start matches.
    return view.size() == list.size() && std::equal(list.begin(), list.end(), view.begin());
}

QList<MovementTableRow> MovementRowsView::toList() const
{
    QList<MovementTableRow> list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(row(i));
    return list;
}

QStringList MovementRowsView::ids() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(id(i));
    return list;
}

} // namespace zorvik
