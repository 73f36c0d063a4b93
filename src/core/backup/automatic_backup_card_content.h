#pragma once

#include "core/backup/automatic_backup_settings.h"

#include <QString>
#include <optional>

namespace zorvik {

// What the automatic backup card shows and offers, from the model's state and the
// backup readiness. Dates are texts in this computer's time zone.
struct AutomaticBackupCardContent {
    static inline const QString description = QStringLiteral(
        "Zálohy všech místních účtů do zvolené složky, chráněné heslem. Zálohování běží při spuštěné aplikaci; po "
        "jejím otevření nebo probuzení počítače zkontroluje zmeškaný termín.");
    static inline const QString notConfiguredLine =
        QStringLiteral("Zatím nenastavené. Vyber složku a heslo pro obnovu.");
    static inline const QString noBackupYetLine = QStringLiteral("První automatická záloha zatím neproběhla.");
    static inline const QString progressLine = QStringLiteral("Šifruji a ukládám zálohu…");
    static inline const QString footnote = QStringLiteral(
        "Starší vlastní zálohy mažeme až po úspěšném uložení nové. Cizí a změněné soubory ponecháváme. Pro obnovu "
        "vyber šifrovaný soubor přes Obnovit ze zálohy.");

    struct Input {
        std::optional<AutomaticBackupSettings> settings;
        bool isRunning = false;
        std::optional<QString> errorMessage;
        // The backup service's readiness with no synchronisation running: the model's canRun.
        bool canBackUp = false;
    };

    bool configured = false;
    // The model's current sentence, else the stored last error. Only a stored or
    // configured card's error line carries the identifier.
    std::optional<QString> errorText;
    bool errorHasIdentifier = false;

    QString setupTitle;
    bool setupEnabled = false;
    // The run button exists only once configured.
    QString runTitle;
    bool runEnabled = false;
    bool showsProgress = false;

    // Only when configured.
    QString frequencyText;
    QString retentionText;
    QString documentsText;
    std::optional<QString> lastSuccessText;
    // "Další nejdříve: …" while switched on after a first success; the retry time never shows.
    std::optional<QString> nextDueLine;
    bool showsNoBackupYet = false;

    static AutomaticBackupCardContent make(const Input &input);
    // A run would get past its first step: not running, configured, switched on, ready.
    static bool canRunNow(const Input &input);

    friend bool operator==(const AutomaticBackupCardContent &, const AutomaticBackupCardContent &) = default;
};

// "Denně", "Týdně".
QString frequencyTitle(AutomaticBackupSettings::Frequency frequency);

// What the setup sheet needs besides the model.
struct AutomaticBackupSetupContent {
    static inline const QString title = QStringLiteral("Šifrované zálohování");
    static inline const QString help = QStringLiteral(
        "Použij alespoň 12 znaků. Heslo uložíme do Klíčenky tohoto počítače pro automatické zálohy. Uschovej si ho i "
        "pro obnovu na jiném počítači; bez něj zálohu neodemkneš. Nové heslo platí pro nové zálohy, starší stále "
        "vyžadují své původní heslo.");
    static inline const QString incompleteIssue = QStringLiteral("Vyber složku a zadej dvakrát stejné heslo.");

    // "Složka záloh: " and the folder's last path component, or "Nevybraná".
    static QString folderLine(const std::optional<QString> &folder);
    // Canonically equivalent passwords are equal; the rule is the codec's.
    static bool passwordsMatch(const QString &password, const QString &confirmation);
    static bool canSave(const std::optional<QString> &folder, const QString &password, const QString &confirmation);
};

} // namespace zorvik
