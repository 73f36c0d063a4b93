#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"
#include "core/history/backup_account_history.h"
#include "core/notes/movement_notes_backup.h"
#include "core/subscriptions/subscription_decision.h"
#include "core/subscriptions/subscription_details.h"
#include "core/tax/set_aside_basis.h"
#include "core/transfers/transfer_exclusion_entry.h"
#include "core/workspace/workspace_settings.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QByteArray>
#include <QByteArrayView>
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
    static inline const QString formatName = QStringLiteral("ZorvikBackup");
    static constexpr int currentVersion = 1;
    // Longest JSON text, in bytes, both ways.
    static constexpr qint64 maximumTextBytes = 104'857'600;
    // Largest sum of the attached documents' bytes.
    static constexpr qint64 maximumDocumentBytes = 52'428'800;

    // Per-account settings kept outside the history store.
    struct Preferences {
        SubscriptionDecisionMap decisions; // service id -> decision
        SubscriptionCadenceMap cadences;   // service id -> billing interval
        SubscriptionDetailsMap details;    // service id -> lifecycle, end date, note
        int taxPercent = 15;
        SetAsideBasis taxBasis = SetAsideBasis::netFlow;
        std::optional<WorkspaceSettings> workspace;

        JsonValue toJson() const;
        static std::optional<Preferences> fromJson(const JsonValue &json);

        friend bool operator==(const Preferences &, const Preferences &) = default;
    };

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
        Preferences preferences;
        QList<TransferExclusionEntry> transferAccounts;
        std::optional<MovementNotesBackup> notes; // absent when the account has no notes

        // The part the history store merges; the lists are shared, not copied.
        BackupAccountHistory history() const;

        // Absent optionals are left out; reading takes null as absent and ignores
        // unknown keys.
        JsonValue toJson() const;
        static std::optional<Account> fromJson(const JsonValue &json);

        friend bool operator==(const Account &, const Account &) = default;
    };

    QString format = formatName;
    int version = currentVersion;
    Instant createdAt = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    QList<Account> accounts;

    QList<BackupAccountHistory> histories() const;

    // Throws the first BackupError the document breaks; `now` bounds the end dates of
    // ended subscriptions.
    void validate(Instant now = Instant::fromDateTime(QDateTime::currentDateTimeUtc())) const;

    // Validated, then pretty JSON with sorted keys. Throws BackupError.
    QByteArray encoded() const;
    // Size first, then shape, then validate(). Throws BackupError; every failure that
    // is not one becomes invalidFile.
    static VurBackupDocument decode(QByteArrayView bytes);

    // The tree without validation; fromJson checks only the shape.
    JsonValue toJson() const;
    static std::optional<VurBackupDocument> fromJson(const JsonValue &json);

    friend bool operator==(const VurBackupDocument &, const VurBackupDocument &) = default;
};

} // namespace zorvik
