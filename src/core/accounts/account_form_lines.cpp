/*
 * Turns the form validation's findings into the lines shown under the account editor's name and
 * token fields, and decides whether saving is allowed.
 */
#include "core/accounts/account_form_lines.h"

namespace zorvik::AccountFormLines {

using namespace VurSettingsFormValidation;

QString nameIssueText(NameIssue issue)
{
    switch (issue) {
    case NameIssue::Missing:
        return QStringLiteral("Při přejmenování vyplň název účtu.");
    case NameIssue::TooLong:
        return QStringLiteral("Název účtu je moc dlouhý. Zkrať ho nejvýše na 60 znaků; jinak Uložit zůstane vypnuté.");
    case NameIssue::LooksLikeToken:
        return QStringLiteral("Do názvu účtu token nepatří. Vlož ho jen do zabezpečeného pole pro token.");
    }
    // Any value outside the three listed cases gives an empty text.
    return {};
}

std::optional<AccountFormLine> labelLine(const QString &label, bool isRenaming)
{
    if (const auto issue = nameIssue(label, isRenaming))
        return AccountFormLine{nameIssueText(*issue), AccountFormLine::Tone::Warning};
    if (isRenaming)
        return std::nullopt;
    return AccountFormLine{defaultLabelHint, AccountFormLine::Tone::Secondary};
}

AccountFormLine tokenLine(const QString &token)
{
    const auto issue = tokenIssue(token);
    if (!issue)
        return {tokenFormatOk, AccountFormLine::Tone::Secondary};
    // The validator's own message is used in both tones: Secondary when the token field is empty,
    // Warning once something has been typed.
    return {issue->message(), token.isEmpty() ? AccountFormLine::Tone::Secondary : AccountFormLine::Tone::Warning};
}

bool editorIsValid(const QString &label, const QString &token, bool isRenaming)
{
    if (nameIssue(label, isRenaming))
        return false;
    // When renaming, the token plays no part in whether saving is allowed.
    return isRenaming || !tokenIssue(token);
}

} // namespace zorvik::AccountFormLines
