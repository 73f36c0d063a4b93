#pragma once

#include "core/accounts/sync_status_text.h"

#include <QString>
#include <optional>

namespace zorvik {

// The label and the enabled state of a button that starts a synchronisation.
struct SyncButtonState {
    QString label;
    bool enabled = false;

    friend bool operator==(const SyncButtonState &, const SyncButtonState &) = default;
};

// What the synchronisation controls show at one tick.
namespace SyncControlTexts {

// The synchronise button: running, then the countdown, then ready. Disabled without a
// token or a store, while running and while counting down.
SyncButtonState control(const SyncStatusSnapshot &sync, Instant now);
// Depends on the token alone.
QString controlHelp(bool hasToken);
// A start is allowed: a token and a store, nothing running and no wait left.
bool canStart(const SyncStatusSnapshot &sync, Instant now);

inline const QString cancelTitle = QStringLiteral("Zrušit synchronizaci");
inline const QString cancelHelp = QStringLiteral("Zrušit probíhající synchronizaci");
inline const QString quickActionsTitle = QStringLiteral("Rychlé akce");
inline const QString quickActionsHelp = QStringLiteral("Rychlé akce · Ctrl+K");

} // namespace SyncControlTexts

// The compact status line and its popover.
namespace SyncStatusLineTexts {

enum class Icon { Busy, Clock, Info };
// The colour follows the state alone: an expired wait still warns until the state changes.
enum class Tone { Warning, Expense, Secondary };

// Wait, then running, then failure, then the last success, then the token.
QString compactLabel(const SyncStatusSnapshot &sync, Instant now);
Icon icon(const SyncStatusSnapshot &sync);
Tone tone(const VurSyncState &state);
QString help(const QString &compactLabel);
QString accessibleName(const QString &compactLabel);

inline const QString popoverTitle = QStringLiteral("Synchronizace a data");
// "Poslední úspěšné načtení: …" when there was one.
std::optional<QString> lastSuccessLine(const SyncStatusSnapshot &sync);
// Stored data shown while offline are no error; said only when there are stored data.
bool showsOfflineNote(const SyncStatusSnapshot &sync);
inline const QString offlineNote = QStringLiteral(
    "Uložená data můžeš prohlížet i bez nového načtení. Tento stav sám o sobě neznamená chybu připojení.");
inline const QString dataOrigin = QStringLiteral(
    "Zůstatek a pohyby z Vur zůstávají jen na tvém počítači. Součty za období vycházejí z uložené historie; ta "
    "nemusí být úplná. Ukázková data mají štítek Ukázka. Kurzy jsou z ČNB.");
inline const QString setTokenTitle = QStringLiteral("Nastavit token");

} // namespace SyncStatusLineTexts

// The history import sheet.
namespace HistoryImportTexts {

inline const QString openTitle = QStringLiteral("Načíst starší historii…");
inline const QString title = QStringLiteral("Načíst starší historii");
inline const QString subtitle = QStringLiteral("Starší platby pomohou rozpoznat předplatná a doplnit přehledy.");
inline const QString reassurance = QStringLiteral(
    "Existující pohyby se nezdvojí a ruční kategorie zůstanou zachované. Mezi dotazy dodržujeme odstup Vur; větší "
    "historie může chvíli trvat.");
inline const QString tokenHint = QStringLiteral("Pro načtení historie přidej token aktivního účtu v Nastavení.");
inline const QString openSettingsTitle = QStringLiteral("Otevřít nastavení");
inline const QString cancelTitle = QStringLiteral("Zrušit načítání");
inline const QString closeTitle = QStringLiteral("Zavřít");
inline const QString periodLabel = QStringLiteral("Období");
inline const QString fromLabel = QStringLiteral("Od");
inline const QString toLabel = QStringLiteral("Do");

// The running import's progress: a wait of at least a second, else what runs.
QString progressText(const SyncStatusSnapshot &sync, Instant now);
SyncButtonState startButton(const SyncStatusSnapshot &sync, Instant now);
} // namespace HistoryImportTexts

} // namespace zorvik
