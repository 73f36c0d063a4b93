#pragma once

#include "core/qr/qr_payee_template_draft.h"

#include <QString>
#include <optional>

namespace zorvik {

// What the saved-templates card shows, decided from the active account and the list.
namespace QRPayeeTemplatesCardState {

enum class Body { noAccount, list, empty };

// Without an active account the card asks for one, whatever the list still holds.
Body body(bool hasActiveAccount, qsizetype templateCount);
// "Nová šablona" in the title row: an account and at least one template.
bool showsHeaderButton(bool hasActiveAccount, qsizetype templateCount);
// The card's own failure comes before the model's.
std::optional<QString> errorText(const std::optional<QString> &cardError, const std::optional<QString> &modelError);
// "•••• " and the last four characters of the stored IBAN (all of a shorter one).
QString maskedIBAN(const QString &iban);
// The amount as stored, a space and the currency; none without an amount.
std::optional<QString> amountText(const QRPayeeTemplateDraft &draft);

inline const QString title = QStringLiteral("Uložené šablony");
inline const QString note = QStringLiteral("Jen na tomto počítači · uložíš pouze údaje, které sám zadáš.");
inline const QString noAccount = QStringLiteral("Pro šablony si nejdřív vyber účet.");
inline const QString empty = QStringLiteral("Zatím nemáš žádnou šablonu.");
inline const QString deleteTitle = QStringLiteral("Smazat uloženou šablonu?");
inline const QString deleteMessage =
    QStringLiteral("Smažeš jen uloženou šablonu. Údaje už vyplněného QR zůstanou; žádná platba se neodesílá.");

} // namespace QRPayeeTemplatesCardState

} // namespace zorvik
