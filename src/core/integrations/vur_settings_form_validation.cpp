/*
 * Explains why the token or account-name field cannot be saved. tokenIssue defers to
 * VurTokenValidator and only classifies a refusal: empty after trimming, then any byte that is not
 * an ASCII letter or digit, else wrong length. nameIssue checks the trimmed name in a fixed order,
 * so a long token-shaped name reports LooksLikeToken, not TooLong.
 */
#include "core/integrations/vur_settings_form_validation.h"

#include "core/bank/vur_token_validator.h"
#include "foundation/text_rules.h"

#include <algorithm>

namespace zorvik::VurSettingsFormValidation {

namespace {

constexpr int maxNameLength = 60;

bool isAsciiLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QString TokenIssue::message() const
{
    switch (kind) {
    case Kind::Empty:
        return QStringLiteral("Vlož token do tohoto zabezpečeného pole. Uložit půjde po zadání přesně 64 písmen "
                              "nebo číslic.");
    case Kind::InvalidCharacters:
        return QStringLiteral("Token smí obsahovat jen A–Z, a–z a číslice 0–9. Odstraň vnitřní mezery, uvozovky "
                              "nebo jiné znaky.");
    case Kind::WrongLength:
        return QStringLiteral("Token má ") + QString::number(count)
               + QStringLiteral(" znaků; potřebuješ přesně 64. Zkopíruj celý token bez vynechané nebo přidané "
                                "části.");
    }
    return {};
}

std::optional<TokenIssue> tokenIssue(const QString &text)
{
    // Any exception from validate counts as a refusal. A clean return gives none, so a token the
    // validator accepts never gets an issue.
    try {
        VurTokenValidator::validate(text);
        return std::nullopt;
    } catch (...) {
    }
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty())
        return TokenIssue{TokenIssue::Kind::Empty};
    // Judged on the UTF-8 bytes, so a letter with a diacritic or a digit of another
    // script is refused however it is composed.
    const QByteArray bytes = trimmed.toUtf8();
    if (!std::all_of(bytes.begin(), bytes.end(), isAsciiLetterOrDigit))
        return TokenIssue{TokenIssue::Kind::InvalidCharacters};
    // Text that gets here is nonempty ASCII letters and digits, so the refusal is reported as
    // length with the trimmed size: 63 characters give count 63.
    return TokenIssue{TokenIssue::Kind::WrongLength, int(trimmed.size())};
}

std::optional<NameIssue> nameIssue(const QString &name, bool isRenaming)
{
    const QString trimmed = trimmedText(name);
    if (containsTokenRun(trimmed))
        return NameIssue::LooksLikeToken;
    if (graphemeCount(trimmed) > maxNameLength)
        return NameIssue::TooLong;
    // An empty name passes when the account is not being renamed.
    if (isRenaming && trimmed.isEmpty())
        return NameIssue::Missing;
    return std::nullopt;
}

} // namespace zorvik::VurSettingsFormValidation
