/*
 * Builds what the account picker shows from the account list, the active account and the privacy
 * flag, and carries out a choice made in it. make() fills the title, subtitle and accessibility
 * value for one of three cases: no active account, privacy on, or a named account. Under privacy
 * the list entries are numbered instead of named. choose() ignores choices that change nothing and
 * runs the switch through the navigation's guard when there is one.
 */
#include "core/accounts/account_picker_presentation.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/shell/dashboard_navigation.h"

#include <QPointer>

namespace zorvik {

namespace {

const QString privateText = QStringLiteral("Soukromé údaje skryté");

// A label of the user's own on a bound account needs the short info beside it; a default
// label already ends with it.
bool showsShortInfoBesideLabel(const LocalVurAccount &account)
{
    return !account.usesDefaultLabel && account.vurAccountID.has_value();
}

QString fullText(const LocalVurAccount &account)
{
    return showsShortInfoBesideLabel(account) ? account.label + QStringLiteral(" · ") + account.shortInfo()
                                              : account.label;
}

} // namespace

AccountPickerPresentation AccountPickerPresentation::make(const QList<LocalVurAccount> &accounts,
                                                          const std::optional<LocalVurAccount> &active, bool privacy)
{
    AccountPickerPresentation result;
    if (!active) {
        result.title = QStringLiteral("Připojit Vur účet");
        result.subtitle = QStringLiteral("Začni přidáním účtu");
        result.accessibilityValue = QStringLiteral("Žádný účet");
    } else if (privacy) {
        result.title = QStringLiteral("Vybraný účet");
        result.subtitle = privateText;
    } else {
        result.title = active->label;
        result.subtitle = active->shortInfo();
        result.accessibilityValue = fullText(*active);
    }
    // Privacy overrides the accessibility value in every case, including the case with no active
    // account.
    if (privacy)
        result.accessibilityValue = privateText;

    if (!active)
        result.entries.append({std::nullopt, QStringLiteral("Vyber účet")});
    for (int i = 0; i < accounts.size(); ++i) {
        const LocalVurAccount &account = accounts.at(i);
        result.entries.append(
            {account.id, privacy ? QStringLiteral("Účet ") + QString::number(i + 1) : fullText(account)});
    }
    if (active)
        result.selection = active->id;
    return result;
}

namespace AccountPicking {

void choose(VurAccountsModel &accounts, DashboardNavigation *navigation, const std::optional<QUuid> &chosen)
{
    if (!chosen)
        return;
    // Without a registry there is no active account, so any chosen id goes on to be selected.
    const auto active = accounts.registry() ? accounts.registry()->active() : std::nullopt;
    if (active && active->id == *chosen)
        return;
    // The guard may run the selection later; the QPointer turns it into a no-op if the model has
    // been destroyed by then, and the id is captured by value.
    auto select = [model = QPointer(&accounts), id = *chosen] {
        if (model)
            model->select(id);
    };
    if (navigation)
        navigation->runGuarded(std::move(select));
    else
        select();
}

void manageAccounts(DashboardNavigation &navigation)
{
    navigation.showSettings(SettingsPane::Accounts);
}

} // namespace AccountPicking

} // namespace zorvik
