#pragma once

#include <QString>
#include <optional>

// Account numbers and IBANs as the bank's texts carry them.
namespace zorvik::AccountText {

// The text without any Unicode white space.
QString withoutWhiteSpace(const QString &text);
// "••••" and the last four characters left after removing white space.
QString masked(const QString &text);
// Without white space and upper-cased when the text has an IBAN's shape (pattern and, for
// the countries known, length; check digits are not verified); nullopt for a token-shaped
// run or any other text.
std::optional<QString> normalizedIBAN(const QString &text);

} // namespace zorvik::AccountText
