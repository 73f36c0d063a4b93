#pragma once

#include "core/bank/vur_statement.h"
#include "foundation/prague_calendar.h"

#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <functional>

namespace zorvik::bench {

// The amount of movement i: 100.00 to 9 099.99 Kč, paid out unless it is an income.
inline Decimal movementAmount(int i, bool income = false)
{
    return *Decimal::parse(QStringLiteral("%1%2.%3")
                               .arg(income ? "" : "-")
                               .arg(100 + i % 9000)
                               .arg(i % 100, 2, 10, QLatin1Char('0')));
}

// The account every benchmark's statements belong to.
inline VurAccount account()
{
    VurAccount account;
    account.accountID = QStringLiteral("2100123456");
    account.bankID = QStringLiteral("2010");
    account.currency = QStringLiteral("CZK");
    account.closingBalance = *Decimal::parse(u"123456.78");
    return account;
}

// A statement of count payments to one merchant, a hundred a day from 1 January 2023;
// vary changes movement i after it is built.
inline VurStatement statement(int count, const std::function<void(VurTransaction &, int)> &vary = {})
{
    const Instant first = *PragueCalendar::dayStart(2023, 1, 1);
    VurStatement s;
    s.account = account();
    s.transactions.reserve(count);
    for (int i = 0; i < count; ++i) {
        VurTransaction t;
        t.id = QString::number(20000000000LL + i);
        t.date = PragueCalendar::addingDays(first, i / 100);
        t.amount = movementAmount(i);
        t.currency = QStringLiteral("CZK");
        t.counterpart = QStringLiteral("Hetzner Online GmbH");
        t.message = QStringLiteral("Platba číslo %1").arg(i);
        t.variableSymbol = QString::number(1000000 + i);
        if (vary)
            vary(t, i);
        s.transactions.append(t);
    }
    return s;
}

// Five counterparts, every seventh movement an income, every field the table stores filled in.
inline VurStatement fullStatement(int count)
{
    const QStringList names = {QStringLiteral("Hetzner Online GmbH"), QStringLiteral("Kavárna U Mostu"),
                               QStringLiteral("Google Ireland"), QStringLiteral("Klient s.r.o."),
                               QStringLiteral("Finanční úřad")};
    return statement(count, [&names](VurTransaction &t, int i) {
        t.amount = movementAmount(i, i % 7 == 0);
        t.counterpart = names.at(i % names.size());
        t.kind = QStringLiteral("Platba kartou");
        t.contraAccount = QStringLiteral("19-2000145399");
        t.contraBankCode = QStringLiteral("0800");
    });
}

// Movement i of the screens' benchmarks: nine counterparts, three currencies, every
// seventh an income, every thirteenth with a counter-account; no category.
inline VurTransaction screenMovement(int i)
{
    static const QStringList counterparts = {
        QStringLiteral("Albert Česká republika"), QStringLiteral("Kavárna U Mostu"), QStringLiteral("Lidl Praha"),
        QStringLiteral("Hetzner Online GmbH"),    QStringLiteral("Klient s.r.o."),   QStringLiteral("Finanční úřad"),
        QStringLiteral("Lékárna Dr. Max"),        QStringLiteral("Spotify AB"),      QStringLiteral("Rohlík.cz"),
    };
    static const QStringList currencies = {QStringLiteral("CZK"), QStringLiteral("CZK"), QStringLiteral("CZK"),
                                           QStringLiteral("EUR"), QStringLiteral("USD")};
    VurTransaction t;
    t.id = QString::number(20000000000LL + i);
    t.date = PragueCalendar::addingDays(*PragueCalendar::dayStart(2023, 1, 1), i / 100);
    t.amount = movementAmount(i, i % 7 == 0);
    t.currency = currencies.at(i % currencies.size());
    t.counterpart = counterparts.at(i % counterparts.size());
    t.message = QStringLiteral("Platba číslo %1").arg(i);
    t.variableSymbol = QString::number(1000000 + i);
    t.kind = QStringLiteral("Platba kartou");
    if (i % 13 == 0) {
        t.contraAccount = QStringLiteral("19-2000145399");
        t.contraBankCode = QStringLiteral("0800");
    }
    return t;
}

} // namespace zorvik::bench
