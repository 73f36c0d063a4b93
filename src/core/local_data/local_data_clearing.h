#pragma once

#include <QString>

namespace zorvik {

class AccountWorkspace;
class MovementNotesModel;
class QRPayeeTemplates;
class TransferExclusions;
class VurSyncService;

// Erases what the application keeps locally about the movements of every account, in
// five fixed steps. A failing step never stops the later ones: each adds its own
// sentence and the outcome names them all. Accounts, tokens and the user's own
// settings stay. Synchronous, main thread only.
class LocalDataClearing {
public:
    struct Outcome {
        QString message;
        bool failed = false;

        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    static inline const QString notesFailed = QStringLiteral("Poznámky a doklady se nepodařilo smazat. Zkus to znovu.");
    static inline const QString reviewMarksFailed = QStringLiteral(
        "Označení vyřešených kontrol se nepodařilo smazat. Původní nastavení zůstalo zachované.");
    static inline const QString qrTemplatesFailed = QStringLiteral("Šablony QR se nepodařilo smazat. Zkus to znovu.");
    static inline const QString transferListsFailed
        = QStringLiteral("Seznamy IBANů pro převody se nepodařilo smazat. Zkus to znovu.");
    static inline const QString historyFailed = QStringLiteral("Bankovní historii se nepodařilo smazat. Zkus to znovu.");
    static inline const QString historyUnavailable
        = QStringLiteral("Bankovní úložiště není dostupné; jeho smazání nemůžeme potvrdit.");
    static inline const QString succeeded
        = QStringLiteral("Historie, seznamy převodů i šablony QR jsou smazané. Tokeny v Klíčence zůstávají.");

    LocalDataClearing(VurSyncService &sync, QRPayeeTemplates &qrTemplates, TransferExclusions &transferExclusions,
                      AccountWorkspace &workspace, MovementNotesModel &notes);

    // No clearing while a synchronisation runs, nor when none of the three stores
    // that hold most of the data could be opened.
    static bool canStart(bool isSyncRunning, bool localStoreAvailable, bool hasTemplateStore, bool hasTransferStore);
    bool canStart() const;

    Outcome run();

private:
    bool clearNotes();
    bool clearReviewMarks();
    bool clearQRTemplates();
    bool clearTransferLists();

    VurSyncService &m_sync;
    QRPayeeTemplates &m_qrTemplates;
    TransferExclusions &m_transferExclusions;
    AccountWorkspace &m_workspace;
    MovementNotesModel &m_notes;
};

} // namespace zorvik
