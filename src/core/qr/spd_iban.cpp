#include "core/qr/spd_iban.h"

#include "foundation/text_rules.h"

#include <QRegularExpression>
#include <unicode/uchar.h>

namespace zorvik {
namespace {

QString withoutWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t cp : text.toUcs4()) {
        if (!u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_WHITE_SPACE))
            out.append(QString::fromUcs4(&cp, 1));
    }
    return out;
}

int expectedLength(QStringView country)
{
    static const struct {
        const char *country;
        int length;
    } table[] = {{"CZ", 24}, {"SK", 24}, {"DE", 22}, {"AT", 20}, {"PL", 28}, {"GB", 22}};
    for (const auto &row : table) {
        if (country == QLatin1String(row.country))
            return row.length;
    }
    return 0;
}

} // namespace

QString spdNormalizedIBAN(const QString &iban)
{
    if (containsTokenRun(iban))
        throw SPDError(SPDError::Kind::invalidText);

    const QString normalized = withoutWhiteSpace(iban).toUpper();
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$"));
    if (!pattern.match(normalized).hasMatch())
        throw SPDError(SPDError::Kind::iban);

    const int length = expectedLength(QStringView(normalized).left(2));
    if (length != 0 && normalized.size() != length)
        throw SPDError(SPDError::Kind::iban);
    return normalized;
}

} // namespace zorvik
