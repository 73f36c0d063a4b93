#pragma once

#include "core/accounts/local_vur_account.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

class DashboardNavigation;
class VurAccountsModel;

// One entry of the picker's list; no id stands for "no account chosen".
struct AccountPickerEntry {
    std::optional<QUuid> id;
    QString text;

    friend bool operator==(const AccountPickerEntry &, const AccountPickerEntry &) = default;
};

// What the account picker shows: its closed face, what assistive tools read as its value,
// and the entries of the opened list with the chosen one.
struct AccountPickerPresentation {
    static inline const QString accessibilityLabel = QStringLiteral("Aktivní Vur účet");
    static inline const QString manageTitle = QStringLiteral("Spravovat účty…");

    QString title;
    QString subtitle;
    QString accessibilityValue;
    // "Vyber účet" heads the list only while no account is active.
    QList<AccountPickerEntry> entries;
    std::optional<QUuid> selection;

    // `accounts` in the registry's order; empty without a registry.
    static AccountPickerPresentation make(const QList<LocalVurAccount> &accounts,
                                          const std::optional<LocalVurAccount> &active, bool privacy);

    friend bool operator==(const AccountPickerPresentation &, const AccountPickerPresentation &) = default;
};

namespace AccountPicking {

// Choosing an entry: nothing for "Vyber účet" or the active account; any other account is
// selected through the navigation's transition guard, which may hold or drop the switch.
void choose(VurAccountsModel &accounts, DashboardNavigation *navigation, const std::optional<QUuid> &chosen);

// "Spravovat účty…": the accounts pane of the settings, through the same guard.
void manageAccounts(DashboardNavigation &navigation);

} // namespace AccountPicking

} // namespace zorvik
