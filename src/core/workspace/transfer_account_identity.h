#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>

namespace zorvik {

// The one normal form of a bank account: "CZ:" + bank code (4) + prefix (6) + number (10)
// for Czech numbers and Czech IBANs, "IBAN:" + the IBAN for every other country.
class TransferAccountIdentity {
public:
    const QString &key() const { return m_key; }

    // A domestic number ("prefix-number/bank", prefix and bank optional) or any IBAN.
    static std::optional<TransferAccountIdentity> account(const std::optional<QString> &accountText,
                                                          const std::optional<QString> &bankCode);
    static std::optional<TransferAccountIdentity> iban(const QString &text);
    // Without white space and upper-cased; throws SPDError when the writer would refuse it.
    static QString normalizedIBAN(const QString &text);
    // "••••" and the last four characters left after removing white space.
    static QString masked(const QString &text);

    friend bool operator==(const TransferAccountIdentity &, const TransferAccountIdentity &) = default;

private:
    explicit TransferAccountIdentity(QString key) : m_key(std::move(key)) {}
    // Writes `digits` left-padded with "0" to `width` characters at `out`; false when
    // they are empty, too long or anything but ASCII digits.
    static bool padded(QStringView digits, int width, QChar *out);

    QString m_key;
};

inline size_t qHash(const TransferAccountIdentity &identity, size_t seed = 0)
{
    return qHash(identity.key(), seed);
}

} // namespace zorvik
