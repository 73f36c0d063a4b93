/*
 * Builds the bank movements, subscriptions, manual plans, forecast occurrences and stored links
 * that the reconciliation tests share, all in one account scope and in Prague time. The three
 * "Both" helpers run each reconciliation query twice: once on the plain transaction list and once
 * through an ExpenseReconciliationIndex built from the same data. They return the plain result
 * only when the two agree. Otherwise they return something no test expects, so the test's
 * comparison fails.
 */
#pragma once

// Movements, plans and links shared by the reconciliation tests.
#include <QTest>

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/forecast/expense_reconciliation.h"
#include "core/forecast/expense_reconciliation_index.h"
#include "core/forecast/recurring_expense.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/json/record_json.h"
#include "support/decimal_text.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"

// Registered so these types can be QTest data columns.
Q_DECLARE_METATYPE(zorvik::ExpenseReconciliation::Status)
Q_DECLARE_METATYPE(zorvik::ExpenseForecast::Occurrence)
Q_DECLARE_METATYPE(zorvik::ExpenseReconciliation::Matches)
Q_DECLARE_METATYPE(zorvik::ExpenseReconciliation::Aliases)

namespace zorvik::reconciliationtest {

using Occurrence = ExpenseReconciliation::Occurrence;
using Item = ExpenseReconciliation::Item;
using Status = ExpenseReconciliation::Status;
using Matches = ExpenseReconciliation::Matches;
using Aliases = ExpenseReconciliation::Aliases;

// The account scope passed to every reconciliation call and into the service IDs made by
// serviceOf.
inline const QString scope = QStringLiteral("acct-1");
// The plan ID planned() puts into its occurrence IDs unless told otherwise.
inline const QUuid rentID(QStringLiteral("11111111-2222-3333-4444-555555555555"));
inline const QUuid otherID(QStringLiteral("AAAAAAAA-2222-3333-4444-555555555555"));
// The only own account in exclusions(); ownTransfer uses this account's number and bank code as
// its contra account.
inline const QString ownIBAN = QStringLiteral("CZ43 0800 0000 1900 0012 3456"); // 19-123456/0800
// A fixed "now", so states and due days do not follow the clock.
inline const Instant now = pragueAt(QStringLiteral("2025-03-20 12:00"));

using testdata::dec;

// Builds a movement with a signed amount, negative for a payment, at a Prague local time; the
// builder converts to VurTransaction on return.
inline VurTransaction pay(const QString &id, const char *amount, const QString &at,
                   const QString &counterpart = QStringLiteral("Obchod"), const QString &currency = QStringLiteral("CZK"))
{
    return TransactionBuilder(id).amount(amount).date(pragueAt(at)).counterpart(counterpart).currency(currency);
}

inline VurTransaction vodafone(const QString &id, const QString &at, const char *amount = "-899")
{
    // Defaults to -899, the amount subscription() and service() use as 899 on the plan side.
    VurTransaction t = pay(id, amount, at, QStringLiteral("Vodafone Czech Republic a.s."));
    t.contraAccount = QStringLiteral("1234567890");
    t.contraBankCode = QStringLiteral("0300");
    return t;
}

// The fake bank's standing order for the flat.
inline VurTransaction rentPayment(const QString &id, const QString &at)
{
    // Fills the fields a standing order carries: contra account, variable symbol, kind and
    // message.
    VurTransaction t = pay(id, "-14200", at, QStringLiteral("Bytové družstvo Vltava"));
    t.contraAccount = QStringLiteral("2801234567");
    t.contraBankCode = QStringLiteral("0800");
    t.variableSymbol = QStringLiteral("1024");
    t.kind = QStringLiteral("Trvalý příkaz");
    t.message = QStringLiteral("Nájem a služby");
    return t;
}

inline VurTransaction ownTransfer(const QString &id, const char *amount, const QString &at)
{
    VurTransaction t = pay(id, amount, at, QStringLiteral("Spořicí účet"));
    t.contraAccount = QStringLiteral("19-123456");
    t.contraBankCode = QStringLiteral("0800");
    return t;
}

// Takes the movement by value and applies the change to that copy, so a fixture can be varied in
// one expression without touching the original.
inline VurTransaction with(VurTransaction t, void (*change)(VurTransaction &))
{
    change(t);
    return t;
}

inline TransferExclusionSet exclusions()
{
    // Only the own IBAN is listed; the second argument is left empty.
    return TransferExclusionSet({ownIBAN}, std::nullopt);
}

inline QString serviceOf(const VurTransaction &movement)
{
    // Computes the service ID the way the subscription detector does, so subscription entries and
    // service occurrences can be keyed to a given movement.
    return SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(movement), scope);
}

inline SubscriptionEntry subscription(const QString &id, const QString &lastCharge,
                               SubscriptionCadence cadence = SubscriptionCadence::Monthly, const char *amount = "899",
                               SubscriptionDecision decision = SubscriptionDecision::Confirmed,
                               SubscriptionDetails::Lifecycle lifecycle = SubscriptionDetails::Lifecycle::Active)
{
    SubscriptionEntry entry;
    entry.id = id;
    entry.title = QStringLiteral("Vodafone");
    // The amount must be valid decimal text, as the parse result is dereferenced.
    entry.lastAmount = *Decimal::parse(QString::fromLatin1(amount));
    entry.currency = QStringLiteral("CZK");
    entry.lastCharge = pragueAt(lastCharge);
    entry.decision = decision;
    entry.cadence = cadence;
    entry.details.lifecycle = lifecycle;
    return entry;
}

