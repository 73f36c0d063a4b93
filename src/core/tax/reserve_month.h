#pragma once

#include "foundation/instant.h"

#include <QList>
#include <QString>

namespace zorvik {

struct VurTransaction;

// One calendar month of the Prague calendar, identified by its first instant.
class ReserveMonth {
public:
    // The month that contains the instant.
    explicit ReserveMonth(Instant instant);

    Instant start() const { return m_start; }
    // The first instant of the next month: the month is [start, end).
    Instant end() const;
    // Month key "yyyy-MM", used wherever a month is stored or looked up.
    QString id() const;
    ReserveMonth shifted(int months) const;

    // How the movements handed to choices() lie: in any order, or newest first (as the
    // history store keeps them), which lets a whole month be stepped over at once.
    enum class Order { any, newestFirst };
    // What a month picker offers: the current month and the 23 before it, every month
    // with a movement, and the selected month; newest first, without repeats.
    static QList<ReserveMonth> choices(const QList<VurTransaction> &transactions, const ReserveMonth &selected,
                                       Instant now, Order order = Order::any);

    friend bool operator==(const ReserveMonth &a, const ReserveMonth &b) { return a.m_start == b.m_start; }

private:
    struct MonthStart {};
    // `start` is already a month's first instant.
    ReserveMonth(Instant start, MonthStart) : m_start(start) {}

    Instant m_start;
};

size_t qHash(const ReserveMonth &month, size_t seed = 0);

} // namespace zorvik
