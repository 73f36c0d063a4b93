/*
 * Builds sample movements for the movement tests. Each one gets a fixed date, CZK as currency and
 * a counterpart name made from its id, and an optional callback can change it last. Other helpers
 * mark a movement as a transfer to the user's own account, spread it over category parts, supply a
 * three-entry category list and read back ids in order. Tests combine them, as in movement(id,
 * amount, toOwnAccount).
 */
#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/bank/movement_split.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/decimal.h"
#include "foundation/prague_calendar.h"

#include <QStringList>
#include <functional>

namespace zorvik::samples {

// Adds the hours and minutes as seconds to the start of the Prague calendar day, so 14:30 adds
// 52200 seconds. The day start is dereferenced, so the date must be one the calendar accepts.
inline Instant pragueTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return PragueCalendar::dayStart(year, month, day)->addingSeconds(hour * 3600.0 + minute * 60.0);
}

// The parse result is dereferenced without a check, so samples pass only valid decimal text such
// as "-250" or "2.50".
inline Decimal money(const char *text) { return *Decimal::parse(QString::fromLatin1(text)); }

// A CZK movement on 10 March 2025 with the given id and amount.
inline VurTransaction movement(const QString &id, const char *amount,
                               const std::function<void(VurTransaction &)> &change = {})
{
    VurTransaction m;
    m.id = id;
    m.date = pragueTime(2025, 3, 10);
    m.amount = money(amount);
    m.currency = QStringLiteral("CZK");
    m.counterpart = QStringLiteral("Obchod ") + id;
    // The callback runs last, so it can override any default above, including the date, or clear
    // the counterpart.
    if (change)
        change(m);
    return m;
}

// The user's own account 19-2000145399/0800, as an IBAN in the exclusion list.
inline const QString ownAccount = QStringLiteral("19-2000145399");
inline const QString ownBank = QStringLiteral("0800");
inline TransferExclusionSet ownAccounts()
{
    // The second argument is empty, so the set holds only this one IBAN.
    return TransferExclusionSet({QStringLiteral("CZ6508000000192000145399")}, std::nullopt);
}
inline void toOwnAccount(VurTransaction &m)
{
    m.contraAccount = ownAccount;
    m.contraBankCode = ownBank;
}

inline void splitOver(VurTransaction &m, const QList<std::pair<QString, const char *>> &parts)
{
    MovementSplit split;
    // The split keeps the movement's whole amount and currency beside the parts, and nothing here
    // checks that the parts add up to it.
    split.originalAmount = m.amount;
    split.currency = m.currency;
    for (const auto &[category, amount] : parts)
        split.parts.append({category, money(amount)});
    m.split = split;
}

inline QList<CategoryValue> categories()
{
    // Only rent has its fourth field true, and the browser test expects rent's name to carry an
    // archive suffix. The id "gone" used elsewhere matches none of these.
    return {CategoryValue{QStringLiteral("food"), QStringLiteral("Jídlo"), CategoryKind::expense, false, 0},
            CategoryValue{QStringLiteral("rent"), QStringLiteral("Nájem"), CategoryKind::expense, true, 1},
            CategoryValue{QStringLiteral("salary"), QStringLiteral("Mzda"), CategoryKind::income, false, 2}};
}

inline QStringList ids(const QList<VurTransaction> &movements)
{
    QStringList result;
    for (const auto &m : movements)
        result.append(m.id);
    return result;
}

} // namespace zorvik::samples
