#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"
#include "core/history/backup_account_history.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// The one portable snapshot of all local accounts that every backup and restore passes
// through.
struct VurBackupDocument {
    // One local account of the backup.
    struct Account {
        QUuid id;
        QString label;
        Instant createdAt;
        std::optional<VurAccount> bankAccount; // absent until the account stored a statement
        std::optional<Instant> lastSuccessAt;
        std::optional<VurDateRange> coverage;
        QList<VurTransaction> transactions;
        QList<CategoryValue> categories;
        QList<RuleValue> rules;
        QMap<QString, Decimal> reserves; // month key "yyyy-MM" -> amount

        // The part the history store merges; the lists are shared, not copied.
        BackupAccountHistory history() const;

        friend bool operator==(const Account &, const Account &) = default;
    };

    QString format = QStringLiteral("ZorvikBackup");
    int version = 1;
    Instant createdAt = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    QList<Account> accounts;

    QList<BackupAccountHistory> histories() const;

    friend bool operator==(const VurBackupDocument &, const VurBackupDocument &) = default;
};

} // namespace zorvik
