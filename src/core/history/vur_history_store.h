#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_statement.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"
#include "core/categories/sorting_rule_matcher.h"
#include "core/history/history_database.h"
#include "core/history/stored_vur_history.h"
#include "core/history/vur_history_error.h"

#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

// The one local store of bank history ("VurHistory"): movements, account snapshots and
// synchronisation records of every bank account, categories and sorting rules of every
// local account, and manual tax reserves. Main thread only; every change goes through
// write(), one SQLite transaction that lands whole or not at all.
class VurHistoryStore {
public:
    // Which records the store works on. Unscoped (the state after opening) shows every
    // record; once an account is activated the store shows only that account's records.
    struct Selection {
        bool usesAccountScopes = false;
        std::optional<QString> accountScope;       // upper-case UUID text of the local account
        std::optional<QString> selectedAccountKey; // bank account bound to that scope, when known
        friend bool operator==(const Selection &, const Selection &) = default;
    };

    // The file "VurHistory.sqlite" in the application's data folder, unless a file is
    // given; in memory only when asked and no file is given. Throws HistoryStorageError
    // when the file cannot be opened or holds another schema, and the seeding errors when
    // legacy seeding was asked for and fails.
    explicit VurHistoryStore(bool inMemory = false, const QString &filePath = {}, bool seedLegacyCategories = false);
    ~VurHistoryStore();
    VurHistoryStore(const VurHistoryStore &) = delete;
    VurHistoryStore &operator=(const VurHistoryStore &) = delete;

    static QString defaultFilePath();

    // The current account's history. Throws VurHistoryError::unreadable or
    // HistoryStorageError; never writes.
    StoredVurHistory read();

    // Stores a downloaded statement and returns the history as read() gives it afterwards.
    StoredVurHistory upsert(const VurStatement &statement, Instant at,
                            const std::optional<VurDateRange> &requestedRange);

    // Marks the bank's last-download marker untrusted for every record of the scope.
    void invalidateBookmarks();

    // Lower-case hexadecimal SHA-256 of the account's identity.
    static QString accountKey(const VurAccount &account);

    // Copies with every token-shaped run of the bank's texts replaced; a movement also
    // loses any categorisation it carried.
    static VurAccount sanitize(const VurAccount &account);
    static VurTransaction sanitize(const VurTransaction &transaction);

    // Gives an unsplit record the category of the first matching rule (or none). A record
    // that cannot be read back stays as it is. Call inside write().
    static void classify(BankTransaction &record, const QList<RuleValue> &rules,
                         const QList<CategoryValue> &categories);
    // The same with the lists prepared once, for operations that classify many records.
    static void classify(BankTransaction &record, const SortingRuleMatcher &matcher);

    // Runs the body as one transaction. CategorizationError and ManualReserveError pass
    // unchanged; every other failure rolls back and becomes VurHistoryError::writeFailed.
    // A write inside a write joins the outer transaction.
    void write(const std::function<void()> &body);

    // Inserts the default categories that the current scope lacks (matched by id).
    void seedCategories();
    // The current scope's categories by position, and its readable rules by priority and id.
    QList<CategoryValue> categoryValues();
    QList<RuleValue> ruleValues();
    // Month key -> amount; throws unreadable for an amount that is not a non-negative number.
    QMap<QString, Decimal> reserveValues(const QString &accountKey);

    const Selection &selection() const { return m_selection; }
    void setSelection(const Selection &selection) { m_selection = selection; }
    // Whether a record of this scope is visible under the current selection.
    bool passesScope(const std::optional<QString> &recordScope) const;

    HistoryDatabase &database() { return *m_database; }

private:
    std::unique_ptr<HistoryDatabase> m_database;
    Selection m_selection;
};

// Orders movement ids with digit runs compared by value, so "10" comes after "9".
int compareNumericText(const QString &a, const QString &b);

} // namespace zorvik
