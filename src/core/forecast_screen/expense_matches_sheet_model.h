#pragma once

#include "core/forecast/expense_payment_match.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

class AccountWorkspace;
class VurAccountsModel;

// The saved links sheet: the account's confirmed payment links, found by their stored
// title, and their removal after a confirmation. The sheet belongs to the account that
// was active when it opened and asks to close as soon as another one becomes active.
// Main thread only.
class ExpenseMatchesSheetModel : public QObject {
    Q_OBJECT

public:
    ExpenseMatchesSheetModel(AccountWorkspace *workspace, VurAccountsModel *accounts, const QUuid &scope,
                             QObject *parent = nullptr);

    const QUuid &scope() const { return m_scope; }
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    // The links shown: see visibleLinks().
    QList<ExpensePaymentMatch> links() const;
    // The workspace's sentence of its last failed change, this sheet's or another's.
    std::optional<QString> errorMessage() const;

    // The link whose removal waits for the confirmation.
    const std::optional<ExpensePaymentMatch> &deleting() const { return m_deleting; }
    void askToRemove(const ExpensePaymentMatch &link);
    void cancelRemoval();
    // Removes the waiting link only while the sheet's account is still the active one;
    // the question goes in every case.
    void confirmRemoval();

    // Links whose folded, white-space collapsed title holds the search text treated the
    // same way (as typed: white space alone finds nothing), latest due date first, then
    // by occurrence id.
    static QList<ExpensePaymentMatch> visibleLinks(const QMap<QString, ExpensePaymentMatch> &matches,
                                                   const QString &search);

    // "d. MMMM yyyy · plán 1 250,00 Kč"
    static QString dueLine(const ExpensePaymentMatch &link);
    // "Vur ID: 26000…"
    static QString paymentLine(const ExpensePaymentMatch &link);

Q_SIGNALS:
    void searchChanged();
    void linksChanged();
    void deletingChanged();
    void errorMessageChanged();
    // Another account (or none) became active.
    void closeRequested();

private:
    std::optional<QUuid> activeID() const;
    void setDeleting(const std::optional<ExpensePaymentMatch> &link);

    AccountWorkspace *m_workspace;
    VurAccountsModel *m_accounts;
    QUuid m_scope;
    QString m_search;
    std::optional<ExpensePaymentMatch> m_deleting;
};

} // namespace zorvik
