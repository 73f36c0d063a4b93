#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/movements/movement_filter.h"
#include "core/tax/reserve_month.h"
#include "core/workspace/budget_progress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace zorvik {

class AccountWorkspace;

// The colour a budget figure is drawn in, by status.
enum class BudgetTone { income, warning, expense };

BudgetTone budgetTone(BudgetProgress::Status status);

struct BudgetBadge {
    QString title;
    QString symbol;
    BudgetTone tone = BudgetTone::income;
    friend bool operator==(const BudgetBadge &, const BudgetBadge &) = default;
};

// What the meter of one budget shows, all in the budget's own currency.
struct BudgetMeterFigures {
    BudgetTone tone = BudgetTone::income;
    QString spent;
    QString limit;     // "z " and the limit
    QString remainder; // "Zbývá …" or "Překročeno o …"
    BudgetBadge badge;
    double gauge = 0;        // 0…1
    QString accessibleValue; // the unclamped percentage and " %"

    static BudgetMeterFigures of(const BudgetProgress &progress);
};

namespace BudgetTexts {
inline const QString subtitle = QStringLiteral("Měsíční limity výdajových kategorií");
inline const QString explanation = QStringLiteral(
    "Měsíční limity výdajových kategorií · stejné nastavené limity platí i při prohlížení starších měsíců. "
    "Upozornění uvidíš tady a v Přehledu při 80 % a 100 %. Měny se nepřepočítávají, vlastní převody se "
    "nezapočítávají.");
inline const QString monthPickerLabel = QStringLiteral("Měsíc rozpočtu");
inline const QString addTitle = QStringLiteral("Přidat rozpočet");
inline const QString noAccountTitle = QStringLiteral("Načti si pohyby");
inline const QString noAccountMessage = QStringLiteral("Vyber účet a načti jeho historii.");
inline const QString firstTitle = QStringLiteral("První měsíční limit");
inline const QString firstText =
    QStringLiteral("Vyber výdajovou kategorii a částku, kterou za ni chceš měsíčně utratit.");
inline const QString noCategoryText =
    QStringLiteral("Nejdřív načti účet nebo přidej výdajovou kategorii v sekci Kategorie.");
inline const QString missingCategory = QStringLiteral("Nedostupná kategorie");
inline const QString archivedSuffix = QStringLiteral(" (archiv)");
inline const QString coverageNote =
    QStringLiteral("Neúplná nebo nedoložená historie měsíce. Skutečné čerpání může být vyšší.");
inline const QString movementsTitle = QStringLiteral("Zobrazit pohyby");
inline const QString editTitle = QStringLiteral("Upravit limit");
inline const QString deleteTitle = QStringLiteral("Smazat");
inline const QString gaugeLabel = QStringLiteral("Čerpání měsíčního limitu");
inline const QString deleteQuestion = QStringLiteral("Smazat tento měsíční limit?");
inline const QString deleteAction = QStringLiteral("Smazat rozpočet");
inline const QString deleteMessage = QStringLiteral("Uložené pohyby a kategorie zůstanou zachované.");
inline const QString reached80 = QStringLiteral("Dosaženo 80 %");
inline const QString reached100 = QStringLiteral("Dosaženo 100 %");
inline const QString overLimit = QStringLiteral("Limit překročen");

inline const QString editorTitle = QStringLiteral("Měsíční rozpočet");
inline const QString editorCategory = QStringLiteral("Výdajová kategorie");
inline const QString editorCurrency = QStringLiteral("Měna");
inline const QString editorLimit = QStringLiteral("Měsíční limit");
inline const QString editorLimitPrompt = QStringLiteral("Například 5 000,00");
inline const QString editorNote =
    QStringLiteral("Limit se obnovuje každý kalendářní měsíc. Platí pro tuto kategorii a měnu v aktivním účtu.");
inline const QString editorCancel = QStringLiteral("Zrušit");
inline const QString editorSave = QStringLiteral("Uložit limit");

inline const QString overviewTitlePrefix = QStringLiteral("Rozpočty · ");
inline const QString overviewNoneReached = QStringLiteral("Žádný dostupný rozpočet zatím nedosáhl 80 % limitu.");
inline const QString overviewCoverageNote = QStringLiteral("Čerpání vychází z neúplné nebo nedoložené historie.");
inline const QString overviewOpen = QStringLiteral("Otevřít rozpočty");
} // namespace BudgetTexts

// The month as "březen 2026".
QString budgetMonthTitle(const ReserveMonth &month);

// The picker's months: the choices of a reserve month without any month after now's.
QList<ReserveMonth> budgetMonthChoices(const QList<VurTransaction> &transactions, const ReserveMonth &selected,
                                       Instant now);
// The same from the reserve month's choices made already.
QList<ReserveMonth> budgetMonthChoices(QList<ReserveMonth> choices, Instant now);

// The category's name (" (archiv)" when archived) or the missing-category title.
QString budgetCardTitle(const BudgetProgress &progress);

// The spending of the budget in the month: its category, expenses, its currency, from the
// month's start to the last second before the earlier of the month's end and tomorrow.
MovementFilter budgetMovementsFilter(const BudgetProgress &progress, const ReserveMonth &month, Instant now);

// The first expense category that is not archived, if any.
std::optional<CategoryValue> firstOpenExpenseCategory(const QList<CategoryValue> &categories);

// A new budget for the first open expense category in the bank account's currency
// ("CZK" before the first statement), limit 1000; none without such a category.
std::optional<CategoryBudget> newBudget(const QList<CategoryValue> &categories,
                                        const std::optional<VurAccount> &account);

// The limit as the user edits it: the canonical decimal text with a decimal comma.
QString budgetLimitText(const Decimal &limit);

// The progresses the overview lists: with a category and at least 80 % spent.
QList<BudgetProgress> budgetOverviewRows(const QList<BudgetProgress> &progresses);
// The status line of a listed progress; empty for one below 80 %.
QString budgetOverviewStatus(const BudgetProgress &progress);
bool anyLacksCoverage(const QList<BudgetProgress> &progresses);

// The editor's state over one budget of one account. Saving goes through the workspace
// and leaves the sheet's input as it is when refused.
class BudgetEditorForm {
public:
    BudgetEditorForm(const CategoryBudget &budget, const std::optional<QUuid> &scope);

    CategoryBudget budget;
    std::optional<QUuid> scope;
    QString amount;
    std::optional<QString> issue;

    // Expense categories that are open or the selected one, in the given order.
    QList<CategoryValue> categories(const QList<CategoryValue> &all) const;
    // Every movement's currency, the budget's, the account's (or "CZK"), CZK, EUR and USD;
    // once each, ascending.
    QStringList currencies(const QList<VurTransaction> &transactions, const std::optional<VurAccount> &account) const;
    bool canSave(bool workspaceAvailable, const std::optional<QUuid> &activeID) const;
    // True when stored; otherwise `issue` says why.
    bool save(AccountWorkspace &workspace, const std::optional<QUuid> &activeID,
              const QList<CategoryValue> &allCategories);
};

} // namespace zorvik
