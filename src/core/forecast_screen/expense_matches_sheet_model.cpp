/*
 * Keeps a saved-links sheet tied to one account scope. The constructor forwards the workspace's
 * settings and error signals and asks to close when the active account moves away from the scope.
 * links() reads the workspace settings afresh on every call and passes them through
 * visibleLinks(), so nothing is cached here. Removal takes two steps: askToRemove() stores the
 * link in m_deleting, and confirmRemoval() acts only while the scope is still active, then always
 * clears it.
 */
#include "core/forecast_screen/expense_matches_sheet_model.h"
#include "core/forecast_screen/active_account_id.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/workspace/account_workspace.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"
#include "foundation/text_rules.h"

#include <algorithm>

namespace zorvik {

ExpenseMatchesSheetModel::ExpenseMatchesSheetModel(AccountWorkspace *workspace, VurAccountsModel *accounts,
                                                   const QUuid &scope, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_accounts(accounts), m_scope(scope)
{
    // Any settings change may add, remove or edit stored links, and links() reads them live, so
    // the view is told to read the list again.
    connect(m_workspace, &AccountWorkspace::settingsChanged, this, &ExpenseMatchesSheetModel::linksChanged);
    connect(m_workspace, &AccountWorkspace::errorMessageChanged, this,
            &ExpenseMatchesSheetModel::errorMessageChanged);
    // With no accounts model or no registry, no close request is ever sent and the sheet stays
    // open whatever becomes active.
    if (VurAccountRegistry *registry = m_accounts ? m_accounts->registry() : nullptr) {
        connect(registry, &VurAccountRegistry::activeChanged, this, [this] {
            // A change back to the sheet's own account keeps it.
            if (activeID() != m_scope)
                Q_EMIT closeRequested();
        });
    }
}

void ExpenseMatchesSheetModel::setSearch(const QString &search)
{
    // Setting the same text again emits nothing, so a binding that writes back its own value does
    // not loop.
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT searchChanged();
    // links() depends on m_search, so the list counts as changed too.
    Q_EMIT linksChanged();
}

QList<ExpensePaymentMatch> ExpenseMatchesSheetModel::links() const
{
    return visibleLinks(m_workspace->settings().expenseMatches, m_search);
}

std::optional<QString> ExpenseMatchesSheetModel::errorMessage() const
{
    return m_workspace->errorMessage();
}

void ExpenseMatchesSheetModel::askToRemove(const ExpensePaymentMatch &link)
{
    setDeleting(link);
}

void ExpenseMatchesSheetModel::cancelRemoval()
{
    setDeleting(std::nullopt);
}

void ExpenseMatchesSheetModel::confirmRemoval()
{
    // A removal confirmed after another account became active is dropped without touching the
    // workspace, yet the pending question is still cleared below.
    if (m_deleting && activeID() == m_scope)
        m_workspace->removeExpenseMatch(m_deleting->id, m_scope); // a refusal shows as the workspace's sentence
    setDeleting(std::nullopt);
}

QList<ExpensePaymentMatch> ExpenseMatchesSheetModel::visibleLinks(const QMap<QString, ExpensePaymentMatch> &matches,
                                                                  const QString &search)
{
    QList<ExpensePaymentMatch> links;
    const QString folded = foldedText(search);
    // Typed white space folds to nothing, and nothing would be part of every title.
    if (search.isEmpty()) {
        links = matches.values();
    } else if (!folded.isEmpty()) {
        for (const ExpensePaymentMatch &link : matches)
            if (foldedText(link.title).contains(folded))
                links.append(link);
    }
    // The map gives them by id already; the stable sort keeps that among equal days.
    std::stable_sort(links.begin(), links.end(), [](const ExpensePaymentMatch &a, const ExpensePaymentMatch &b) {
        // The operands are swapped, so later due dates come first; links due on 5 and 20 March
        // come out as 20, then 5.
        return b.dueDate < a.dueDate;
    });
    return links;
}

QString ExpenseMatchesSheetModel::dueLine(const ExpensePaymentMatch &link)
{
    return ReminderDates::text(link.dueDate, QStringLiteral("d. MMMM yyyy")) + QStringLiteral(" · plán ")
           + formatMoney(link.expectedAmount, link.currency);
}

QString ExpenseMatchesSheetModel::paymentLine(const ExpensePaymentMatch &link)
{
    return QStringLiteral("Vur ID: ") + link.transactionID;
}

std::optional<QUuid> ExpenseMatchesSheetModel::activeID() const
{
    return activeAccountID(m_accounts);
}

void ExpenseMatchesSheetModel::setDeleting(const std::optional<ExpensePaymentMatch> &link)
{
    // Asking about the same link twice, or cancelling when nothing waits, emits no
    // deletingChanged.
    if (m_deleting == link)
        return;
    m_deleting = link;
    Q_EMIT deletingChanged();
}

} // namespace zorvik
