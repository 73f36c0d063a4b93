#pragma once

#include "core/backup/backup_restore_plan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <exception>
#include <optional>

namespace zorvik {

// What the restore review shows of a plan: the backup's date and, per account, its title,
// the counts of what the backup carries and the differing items. Counts are plain
// integers; dates are texts in this computer's time zone.
struct BackupRestoreReviewContent {
    static inline const QString title = QStringLiteral("Náhled obnovy");
    static inline const QString explanation = QStringLiteral(
        "Účty se sloučí podle bankovní identity. Chybějící položky přidáme, místní položky mimo zálohu zachováme. "
        "Nově přidané účty bude potřeba připojit tokenem.");
    static inline const QString policyLabel = QStringLiteral("Při rozdílu");
    static inline const QString policyNote = QStringLiteral(
        "Volba platí pro uložené pohyby, kategorie, pravidla, odklady, názvy účtů i nastavení. Kategorie stejného "
        "druhu a názvu spojíme. Tokeny a Kalendář se nemění.");
    static inline const QString syncWarning = QStringLiteral("Obnovu můžeš spustit po dokončení synchronizace.");
    static inline const QString restoreTitle = QStringLiteral("Sloučit a obnovit");
    // Differing items listed before the rest is summed up in one line.
    static constexpr int listedConflicts = 20;

    // One account of the backup as its row shows it.
    struct Account {
        QUuid sourceID;
        QString title;
        QString movementsLine;
        std::optional<QString> notesLine; // only with notes in the backup
        QString recordsLine;
        QString subscriptionsLine;
        QStringList workspaceLines; // budgets, recurring costs, expense links; none without a workspace
        std::optional<QString> conflictsTitle; // none without differing items
        QStringList conflictLines;             // the first ones, then "A dalších N."

        friend bool operator==(const Account &, const Account &) = default;
    };

    QString createdLine;
    // Why this backup cannot be restored at all; none when it can.
    std::optional<QString> refusal;
    // Plan order; a match whose account the document lacks is left out.
    QList<Account> accounts;

    static BackupRestoreReviewContent make(const BackupRestorePlan &plan);
    // The sentence of a failed restore: a BackupError's own, any other error's the
    // sentence of a rolled-back merge.
    static QString failureSentence(const std::exception_ptr &error);

    friend bool operator==(const BackupRestoreReviewContent &, const BackupRestoreReviewContent &) = default;
};

} // namespace zorvik
