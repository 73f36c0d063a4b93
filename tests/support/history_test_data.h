/*
 * Builders and probes shared by history-store tests. It provides two fixed account scopes with
 * owners parsed from them, Prague day instants, and default accounts, movements, statements and
 * merchant rules. It also offers a raw rule insert, a row-by-row copy of every store table that
 * can be compared with ==, and outcome(), which runs a call and turns whatever store or
 * categorisation error it throws into a short name, so a test can compare strings.
 */
#pragma once

#include "core/bank/movement_split_error.h"
#include "core/bank/vur_account.h"
#include "core/bank/vur_statement.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/categorization_error.h"
#include "core/categories/category_batch.h"
#include "core/categories/rule_value.h"
#include "core/history/sorting_rule.h"
#include "core/history/vur_category.h"
#include "core/history/vur_history_error.h"
#include "core/history/vur_history_store.h"
#include "core/tax/manual_reserve_input.h"
#include "core/tax/tax_reserve_entry.h"
#include "foundation/decimal.h"
#include "foundation/prague_calendar.h"
#include "support/decimal_text.h"
#include "support/transaction_builder.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik::testdata {

// Two local accounts, and the scope texts the store keeps for them.
inline const QString scopeA = QStringLiteral("6F1C2A34-0000-4000-8000-00000000000A");
inline const QString scopeB = QStringLiteral("6F1C2A34-0000-4000-8000-00000000000B");
// The owners are parsed from the scope texts themselves, so ownerA and scopeA name the same
// account.
inline const QUuid ownerA(scopeA);
inline const QUuid ownerB(scopeB);

inline Instant day(int y, int m, int d)
{
    // The optional is dereferenced without a check, so callers must pass a date that dayStart
    // accepts.
    return *PragueCalendar::dayStart(y, m, d);
}

inline VurAccount account(const QString &number = QStringLiteral("2100123456"), const char *balance = "1000")
{
    VurAccount a;
    a.accountID = number;
    a.bankID = QStringLiteral("2010");
    a.currency = QStringLiteral("CZK");
    // The balance is given as decimal text and parsed by dec, so a test writes "1000" rather than
    // building a Decimal.
    a.closingBalance = dec(balance);
    return a;
}

inline VurTransaction movement(const QString &id, const char *amount, Instant date = day(2026, 3, 2),
                               const QString &counterpart = QStringLiteral("Obchod"))
{
    // The builder is returned as a VurTransaction by conversion, with the given id, amount, date
    // and counterpart set.
    return TransactionBuilder(id).date(date).amount(amount).counterpart(counterpart);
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

inline RuleValue rule(const QString &id, const QString &pattern = QStringLiteral("obchod"),
                      const QString &categoryID = QStringLiteral("expense-ads"), int priority = 0,
                      RuleAmountSign sign = RuleAmountSign::any)
{
    RuleValue r;
    r.id = id;
    // Every rule built here matches on the merchant field; only the pattern, sign, category and
    // priority vary.
    r.field = RuleField::merchant;
    r.pattern = pattern;
    r.sign = sign;
    r.categoryID = categoryID;
    r.priority = priority;
    return r;
}

// Stores the rule as it is, past the checks saveRule makes.
inline void addRule(VurHistoryStore &store, const RuleValue &value, const std::optional<QString> &scope = std::nullopt)
{
    store.write([&] {
        SortingRule record(value, scope);
        store.database().insert(record);
    });
}

// Everything the store holds, row by row, for before/after comparisons.
struct Contents {
    QList<BankTransaction> movements;
    QList<AccountSnapshot> snapshots;
    QList<SyncMeta> metas;
    QList<VurCategory> categories;
    QList<SortingRule> rules;
    QList<TaxReserveEntry> reserves;
    friend bool operator==(const Contents &, const Contents &) = default;
};

inline Contents contents(VurHistoryStore &store)
{
    HistoryDatabase &db = store.database();
    // Positional initialisation, so the order of these calls must follow the member order of
    // Contents.
    return {db.allTransactions(), db.allSnapshots(), db.allSyncMetas(),
            db.allCategories(), db.allRules(),      db.allReserves()};
}

// The error kind a call throws, or "ok".
template <typename Body>
QString outcome(Body body)
{
    try {
        body();
    } catch (const CategorizationError &e) {
        // Each names array is indexed by int(kind), so it must list the names in the order the
        // error's kinds are declared; a new kind needs its name added here.
        static const char *const names[] = {"invalidName", "duplicateName", "invalidRule",
                                            "unavailableCategory", "missingTransaction", "splitProtected"};
        return QString::fromLatin1(names[int(e.kind())]);
    } catch (const MovementSplitError &e) {
        static const char *const names[] = {"invalid", "category", "stale", "transfer"};
        return QString::fromLatin1(names[int(e.kind())]);
    } catch (const CategoryBatchError &e) {
        static const char *const names[] = {"missingRows", "invalidCategory", "stale", "unavailable", "splitProtected"};
        return QString::fromLatin1(names[int(e.kind())]);
    } catch (const ManualReserveError &) {
        // Every ManualReserveError maps to the same name, whatever it carries.
        return QStringLiteral("invalidAmount");
    } catch (const VurHistoryError &e) {
        // Any store error other than unreadable is reported as writeFailed.
        return e.kind() == VurHistoryError::Kind::unreadable ? QStringLiteral("unreadable") : QStringLiteral("writeFailed");
    }
    // Exceptions of other types are not caught and reach the test.
    return QStringLiteral("ok");
}

} // namespace zorvik::testdata
