#pragma once

#include "core/review/review_session.h"
#include "core/views/movement_view_profile.h"
#include "core/views/scoped_presentation_store.h"
#include "core/workspace/workspace_settings.h"
#include "core/workspace/workspace_settings_store.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

class Clock;
class SettingsStore;
class TransferExclusionSet;
struct CounterpartyIdentity;
struct VurTransaction;

// The active account's local planning data (budgets, saved filters, review marks,
// recurring expenses, aliases, expense matches) and its work views and review pass.
// Every change names the account it was meant for and is refused unless that account
// is still active; a refused or failed change leaves memory and storage as they were
// and only sets the message. Main thread only.
class AccountWorkspace : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QUuid> accountID READ accountID NOTIFY accountIDChanged)
    Q_PROPERTY(zorvik::WorkspaceSettings settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)
    Q_PROPERTY(QList<zorvik::MovementViewProfile> movementViews READ movementViews NOTIFY movementViewsChanged)
    Q_PROPERTY(std::optional<QString> movementViewsError READ movementViewsError NOTIFY movementViewsErrorChanged)
    Q_PROPERTY(std::optional<zorvik::ReviewSession> reviewSession READ reviewSession NOTIFY reviewSessionChanged)
    Q_PROPERTY(std::optional<QString> reviewSessionError READ reviewSessionError NOTIFY reviewSessionErrorChanged)

public:
    static inline const QString viewPrefix = QStringLiteral("zorvik.movement.views.v1.");
    static inline const QString sessionPrefix = QStringLiteral("zorvik.review.session.v1.");

    // Review marks take their date from `clock`.
    AccountWorkspace(SettingsStore &defaults, const Clock &clock, QObject *parent = nullptr);

    const WorkspaceSettingsStore &store() const { return m_store; }
    WorkspaceSettingsStore &store() { return m_store; }
    ScopedPresentationStore &viewStore() { return m_viewStore; }
    ScopedPresentationStore &sessionStore() { return m_sessionStore; }

    const std::optional<QUuid> &accountID() const { return m_accountID; }
    const WorkspaceSettings &settings() const { return m_settings; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isAvailable() const { return m_accountID.has_value() && !m_readFailed; }
    const QList<MovementViewProfile> &movementViews() const { return m_movementViews; }
    const std::optional<QString> &movementViewsError() const { return m_movementViewsError; }
    const std::optional<ReviewSession> &reviewSession() const { return m_reviewSession; }
    const std::optional<QString> &reviewSessionError() const { return m_reviewSessionError; }

    // Switches to the account (none: no account) and reads its three stored values.
    void activate(const std::optional<QUuid> &scope);
    // Removes the account's three stored values and, when it is the active one, reads it
    // afresh. Throws WorkspaceSettingsError `unavailable` when the user defaults refuse a
    // removal: nothing is reloaded then, so the caller can say the data stayed.
    void clear(const QUuid &scope);
    // Keeps the sentence of an unreadable settings document: it is the only sign that the
    // account is blocked.
    void clearMessage();

    bool saveBudget(const CategoryBudget &budget, const QUuid &scope);
    bool deleteBudget(const QUuid &budgetID, const QUuid &scope);
    bool saveFilter(const SavedMovementFilter &filter, const QUuid &scope);
    bool deleteFilter(const QUuid &filterID, const QUuid &scope);
    bool markReviewed(const QString &findingID, bool resolved, const QUuid &scope);
    bool saveExpense(const RecurringExpense &expense, const QUuid &scope);
    bool deleteExpense(const QUuid &expenseID, const QUuid &scope);
    // `replacing`: a link of the same service in the same month that the occurrence adopted
    // after the service's days moved; it goes in the same write, and its payment may be
    // confirmed again.
    bool confirmExpenseMatch(const ExpenseForecast::Occurrence &occurrence, const VurTransaction &transaction,
                             const QUuid &scope, const TransferExclusionSet &exclusions, Instant now,
                             const std::optional<QString> &replacing = std::nullopt);
    bool removeExpenseMatch(const QString &occurrenceID, const QUuid &scope);
    bool saveAlias(const QString &alias, const CounterpartyIdentity &identity, const QUuid &scope);

    bool saveMovementView(const MovementViewProfile &view, const QUuid &scope);
    bool deleteMovementView(const QUuid &viewID, const QUuid &scope);
    // False when the user defaults refused the removal: values and flags stay and the
    // sentence says so.
    bool resetMovementViews(const QUuid &scope);
    bool saveReviewSession(const ReviewSession &session, const QUuid &scope);
    bool discardReviewSession(const QUuid &scope);

    // The sentences of the settings document's and of the presentation values' failures.
    static QString settingsMessage(const std::exception &error);
    static QString presentationMessage(const std::exception &error);

    // When the mark limit is passed, the mark with the earliest date goes.
    static constexpr qsizetype maximumReviewMarks = WorkspaceSettings::maximumReviewMarks;

Q_SIGNALS:
    void accountIDChanged();
    void settingsChanged();
    void errorMessageChanged();
    void isAvailableChanged();
    void movementViewsChanged();
    void movementViewsErrorChanged();
    void reviewSessionChanged();
    void reviewSessionErrorChanged();

private:
    using Mutation = std::function<void(WorkspaceSettings &)>;
    bool change(const QUuid &scope, const Mutation &mutation);
    bool viewsWritable(const QUuid &scope) const;
    bool writeViews(const QList<MovementViewProfile> &views, const QUuid &scope);

    void setSettings(const WorkspaceSettings &value);
    void setErrorMessage(const std::optional<QString> &value);
    void setMovementViews(const QList<MovementViewProfile> &value);
    void setMovementViewsError(const std::optional<QString> &value);
    void setReviewSession(const std::optional<ReviewSession> &value);
    void setReviewSessionError(const std::optional<QString> &value);

    SettingsStore &m_defaults;
    const Clock &m_clock;
    WorkspaceSettingsStore m_store;
    ScopedPresentationStore m_viewStore;
    ScopedPresentationStore m_sessionStore;

    std::optional<QUuid> m_accountID;
    WorkspaceSettings m_settings;
    std::optional<QString> m_errorMessage;
    bool m_readFailed = false;
    QList<MovementViewProfile> m_movementViews;
    std::optional<QString> m_movementViewsError;
    bool m_viewReadFailed = false;
    std::optional<ReviewSession> m_reviewSession;
    std::optional<QString> m_reviewSessionError;
    bool m_sessionReadFailed = false;
};

} // namespace zorvik