inline RecurringExpense expense(const QUuid &id, const QString &title, const QString &firstDue, const char *amount = "1250",
                         ExpenseFrequency frequency = ExpenseFrequency::monthly, bool enabled = true)
{
    RecurringExpense e;
    e.id = id;
    e.title = title;
    e.amount = dec(amount);
    e.currency = QStringLiteral("CZK");
    e.frequency = frequency;
    // firstDue is a Prague day key, taken as that day's midnight.
    e.firstDue = pragueDay(firstDue);
    e.isEnabled = enabled;
    return e;
}

inline Occurrence planned(const QString &day, const QString &title = QStringLiteral("Nájem byt"), const char *amount = "1250",
                   const QUuid &id = rentID)
{
    // The ID is "manual:", the UUID text, "|" and the day key; tests compare occurrences and links
    // by these IDs.
    return {QStringLiteral("manual:") + recordjson::uuidText(id) + u'|' + day, title, dec(amount), QStringLiteral("CZK"),
            pragueDay(day), Occurrence::Source::manual};
}

inline Occurrence service(const QString &serviceID, const QString &day, const char *amount = "899")
{
    // Same shape for subscriptions: "service:", the service ID, "|" and the day key.
    return {QStringLiteral("service:") + serviceID + u'|' + day, QStringLiteral("Vodafone"), dec(amount),
            QStringLiteral("CZK"), pragueDay(day), Occurrence::Source::subscription};
}

// A link as the workspace stores it.
inline ExpensePaymentMatch link(const Occurrence &occurrence, const VurTransaction &movement)
{
    // A fixed creation time keeps every link independent of the clock.
    return ExpensePaymentMatch::make(occurrence, movement, pragueAt(QStringLiteral("2025-03-01 09:00")));
}

inline Matches matchesOf(const QList<ExpensePaymentMatch> &links)
{
    Matches matches;
    // Keys each link by its own id.
    for (const ExpensePaymentMatch &l : links)
        matches.insert(l.id, l);
    return matches;
}

inline QStringList idsOf(const QList<VurTransaction> &movements)
{
    QStringList ids;
    for (const VurTransaction &m : movements)
        ids.append(m.id);
    return ids;
}

inline QStringList idsOf(const QList<Occurrence> &occurrences)
{
    QStringList ids;
    for (const Occurrence &o : occurrences)
        ids.append(o.id);
    return ids;
}

// Both ways of computing must agree; the plain one is what the rules say.
inline QList<Item> makeBoth(const QList<Occurrence> &occurrences, const QList<VurTransaction> &transactions,
                     const Matches &matches, const Aliases &aliases = {}, Instant at = now)
{
    // The plain path takes the raw transactions, scope, aliases and exclusions on every call.
    const QList<Item> plain =
        ExpenseReconciliation::make(occurrences, transactions, scope, matches, aliases, exclusions(), at);
    // The index is built from the same transactions, scope, exclusions and aliases, so only the
    // way of computing differs.
    const ExpenseReconciliationIndex index(transactions, scope, exclusions(), aliases);
    const QList<Item> indexed = ExpenseReconciliation::make(occurrences, index, matches, at);
    // A mismatch warns and yields an empty list, which fails any comparison except one against an
    // expected empty list.
    if (plain != indexed)
        qWarning("indexed items differ from the plain ones");
    return plain == indexed ? plain : QList<Item>();
}

inline QList<Occurrence> occurrencesBoth(const ReserveMonth &month, const QList<SubscriptionEntry> &subscriptions,
                                  const QList<RecurringExpense> &manual, const QList<VurTransaction> &transactions)
{
    const QList<Occurrence> plain =
        ExpenseReconciliation::occurrences(month, subscriptions, manual, transactions, scope, exclusions());
    // No aliases are passed, as the plain call takes none.
    const ExpenseReconciliationIndex index(transactions, scope, exclusions(), {});
    const QList<Occurrence> indexed = ExpenseReconciliation::occurrences(month, subscriptions, manual, index);
    // On a mismatch this returns one service occurrence with an empty service ID on 1900-01-01,
    // which no test expects.
    return plain == indexed ? plain : QList<Occurrence>{service(QString(), QStringLiteral("1900-01-01"))};
}

inline QList<VurTransaction> candidatesBoth(const Occurrence &occurrence, const QList<VurTransaction> &transactions,
                                     const Matches &matches, const Aliases &aliases, const QString &search,
                                     const QString &adoptedID = {})
{
    const QList<VurTransaction> plain = ExpenseReconciliation::candidates(occurrence, transactions, matches, aliases,
                                                                          exclusions(), search, now, adoptedID);
    const ExpenseReconciliationIndex index(transactions, scope, exclusions(), aliases);
    const QList<VurTransaction> indexed =
        ExpenseReconciliation::candidates(occurrence, index, matches, search, now, adoptedID);
    // On a mismatch this returns a single zero movement with ID "differs" dated 1900-01-01.
    return plain == indexed ? plain : QList<VurTransaction>{pay(QStringLiteral("differs"), "0", "1900-01-01")};
}

} // namespace zorvik::reconciliationtest
