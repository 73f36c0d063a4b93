#pragma once

#include <QString>
#include <exception>

namespace zorvik {

// The one error of the per-account settings document and of the records it holds
// (budgets, saved filters, recurring expenses, payment links). It sits beside the
// shared record helpers rather than in the workspace, so the records of other
// areas can throw it without depending on the workspace.
class WorkspaceSettingsError : public std::exception {
public:
    enum class Kind {
        invalid,
        unavailable,
        invalidBudget,
        invalidName,
        invalidFilter,
        invalidExpense,
        invalidExpenseMatch,
        duplicate,
    };

    explicit WorkspaceSettingsError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    // The one Czech sentence shown to the user.
    QString message() const
    {
        switch (m_kind) {
        case Kind::invalidBudget:
            return QStringLiteral("Vyber výdajovou kategorii, měnu a kladný limit nejvýše 999 999 999 999.");
        case Kind::invalidName:
            return QStringLiteral("Napiš název do 60 znaků bez přihlašovacích údajů a řídicích znaků.");
        case Kind::invalidFilter:
            return QStringLiteral("Filtr není možné uložit. Zkontroluj data, částky a hledaný text; "
                                  "přihlašovací údaje sem nepatří.");
        case Kind::invalidExpense:
            return QStringLiteral("Zadej název do 80 znaků, měnu, platné datum a kladnou částku nejvýše 999 999 999 999.");
        case Kind::invalidExpenseMatch:
            return QStringLiteral("Propojení nelze uložit. Platba už může být použitá nebo se změnily údaje plánu. "
                                  "Zkontroluj obě položky.");
        case Kind::duplicate:
            return QStringLiteral("Takový rozpočet nebo název filtru už v aktivním účtu máš. Uprav existující položku.");
        case Kind::invalid:
        case Kind::unavailable:
            break;
        }
        return QStringLiteral("Místní nastavení rozpočtů, filtrů nebo kontroly není dostupné. "
                              "Původní uložené hodnoty jsme nenahradili.");
    }
    const char *what() const noexcept override { return "workspace settings error"; }

    friend bool operator==(const WorkspaceSettingsError &a, const WorkspaceSettingsError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace zorvik
