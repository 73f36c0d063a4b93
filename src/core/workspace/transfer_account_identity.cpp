#include "core/workspace/transfer_account_identity.h"

#include "core/bank/account_text.h"
#include "core/qr/spd_iban.h"
#include "foundation/text_rules.h"

#include <QStringList>

namespace zorvik {

using AccountText::withoutWhiteSpace;

std::optional<QString> TransferAccountIdentity::padded(const QString &digits, int width)
{
    if (digits.isEmpty() || digits.size() > width)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return QString(width - digits.size(), QLatin1Char('0')) + digits;
}

QString TransferAccountIdentity::normalizedIBAN(const QString &text)
{
    return spdNormalizedIBAN(text);
}

std::optional<TransferAccountIdentity> TransferAccountIdentity::iban(const QString &text)
{
    const auto found = AccountText::normalizedIBAN(text);
    if (!found)
        return std::nullopt;
    const QString &normalized = *found;
    // A Czech IBAN's last twenty characters are bank code, prefix and number already.
    if (normalized.startsWith(QLatin1String("CZ")))
        return TransferAccountIdentity(QStringLiteral("CZ:") + normalized.mid(4));
    return TransferAccountIdentity(QStringLiteral("IBAN:") + normalized);
}

std::optional<TransferAccountIdentity> TransferAccountIdentity::account(const std::optional<QString> &accountText,
                                                                        const std::optional<QString> &bankCode)
{
    if (!accountText)
        return std::nullopt;
    if (containsTokenRun(*accountText))
        return std::nullopt;
    if (auto identity = iban(*accountText))
        return identity;

    const QStringList pieces = withoutWhiteSpace(*accountText).split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (pieces.size() > 2)
        return std::nullopt;

    const QString argument = bankCode ? trimmedText(*bankCode) : QString();
    QString candidate;
    if (pieces.size() == 2) {
        candidate = pieces.at(1);
    } else {
        if (!bankCode)
            return std::nullopt;
        candidate = argument;
    }
    const auto bank = padded(candidate, 4);
    if (!bank)
        return std::nullopt;
    if (pieces.size() == 2 && !argument.isEmpty()) {
        const auto fromArgument = padded(argument, 4);
        if (!fromArgument || *fromArgument != *bank)
            return std::nullopt;
    }

    const QStringList numberPieces = pieces.at(0).split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (numberPieces.size() > 2)
        return std::nullopt;
    const auto prefix = padded(numberPieces.size() == 2 ? numberPieces.at(0) : QStringLiteral("0"), 6);
    if (!prefix)
        return std::nullopt;
    const auto number = padded(numberPieces.last(), 10);
    if (!number)
        return std::nullopt;
    return TransferAccountIdentity(QStringLiteral("CZ:") + *bank + *prefix + *number);
}

QString TransferAccountIdentity::masked(const QString &text)
{
    return AccountText::masked(text);
}

} // namespace zorvik
