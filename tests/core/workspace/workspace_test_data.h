/*
 * Test helpers build small, fixed workspace-settings records from a number, so the same number
 * always yields the same IDs and keys across tests. paymentMatch first fills an expense occurrence
 * and then copies its fields into the match, so the match and its planned fingerprint agree.
 * sampleSettings puts one record of each kind into a single settings value, and its match and
 * recurring expense share a number so that they refer to each other.
 */
#pragma once

#include "core/workspace/workspace_settings.h"
#include "foundation/prague_calendar.h"
#include "support/decimal_text.h"

#include <QUuid>

// Small valid records for the settings document's tests.
namespace zorvik::workspacetest {

using testdata::dec;
// Seconds may be fractional, as sampleSettings passes 1.7e9 + 0.25.
inline Instant unix(double seconds) { return Instant::fromUnixSeconds(seconds); }

// Distinct, stable UUIDs and 64-digit keys by number.
inline QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }
// Pads n in base 16 to 64 digits with zeros, so hexKey(255) is 62 zeros followed by ff; uuid above
// pads n in base 10 to the last 12-digit group, so uuid(4) ends in -000000000004.
inline QString hexKey(int n) { return QStringLiteral("%1").arg(n, 64, 16, QLatin1Char('0')); }

// The limit is given as text and parsed by dec, so callers can write values such as "4500.50".
inline CategoryBudget budget(int n, const QString &categoryID, const char *limit = "5000", const char *currency = "CZK")
{
    return {uuid(n), categoryID, QString::fromLatin1(currency), dec(limit)};
}

inline SavedMovementFilter savedFilter(int n, const QString &name)
{
    // dayStart returns an optional; dereferencing it here relies on the fixed date existing.
    return {uuid(n), name, MovementFilter(*PragueCalendar::dayStart(2025, 3, 15))};
}

inline RecurringExpense recurring(int n, const QString &title = QStringLiteral("Nájem"))
{
    RecurringExpense e;
    e.id = uuid(n);
    e.title = title;
    e.amount = dec("12500");
    e.currency = QStringLiteral("CZK");
    e.firstDue = *PragueCalendar::dayStart(2025, 1, 31);
    return e;
}

// A consistent link of the manual occurrence of expense `n` on 2025-03-05, paid by `transactionID`.
inline ExpensePaymentMatch paymentMatch(int n, const QString &transactionID)
{
    ExpenseForecast::Occurrence o;
    // With uuid(4) the id is manual:00000000-0000-4000-8000-000000000004|2025-03-05, and addMatch
    // later uses this same id as the map key.
    o.id = QStringLiteral("manual:%1|2025-03-05").arg(uuid(n).toString(QUuid::WithoutBraces).toUpper());
    o.title = QStringLiteral("Nájem");
    o.amount = dec("12500");
    o.currency = QStringLiteral("CZK");
    o.date = *PragueCalendar::dayStart(2025, 3, 5);
    ExpensePaymentMatch m;
    m.id = o.id;
    m.title = o.title;
    m.dueDate = o.date;
    m.expectedAmount = o.amount;
    m.currency = o.currency;
    m.transactionID = transactionID;
    // The fingerprint is taken from the fully filled occurrence, so it must come after every field
    // of o is set.
    m.plannedFingerprint = ExpensePaymentMatch::planFingerprint(o);
    // 64 copies of 'c' stand in for the paid transaction's fingerprint.
    m.transactionFingerprint = QString(64, u'c');
    // Confirmed 7200 seconds (two hours) after the due day's Prague midnight.
    m.confirmedAt = o.date.addingSeconds(7200);
    return m;
}

// Keyed by the match's own id, which is the occurrence id built in paymentMatch.
inline void addMatch(WorkspaceSettings &s, const ExpensePaymentMatch &m) { s.expenseMatches.insert(m.id, m); }

// One of everything.
inline WorkspaceSettings sampleSettings()
{
    WorkspaceSettings s;
    // Both budgets use category "food" but differ in currency, so the pair is told apart by its
    // UUID and currency.
    s.budgets = {budget(1, QStringLiteral("food"), "4500.50"), budget(2, QStringLiteral("food"), "200", "EUR")};
    s.filters = {savedFilter(3, QStringLiteral("Potraviny / drogerie"))};
    // The category is set after construction because savedFilter builds the filter from a start
    // day only.
    s.filters[0].filter.category = MovementFilter::Category::selected(QStringLiteral("food"));
    s.reviewed.insert(hexKey(1), unix(1.7e9 + 0.25));
    s.recurring = {recurring(4)};
    s.counterpartyAliases.insert(hexKey(2), QStringLiteral("Pronajímatel"));
    // Number 4 matches recurring(4), so this match's id names an occurrence of the sample's
    // recurring expense.
    addMatch(s, paymentMatch(4, QStringLiteral("9001")));
    return s;
}

} // namespace zorvik::workspacetest
