#pragma once

#include <QString>
#include <optional>

namespace zorvik::VurSettingsFormValidation {

// Why a typed token cannot be saved. The binding rule stays VurTokenValidator; this
// only explains a refusal.
struct TokenIssue {
    enum class Kind { Empty, InvalidCharacters, WrongLength };

    Kind kind = Kind::Empty;
    // The characters of the trimmed text, for WrongLength only.
    int count = 0;

    // The Czech sentence shown under the field.
    QString message() const;

    friend bool operator==(const TokenIssue &, const TokenIssue &) = default;
};

// Why a typed account name cannot be saved.
enum class NameIssue { Missing, TooLong, LooksLikeToken };

// None exactly when VurTokenValidator accepts the text.
std::optional<TokenIssue> tokenIssue(const QString &text);

// Judged on the trimmed name: a token-shaped run first, then more than 60 user-perceived
// characters, then emptiness, which only renaming refuses.
std::optional<NameIssue> nameIssue(const QString &name, bool isRenaming);

} // namespace zorvik::VurSettingsFormValidation
