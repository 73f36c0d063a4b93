/*
 * Test builders for bank data: decimals parsed from Latin-1 text, Prague day starts, a CZK
 * account, a movement and a statement. Each builder fills only the fields the history tests
 * compare. Parse and calendar results are dereferenced unchecked, so every input must be valid.
 */
#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_statement.h"
#include "core/bank/vur_transaction.h"
#include "foundation/decimal.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <QString>

namespace zorvik::testdata {

inline Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

inline Instant day(int y, int m, int d)
{
    return *PragueCalendar::dayStart(y, m, d);
}

// Defaults give account 2100123456 at bank 2010 with closing balance 1000, so most tests share one
// account key.
inline VurAccount account(const QString &number = QStringLiteral("2100123456"), const char *balance = "1000")
{
    VurAccount a;
    a.accountID = number;
    a.bankID = QStringLiteral("2010");
    a.currency = QStringLiteral("CZK");
    a.closingBalance = dec(balance);
    return a;
}

// Movements default to 2 March 2026 with counterpart "Obchod"; the sign of amount makes the
// movement an expense or an income.
inline VurTransaction movement(const QString &id, const char *amount, Instant date = day(2026, 3, 2),
                               const QString &counterpart = QStringLiteral("Obchod"))
{
    VurTransaction t;
    t.id = id;
    t.date = date;
    t.amount = dec(amount);
    t.currency = QStringLiteral("CZK");
    t.counterpart = counterpart;
    return t;
}

inline VurStatement statement(const QList<VurTransaction> &transactions, const VurAccount &a = account(),
                              bool bookmark = false)
{
    VurStatement s;
    s.account = a;
    s.transactions = transactions;
    s.hasServerBookmark = bookmark;
    return s;
}

} // namespace zorvik::testdata
