// Rows of the history file of any type and content: reading the history gives a history
// or a refusal, never a crash, the same way for the current account and for a backup.
#include "core/history/vur_history_store.h"
#include "fuzz_input.h"
#include "fuzz_sql_rows.h"

#include <QCoreApplication>
#include <QUuid>

namespace {

// The schema's columns in its order, rowid left to SQLite.
const QHash<QString, QStringList> historyColumns{
    {QStringLiteral("AccountSnapshot"),
     {QStringLiteral("accountKey"), QStringLiteral("accountID"), QStringLiteral("bankID"), QStringLiteral("currency"),
      QStringLiteral("closingBalanceText"), QStringLiteral("fetchedAt"), QStringLiteral("periodEnd")}},
    {QStringLiteral("BankTransaction"),
     {QStringLiteral("storageKey"), QStringLiteral("accountKey"), QStringLiteral("vurID"), QStringLiteral("date"),
      QStringLiteral("amountText"), QStringLiteral("currency"), QStringLiteral("contraName"),
      QStringLiteral("userMessage"), QStringLiteral("variableSymbol"), QStringLiteral("type"),
      QStringLiteral("updatedAt"), QStringLiteral("categoryHint"), QStringLiteral("categoryID"),
      QStringLiteral("isManualCategory"), QStringLiteral("matchedRuleID"), QStringLiteral("contraAccount"),
      QStringLiteral("contraBankCode"), QStringLiteral("splitData")}},
    {QStringLiteral("SyncMeta"),
     {QStringLiteral("accountKey"), QStringLiteral("accountScope"), QStringLiteral("lastSuccessAt"),
      QStringLiteral("bookmarkUsable"), QStringLiteral("revision"), QStringLiteral("isActive"),
      QStringLiteral("coverageStart"), QStringLiteral("coverageEnd")}},
    {QStringLiteral("VurCategory"),
     {QStringLiteral("id"), QStringLiteral("accountScope"), QStringLiteral("name"), QStringLiteral("kindRaw"),
      QStringLiteral("isArchived"), QStringLiteral("position")}},
    {QStringLiteral("SortingRule"),
     {QStringLiteral("id"), QStringLiteral("accountScope"), QStringLiteral("fieldRaw"), QStringLiteral("pattern"),
      QStringLiteral("signRaw"), QStringLiteral("categoryID"), QStringLiteral("priority"),
      QStringLiteral("isEnabled")}},
    {QStringLiteral("TaxReserveEntry"),
     {QStringLiteral("id"), QStringLiteral("accountKey"), QStringLiteral("monthID"), QStringLiteral("amountText")}},
};

template <typename Read>
void refusedOrRead(Read read)
{
    try {
        (void)read();
    } catch (const std::exception &) { // the store's refusal of an unreadable record
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt SQL loads its SQLite driver only with an application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zorvik::VurHistoryStore store(true);
    zorvik::fuzz::insertRows(QSqlDatabase::database(store.database().connectionName()),
                             zorvik::fuzz::bytes(data, size), historyColumns);
    refusedOrRead([&] { return store.read(); });
    refusedOrRead([&] { return store.readAccount(); });
    for (const zorvik::BankTransaction &movement : store.database().allTransactions())
        refusedOrRead([&] { return movement.value(); });
    // A backup reads every local account the file names.
    for (const zorvik::SyncMeta &meta : store.database().allSyncMetas()) {
        const QUuid scope(meta.accountScope.value_or(QString()));
        if (!scope.isNull())
            refusedOrRead([&] { return store.backupHistory(scope, meta.accountKey); });
    }
    return 0;
}
