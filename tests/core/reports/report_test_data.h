/*
 * Shared fixtures for the report tests: one scope string, an IBAN the tests treat as the user's
 * own, a fixed category list, and builders for movements and subscription entries. Every movement
 * gets the counterpart "Obchod <id>", so two movements share a title only when a test copies one
 * over. serviceOf keys its entry the way SubscriptionDetector keys the given payment.
 */
#pragma once

// What the report tests share: a fixed "now", a few categories and movement makers.
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "support/decimal_text.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"

namespace zorvik::reporttest {

inline const QString scope = QStringLiteral("scope-1");
// The tests pass this to TransferExclusionSet, so movements made by toOwnAccount count as
// transfers rather than income or expense.
inline const QString ownIBAN = QStringLiteral("CZ6508000000192000145399");

inline CategoryValue category(const QString &id, const QString &name, CategoryKind kind, bool archived = false)
{
    CategoryValue c;
    c.id = id;
    c.name = name;
    c.kind = kind;
    c.isArchived = archived;
    return c;
}

inline QList<CategoryValue> categories()
{
    // Four expense ids, one of them archived, and one income id; the tests refer to these ids
    // directly.
    return {category("food", "Jídlo", CategoryKind::expense), category("home", "Bydlení", CategoryKind::expense),
            category("fun", "Zábava", CategoryKind::expense), category("old", "Staré", CategoryKind::expense, true),
            category("salary", "Mzda", CategoryKind::income)};
}

inline VurTransaction movement(const QString &id, const char *amount, const QString &day,
                               const QString &currency = QStringLiteral("CZK"))
{
    return TransactionBuilder(id).amount(amount).currency(currency).date(pragueDay(day)).counterpart(
        QStringLiteral("Obchod ") + id);
}

inline VurTransaction toOwnAccount(const QString &id, const char *amount, const QString &day)
{
    VurTransaction t = movement(id, amount, day);
    t.contraAccount = ownIBAN;
    return t;
}

// An entry of the service that `payment` pays.
inline SubscriptionEntry serviceOf(const VurTransaction &payment, SubscriptionDecision decision,
                                   const QString &title = QStringLiteral("Služba"))
{
    SubscriptionEntry e;
    // Derived from the payment through the detector's key and the shared scope, so it matches that
    // payment's service in reports made with the same scope.
    e.id = SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(payment), scope);
    e.title = title;
    e.currency = payment.currency;
    // Kept positive even for an outgoing payment.
    e.lastAmount = payment.amount.abs();
    e.decision = decision;
    return e;
}

inline QStringList ids(const QList<VurTransaction> &movements)
{
    QStringList out;
    for (const VurTransaction &t : movements)
        out.append(t.id);
    return out;
}

using testdata::dec;

} // namespace zorvik::reporttest
