#pragma once

#include "core/bank/vur_transaction.h"
#include "core/movements/movement_table_row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <iterator>
#include <type_traits>

namespace zorvik {

class MovementBrowser;

// One of the movement browser's lists, read in place: each position is an entry of the
// browser's index, so nothing is copied and the view always reads the browser's latest
// lists, for as long as the browser lives. The browser changes them inside `update()`,
// `sort()` and when an index lands; read a view only after it has emitted its signals
// (never from inside a change), and keep a `toList()` instead where the old lists are
// needed afterwards. A position the lists no longer hold reads as an empty movement
// rather than failing.
class MovementListView {
public:
    enum class Order {
        input,   // the movements that passed, in the order they were given
        display, // the rows in display order
    };

    MovementListView() = default;
    MovementListView(const MovementBrowser *browser, Order order) : m_browser(browser), m_order(order) {}

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    const VurTransaction &movement(qsizetype position) const;
    const QString &id(qsizetype position) const { return movement(position).id; }
    // The position's table row, made now: it holds its own copy of the movement.
    MovementTableRow row(qsizetype position) const;
    // The fields where the search found the position's movement.
    const QList<MovementSearchQuery::Field> &searchFields(qsizetype position) const;
    // Whether any position was found by search text.
    bool anySearchMatch() const;

protected:
    // The index entry at `position`; -1 when the lists hold no such position.
    int entryAt(qsizetype position) const;

    template <typename View, typename Value>
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::remove_cvref_t<Value>;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Value;

        Iterator(const View *view, qsizetype position) : m_view(view), m_position(position) {}
        Value operator*() const { return (*m_view)[m_position]; }
        Iterator &operator++() { return ++m_position, *this; }
        Iterator operator++(int) { Iterator was = *this; ++m_position; return was; }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.m_position == b.m_position; }

    private:
        const View *m_view;
        qsizetype m_position;
    };

private:
    const MovementBrowser *m_browser = nullptr;
    Order m_order = Order::input;
};

// The movements that passed, in input order; each element is the index's own movement.
class MovementTransactionsView : public MovementListView {
public:
    MovementTransactionsView() = default;
    explicit MovementTransactionsView(const MovementBrowser *browser) : MovementListView(browser, Order::input) {}

    const VurTransaction &operator[](qsizetype position) const { return movement(position); }
    const VurTransaction &at(qsizetype position) const { return movement(position); }
    const VurTransaction &first() const { return movement(0); }

    using const_iterator = Iterator<MovementTransactionsView, const VurTransaction &>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    QList<VurTransaction> toList() const;
    friend bool operator==(const MovementTransactionsView &view, const QList<VurTransaction> &list);
};

// The rows in display order; each element is a row made when it is read.
class MovementRowsView : public MovementListView {
public:
    MovementRowsView() = default;
    explicit MovementRowsView(const MovementBrowser *browser) : MovementListView(browser, Order::display) {}

    MovementTableRow operator[](qsizetype position) const { return row(position); }
    MovementTableRow at(qsizetype position) const { return row(position); }
    MovementTableRow first() const { return row(0); }

    using const_iterator = Iterator<MovementRowsView, MovementTableRow>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    QList<MovementTableRow> toList() const;
    QStringList ids() const;
};

} // namespace zorvik
