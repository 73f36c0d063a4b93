#pragma once

#include "core/accounts/local_vur_account.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// One account as the account settings list shows it.
struct AccountSettingsRow {
    QUuid id;
    QString label;
    // The short info, or "Čeká na první sync" before the first binding.
    QString info;
    // "Poslední sync d. M. yyyy H:mm" in Prague time, only after a success.
    std::optional<QString> lastSync;
    bool isActive = false;
    // The actions menu names the whole label, however the row cuts it.
    QString actionsAccessibleName;

    friend bool operator==(const AccountSettingsRow &, const AccountSettingsRow &) = default;
};

namespace AccountSettingsTexts {

inline const QString title = QStringLiteral("Účty");
inline const QString empty =
    QStringLiteral("Přidej si účet s tokenem pro čtení. Každý účet má vlastní historii a nastavení.");
inline const QString footnote =
    QStringLiteral("Tokeny máš jen v Klíčence. Účty se nesčítají; všude uvidíš jen ten aktivní.");
inline const QString removalMessage = QStringLiteral(
    "Volba níže smaže i pohyby, zůstatky, ruční odklady, kategorie, pravidla, seznam převodů a QR šablony tohoto "
    "účtu. Ostatní účty zůstanou. Bez této volby ponecháš data lokálně, skrytá pod původním ID.");
inline const QString eraseHistoryChoice = QStringLiteral("Smazat i lokální historii tohoto účtu");

// The rows in the given (registry) order; `active` is matched by id.
QList<AccountSettingsRow> rows(const QList<LocalVurAccount> &accounts, const std::optional<LocalVurAccount> &active);

// The removal dialog's title for the account it speaks of.
QString removalTitle(const std::optional<LocalVurAccount> &account);

} // namespace AccountSettingsTexts

} // namespace zorvik
