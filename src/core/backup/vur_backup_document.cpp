#include "core/backup/vur_backup_document.h"

namespace zorvik {

BackupAccountHistory VurBackupDocument::Account::history() const
{
    return {id, bankAccount, lastSuccessAt, coverage, transactions, categories, rules, reserves};
}

QList<BackupAccountHistory> VurBackupDocument::histories() const
{
    QList<BackupAccountHistory> out;
    out.reserve(accounts.size());
    for (const Account &account : accounts)
        out.append(account.history());
    return out;
}

} // namespace zorvik
