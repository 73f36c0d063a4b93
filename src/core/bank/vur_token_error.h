#pragma once

#include <QString>
#include <QtGlobal>
#include <exception>

namespace zorvik {

// Failures of token handling and of the keychain items that hold tokens.
class VurTokenError : public std::exception {
public:
    enum class Kind { Keychain, InvalidFormat, UnreadableData };

    // The status the keychain reports when the application may not use it at all.
    static constexpr qint32 noAccessStatus = -34018;

    static VurTokenError keychain(qint32 status) { return VurTokenError(Kind::Keychain, status); }
    static VurTokenError invalidFormat() { return VurTokenError(Kind::InvalidFormat, 0); }
    static VurTokenError unreadableData() { return VurTokenError(Kind::UnreadableData, 0); }

    Kind kind() const { return m_kind; }
    // The keychain status of a Keychain error, 0 for the other kinds.
    qint32 status() const { return m_status; }

    // The one Czech sentence shown to the user.
    QString message() const;
    const char *what() const noexcept override;

    friend bool operator==(const VurTokenError &a, const VurTokenError &b)
    {
        return a.m_kind == b.m_kind && a.m_status == b.m_status;
    }

private:
    VurTokenError(Kind kind, qint32 status) : m_kind(kind), m_status(status) {}

    Kind m_kind;
    qint32 m_status;
};

} // namespace zorvik
