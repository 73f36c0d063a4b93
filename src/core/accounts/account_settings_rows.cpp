/*
 * Builds the account settings list rows from the given accounts, in their given order, and the
 * removal dialog's title. Both functions read only the LocalVurAccount values passed in.
 */
#include "core/accounts/account_settings_rows.h"

#include "foundation/reminder_dates.h"

namespace zorvik::AccountSettingsTexts {

QList<AccountSettingsRow> rows(const QList<LocalVurAccount> &accounts, const std::optional<LocalVurAccount> &active)
{
    QList<AccountSettingsRow> result;
    result.reserve(accounts.size());
    for (const LocalVurAccount &account : accounts) {
        AccountSettingsRow row;
        row.id = account.id;
        row.label = account.label;
        row.info = account.shortInfo();
        // An account that never synced gets no lastSync, so its row shows no date.
        if (account.lastSuccessAt)
            row.lastSync = QStringLiteral("Poslední sync ")
                           + ReminderDates::text(*account.lastSuccessAt, QStringLiteral("d. M. yyyy H:mm"));
        // An empty active matches no row.
        row.isActive = active && active->id == account.id;
        row.actionsAccessibleName = QStringLiteral("Akce účtu ") + account.label;
        result.append(row);
    }
    return result;
}

QString removalTitle(const std::optional<LocalVurAccount> &account)
{
    // Without an account, the title falls back to the default label text.
    return QStringLiteral("Odebrat účet „") + (account ? account->label : QStringLiteral("Vur účet"))
           + QStringLiteral("“? Token se smaže z Klíčenky.");
}

} // namespace zorvik::AccountSettingsTexts
