#pragma once

#include <QString>
#include <exception>

namespace zorvik {

// The error of the per-account work views and review passes kept in the user defaults.
class PresentationPreferenceError : public std::exception {
public:
    enum class Kind { invalid, unavailable, invalidName, duplicate };

    explicit PresentationPreferenceError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    // The one Czech sentence the workspace shows for it.
    QString message() const
    {
        switch (m_kind) {
        case Kind::unavailable:
            return QStringLiteral("Aktivní účet se změnil nebo místní nastavení není dostupné. Nic jsme nepřepsali.");
        case Kind::invalidName:
            return QStringLiteral("Napiš název do 40 znaků bez přihlašovacích údajů a řídicích znaků.");
        case Kind::duplicate:
            return QStringLiteral("Použij jedinečný název. V jednom účtu můžeš mít nejvýše 12 vlastních pohledů.");
        case Kind::invalid:
            break;
        }
        return invalidMessage();
    }
    // Also the sentence of every other failure under these values (a filter that may
    // not be stored, an encoding failure).
    static QString invalidMessage()
    {
        return QStringLiteral("Uložený pohled nebo průchod nelze načíst. Původní data zůstala zachovaná.");
    }
    const char *what() const noexcept override { return "presentation preference error"; }

    friend bool operator==(const PresentationPreferenceError &a, const PresentationPreferenceError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

} // namespace zorvik
