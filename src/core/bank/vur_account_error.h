#pragma once

#include <QString>
#include <exception>

namespace zorvik {

// Failures of the account registry and of binding a bank account to a local account.
class VurAccountError : public std::exception {
public:
    enum class Kind {
        DuplicateToken,
        RegistryUnavailable,
        MissingAccount,
        InvalidLabel,
        DuplicateBankAccount,
        DifferentBankAccount,
        MigrationFailed,
    };

    // `holderLabel`: the label of the account that already holds the token.
    static VurAccountError duplicateToken(const QString &holderLabel)
    {
        return VurAccountError(Kind::DuplicateToken, holderLabel);
    }
    static VurAccountError registryUnavailable() { return VurAccountError(Kind::RegistryUnavailable); }
    static VurAccountError missingAccount() { return VurAccountError(Kind::MissingAccount); }
    static VurAccountError invalidLabel() { return VurAccountError(Kind::InvalidLabel); }
    static VurAccountError duplicateBankAccount() { return VurAccountError(Kind::DuplicateBankAccount); }
    static VurAccountError differentBankAccount() { return VurAccountError(Kind::DifferentBankAccount); }
    static VurAccountError migrationFailed() { return VurAccountError(Kind::MigrationFailed); }

    Kind kind() const { return m_kind; }
    // The holder's label of DuplicateToken, empty for the other kinds.
    const QString &label() const { return m_label; }

    // The one Czech sentence shown to the user.
    QString message() const;
    const char *what() const noexcept override;

    friend bool operator==(const VurAccountError &a, const VurAccountError &b)
    {
        return a.m_kind == b.m_kind && a.m_label == b.m_label;
    }

private:
    explicit VurAccountError(Kind kind, const QString &label = {}) : m_kind(kind), m_label(label) {}

    Kind m_kind;
    QString m_label;
};

} // namespace zorvik
