/*
 * Maps failures of the QR area to the Czech sentences the user sees. text rethrows a captured
 * exception and chooses by its type. Account and template errors give their own message, and
 * descriptor errors go through a per-kind table. Anything else, including a null pointer, falls
 * back to the writeFailed sentence. what gives short English texts for the template kinds.
 */
#include "core/qr/qr_payee_template_error.h"

#include "core/bank/vur_account_error.h"
#include "core/qr/spd_error.h"

namespace zorvik {
namespace {

QString spdErrorText(SPDError::Kind kind)
{
    switch (kind) {
    case SPDError::Kind::iban:
        return QStringLiteral("Zadej IBAN příjemce v základním formátu země + kontrolní číslice + účet.");
    case SPDError::Kind::bic:
        return QStringLiteral("BIC nech prázdný, nebo zadej 8 či 11 znaků.");
    case SPDError::Kind::amount:
        return QStringLiteral(
            "Zadej kladnou částku do 9 999 999,99, nejvýše se dvěma desetinnými místy; nebo ji nech prázdnou.");
    case SPDError::Kind::currency:
        return QStringLiteral("Zadej platný třímístný kód měny, například CZK.");
    case SPDError::Kind::symbol:
        return QStringLiteral("Symboly mohou obsahovat jen číslice, nejvýše 10.");
    case SPDError::Kind::date:
        return QStringLiteral("Vyber platné datum splatnosti.");
    case SPDError::Kind::invalidText:
        return QStringLiteral("Token do platebních údajů nepatří. Zkontroluj zadaný text.");
    }
    // Reached only for a kind value outside the listed enumerators, which then yields an empty
    // text.
    return {};
}

} // namespace

QString QRPayeeTemplateError::message() const
{
    switch (m_kind) {
    case Kind::nameRequired:
        return QStringLiteral("Pojmenuj si šablonu. Název použijeme i jako jméno příjemce v QR.");
    case Kind::invalidID:
        return QStringLiteral("Šablonu se nepodařilo najít. Obnov seznam a zkus to znovu.");
    case Kind::unreadable:
        return QStringLiteral("Šablony se nepodařilo načíst z tohoto počítače. Zkus Zorvik znovu otevřít.");
    case Kind::writeFailed:
        // writeFailed uses the same sentence as the fallback after the switch.
        break;
    }
    return QStringLiteral("Změnu šablon se nepodařilo uložit. Zkus to znovu.");
}

const char *QRPayeeTemplateError::what() const noexcept
{
    switch (m_kind) {
    case Kind::nameRequired:
        return "payee template name required";
    case Kind::invalidID:
        return "no such payee template";
    case Kind::unreadable:
        return "payee templates unreadable";
    case Kind::writeFailed:
        break;
    }
    return "payee template change not saved";
}

QString QRPayeeTemplateError::text(std::exception_ptr error)
{
    // A null exception_ptr cannot be rethrown, so it goes straight to the writeFailed sentence.
    if (error) {
        try {
            // For example, a captured SPDError of kind symbol comes back as the sentence about
            // digits, at most 10.
            std::rethrow_exception(error);
        } catch (const VurAccountError &accountError) {
            return accountError.message();
        } catch (const SPDError &descriptorError) {
            return spdErrorText(descriptorError.kind());
        } catch (const QRPayeeTemplateError &templateError) {
            return templateError.message();
        } catch (...) {
        }
    }
    return QRPayeeTemplateError(Kind::writeFailed).message();
}

} // namespace zorvik
