#pragma once

#include "core/integrations/settings_pane.h"

#include <QList>
#include <QString>

namespace zorvik {

// Every card or section a settings pane can hold. The areas that own them enter a way to
// build each one; a pane shows only those that are entered.
enum class SettingsCard {
    Account,
    TokenConnection,
    TransferAccounts,
    TaxSummary,
    Synchronization,
    AutomaticBackup,
    Backup,
    LocalData,
    Notifications,
    Calendar,
    Appearance,
    Keyboard,
    Ecosystem,
};

struct SettingsPaneCard {
    SettingsCard card;
    // Covered while privacy mode is on, with no way to dismiss the cover.
    bool masked = false;

    friend bool operator==(const SettingsPaneCard &, const SettingsPaneCard &) = default;
};

namespace SettingsPaneTable {

inline const QString unavailableText = QStringLiteral("Tato část nastavení zatím není k dispozici.");

// The pane's cards, top to bottom.
QList<SettingsPaneCard> cards(SettingsPane pane);

} // namespace SettingsPaneTable

} // namespace zorvik
