#pragma once

#include "core/bank/vur_transaction.h"
#include "core/forecast/expense_forecast.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class AccountWorkspace;
class Clock;
class ExpenseReconciliationIndex;
class VurAccountsModel;
class VurSyncService;

// The payment link review: one planned occurrence, the payments that may become its
// payment, the one selected, and the confirmation. It keeps checking that what it was
// opened for still exists; its own refusals share one sentence. Main thread only.
class ExpenseMatchReviewModel : public QObject {
    Q_OBJECT

public:
    using Occurrence = ExpenseForecast::Occurrence;

    struct Sources {
        VurSyncService *sync = nullptr;
        AccountWorkspace *workspace = nullptr;
        VurAccountsModel *accounts = nullptr;
        const Clock *clock = nullptr;
        // The section's index of the whole history, made on its worker; without it the
        // review makes its own on every change of the movements.
        std::function<std::shared_ptr<const ExpenseReconciliationIndex>()> history;
    };

    static inline const QString changedNotice =
        QStringLiteral("Plán, platba nebo aktivní účet se změnily. Zkontroluj aktuální údaje.");

    ExpenseMatchReviewModel(const Sources &sources, const Occurrence &occurrence, const QUuid &scope,
                            const std::optional<QString> &selectedID, QObject *parent = nullptr);
    ~ExpenseMatchReviewModel() override;

    // As the section showed it when the review opened.
    const Occurrence &occurrence() const { return m_occurrence; }
    const QUuid &scope() const { return m_scope; }

    const std::optional<QString> &selectedID() const { return m_selectedID; }
    void setSelectedID(const std::optional<QString> &id);
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    // The last refusal; it stays while the review is open.
    const std::optional<QString> &notice() const { return m_notice; }

    // The occurrence with the same id and plan among its month's occurrences now.
    const std::optional<Occurrence> &currentOccurrence() const { return m_current; }
    // Latest first, then by id.
    const QList<VurTransaction> &candidates() const { return m_candidates; }
    // The candidate with the selected id; nothing while it is hidden or gone.
    std::optional<VurTransaction> selectedPayment() const;
    // A link of the same service and month this occurrence took over after the
    // service's days moved; confirming replaces it.
    const std::optional<QString> &adoptedID() const { return m_adoptedID; }
    bool confirmEnabled() const;

    // True when the link was stored: the review closes. Otherwise the notice says why.
    bool confirm();

    // The section published a new index: taken when it fits the history now.
    void sharedHistoryChanged();
    // A change of the movements waits for the section's index; confirm stays off meanwhile.
    bool isWaitingForHistory() const { return m_waitingForHistory; }

Q_SIGNALS:
    void selectedIDChanged();
    void searchChanged();
    void noticeChanged();
    // The current occurrence, the candidates or the confirm state may have changed.
    void stateChanged();
    // Another account (or none) became active.
    void closeRequested();

private:
    std::optional<QUuid> activeID() const;
    bool accountStillActive() const;
    // Anything but the search changed: the plan, the link taken over and the days around
    // the occurrence are looked at again.
    void historyChanged();
    // The index of the whole history when it fits the movements, the scope and the own
    // accounts now; made here when `ownIfNeeded` and none fits.
    bool takeHistory(bool ownIfNeeded);
    // The candidates, from the days around the occurrence.
    void recompute();
    void refuse(const QString &sentence);

    Sources m_sources;
    Occurrence m_occurrence;
    QUuid m_scope;
    std::optional<QString> m_selectedID;
    QString m_search;
    std::optional<QString> m_notice;

    // The whole history, for the month's occurrences; the days around the occurrence,
    // with their search texts, for the candidates.
    std::shared_ptr<const ExpenseReconciliationIndex> m_history;
    std::shared_ptr<const ExpenseReconciliationIndex> m_window;
    bool m_waitingForHistory = false;
    std::optional<Occurrence> m_current;
    std::optional<QString> m_adoptedID;
    QList<VurTransaction> m_candidates;
};

} // namespace zorvik
