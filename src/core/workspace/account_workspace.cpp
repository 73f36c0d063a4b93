/*
 * Holds the settings, custom movement views and review session of the active account, each under
 * its own key in the same user defaults. activate reads all three, each with its own failure flag,
 * and publishes them together. Settings changes run a mutation on a copy through change, which
 * writes before publishing. Views and sessions go through ScopedPresentationStore and are refused
 * while their stored value failed to read, so unreadable data is not overwritten. Reset and
 * discard remove the key and clear that flag.
 */
#include "core/workspace/account_workspace.h"

#include "core/bank/vur_transaction.h"
#include "core/movements/counterparty_identity.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/views/presentation_preference_error.h"
#include "core/kit/assign_if_changed.h"
#include "foundation/json/record_json.h"
#include "foundation/prague_calendar.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_settings_error.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

namespace zorvik {

namespace {

using SettingsKind = WorkspaceSettingsError::Kind;
using PresentationKind = PresentationPreferenceError::Kind;

// Replaces the first element with the same id in place, else appends.
template <typename T>
void upsert(QList<T> &list, const T &value)
{
    // Only the first element with the id is replaced; a later element with the same id would stay.
    for (T &existing : list) {
        if (existing.id == value.id) {
            existing = value;
            return;
        }
    }
    list.append(value);
}

template <typename T>
void removeID(QList<T> &list, const QUuid &id)
{
    // Removes every element with the id, not just the first.
    list.removeIf([&](const T &value) { return value.id == id; });
}

} // namespace

// The settings store takes the defaults alone; the view and session stores use their own prefixes
// in the same defaults.
AccountWorkspace::AccountWorkspace(SettingsStore &defaults, const Clock &clock, QObject *parent)
    : QObject(parent),
      m_defaults(defaults),
      m_clock(clock),
      m_store(defaults),
      m_viewStore(defaults, viewPrefix),
      m_sessionStore(defaults, sessionPrefix)
{
}

QString AccountWorkspace::settingsMessage(const std::exception &error)
{
    // Any other exception reads as the generic invalid settings message.
    if (const auto *settings = dynamic_cast<const WorkspaceSettingsError *>(&error))
        return settings->message();
    return WorkspaceSettingsError(SettingsKind::invalid).message();
}

QString AccountWorkspace::presentationMessage(const std::exception &error)
{
    if (const auto *presentation = dynamic_cast<const PresentationPreferenceError *>(&error))
        return presentation->message();
    return PresentationPreferenceError::invalidMessage();
}

void AccountWorkspace::activate(const std::optional<QUuid> &scope)
{
    // Availability is sampled before the account changes, so isAvailableChanged fires only on a
    // real change.
    const bool wasAvailable = isAvailable();
    const std::optional<QUuid> previous = m_accountID;
    m_accountID = scope;
    // Flags are reset before reading, and each read below sets its own flag only on failure.
    m_readFailed = false;
    WorkspaceSettings settings;
    std::optional<QString> message;
    QList<MovementViewProfile> views;
    std::optional<QString> viewsMessage;
    std::optional<ReviewSession> session;
    std::optional<QString> sessionMessage;
    m_viewReadFailed = false;
    m_sessionReadFailed = false;

    // Without a scope nothing is read and empty values are published.
    if (scope) {
        // Three separate try blocks, so a failure in one still lets the other two load.
        try {
            settings = m_store.read(*scope);
        } catch (const std::exception &) {
            m_readFailed = true;
            // A failed settings read shows unavailable and leaves default settings; m_readFailed
            // keeps clearMessage from hiding it.
            message = WorkspaceSettingsError(SettingsKind::unavailable).message();
        }
        try {
            const auto stored = m_viewStore.read(*scope, MovementViewProfile::listFromJson);
            // An absent key is validated as an empty list; a stored list that reads but fails
            // validation is treated like an unreadable one.
            const QList<MovementViewProfile> list = stored.value_or(QList<MovementViewProfile>());
            MovementViewProfile::validate(list);
            views = list;
        } catch (const std::exception &) {
            m_viewReadFailed = true;
            viewsMessage = PresentationPreferenceError::invalidMessage();
        }
        try {
            const auto stored = m_sessionStore.read(*scope, ReviewSession::fromJson);
            // Only a stored session is validated; an absent one means no session.
            if (stored)
                stored->validate();
            session = stored;
        } catch (const std::exception &) {
            m_sessionReadFailed = true;
            sessionMessage = PresentationPreferenceError::invalidMessage();
        }
    }

    // Published after every read, so observers never see a mix of two accounts.
    setSettings(settings);
    setErrorMessage(message);
    setMovementViews(views);
    setMovementViewsError(viewsMessage);
    setReviewSession(session);
    setReviewSessionError(sessionMessage);
    // accountIDChanged fires only when the scope differs, so the re-read in clear does not
    // announce a new account.
    if (previous != scope)
        Q_EMIT accountIDChanged();
    if (wasAvailable != isAvailable())
        Q_EMIT isAvailableChanged();
}

void AccountWorkspace::clear(const QUuid &scope)
{
    // All three or none: a half-done erase would leave the settings the next change writes back.
    const QMap<QString, SettingsValue> removals{{WorkspaceSettingsStore::key(scope), SettingsValue()},
                                                {m_viewStore.key(scope), SettingsValue()},
                                                {m_sessionStore.key(scope), SettingsValue()}};
    // A refused write throws unavailable and keeps all three values.
    if (!m_defaults.setValues(removals))
        throw WorkspaceSettingsError(SettingsKind::unavailable);
    // Re-reading the active account publishes the now absent values and clears its failure flags.
    if (m_accountID == scope)
        activate(scope);
}

void AccountWorkspace::clearMessage()
{
    // While the settings read has failed, its message stays until the next activate.
    if (!m_readFailed)
        setErrorMessage(std::nullopt);
}

bool AccountWorkspace::change(const QUuid &scope, const Mutation &mutation)
{
    try {
        // A scope other than the active account is refused, so one account's key is never written
        // with another's settings.
        if (!isAvailable() || m_accountID != scope)
            throw WorkspaceSettingsError(SettingsKind::unavailable);
        // The mutation works on a copy and may throw, for example duplicate; nothing is published
        // until the write succeeds.
        WorkspaceSettings copy = m_settings;
        mutation(copy);
        const QString text = WorkspaceSettingsStore::prepare(copy);
        // The user defaults here can refuse a write: then nothing is published.
        if (!m_defaults.setText(WorkspaceSettingsStore::key(scope), text))
            throw WorkspaceSettingsError(SettingsKind::unavailable);
        setSettings(copy);
        setErrorMessage(std::nullopt);
        return true;
    } catch (const std::exception &error) {
        // Every failure, whether from the mutation, the preparation or the write, ends here and is
        // shown as the settings error.
        setErrorMessage(settingsMessage(error));
        return false;
    }
}

bool AccountWorkspace::saveBudget(const CategoryBudget &budget, const QUuid &scope)
{
    return change(scope, [&](WorkspaceSettings &s) {
        // Budgets are unique per category and currency: another id with the same pair is a
        // duplicate, while the same id replaces itself.
        const QString key = budget.categoryID + QLatin1Char('|') + budget.currency;
        for (const CategoryBudget &stored : s.budgets)
            if (stored.id != budget.id && stored.categoryID + QLatin1Char('|') + stored.currency == key)
                throw WorkspaceSettingsError(SettingsKind::duplicate);
        upsert(s.budgets, budget);
    });
}

bool AccountWorkspace::deleteBudget(const QUuid &budgetID, const QUuid &scope)
{
    return change(scope, [&](WorkspaceSettings &s) { removeID(s.budgets, budgetID); });
}

bool AccountWorkspace::saveFilter(const SavedMovementFilter &filter, const QUuid &scope)
{
    return change(scope, [&](WorkspaceSettings &s) {
        SavedMovementFilter trimmed = filter;
        // Names are trimmed before storing and compared after foldedText, so two filters whose
        // names fold alike clash.
        trimmed.name = trimmedText(filter.name);
        const QString folded = foldedText(trimmed.name);
        for (const SavedMovementFilter &stored : s.filters)
            if (stored.id != trimmed.id && foldedText(stored.name) == folded)
                throw WorkspaceSettingsError(SettingsKind::duplicate);
        upsert(s.filters, trimmed);
    });
}

bool AccountWorkspace::deleteFilter(const QUuid &filterID, const QUuid &scope)
{
    return change(scope, [&](WorkspaceSettings &s) { removeID(s.filters, filterID); });
}

bool AccountWorkspace::markReviewed(const QString &findingID, bool resolved, const QUuid &scope)
{
    const Instant now = m_clock.now();
    return change(scope, [&](WorkspaceSettings &s) {
        // Marking an id resolved again overwrites its earlier time; unmarking an absent id changes
        // nothing.
        if (resolved)
            s.reviewed.insert(findingID, now);
        else
            s.reviewed.remove(findingID);
        // Each call adds at most one mark, so dropping one keeps the count from growing past the
        // limit.
        if (s.reviewed.size() > maximumReviewMarks) {
            // Of marks sharing the earliest date, the first by id goes.
            auto earliest = s.reviewed.begin();
            for (auto it = s.reviewed.begin(); it != s.reviewed.end(); ++it)
                if (it.value() < earliest.value())
                    earliest = it;
            s.reviewed.erase(earliest);
        }
    });
}

bool AccountWorkspace::saveExpense(const RecurringExpense &expense, const QUuid &scope)
{
    return change(scope, [&](WorkspaceSettings &s) { upsert(s.recurring, expense); });
}

bool AccountWorkspace::deleteExpense(const QUuid &expenseID, const QUuid &scope)
{
    // Its confirmed matches stay: they record payments that happened.
    return change(scope, [&](WorkspaceSettings &s) { removeID(s.recurring, expenseID); });
}

bool AccountWorkspace::confirmExpenseMatch(const ExpenseForecast::Occurrence &occurrence,
                                           const VurTransaction &transaction, const QUuid &scope,
                                           const TransferExclusionSet &exclusions, Instant now,
                                           const std::optional<QString> &replacing)
{
    return change(scope, [&](WorkspaceSettings &s) {
        const auto refuse = [] { throw WorkspaceSettingsError(SettingsKind::invalidExpenseMatch); };
        // A replacement must name an existing match other than this occurrence, share the
        // "service:" id text up to the last bar, and fall in the same Prague month: "service:x|b"
        // may replace "service:x|a".
        if (replacing) {
            const auto adopted = s.expenseMatches.constFind(*replacing);
            const qsizetype bar = occurrence.id.lastIndexOf(u'|');
            if (adopted == s.expenseMatches.cend() || *replacing == occurrence.id
                || !occurrence.id.startsWith(QLatin1String("service:")) || bar < 0
                || !replacing->startsWith(QStringView(occurrence.id).left(bar + 1))
                || PragueCalendar::monthInterval(adopted->dueDate).start
                       != PragueCalendar::monthInterval(occurrence.date).start)
                refuse();
        }
        // Only outgoing payments match: the amount must be a negative number, not NaN.
        if (transaction.amount.isNaN() || !transaction.amount.isNegative())
            refuse();
        if (transaction.currency != occurrence.currency)
            refuse();
        // Future-dated transactions are refused.
        if (transaction.date > now)
            refuse();
        // Whole Prague days between due date and payment, in either direction: due on the 10th and
        // paid on the 17th gives 7 and passes, while the 18th gives 8 and is refused.
        const int days = PragueCalendar::daysBetween(PragueCalendar::startOfDay(occurrence.date),
                                                     PragueCalendar::startOfDay(transaction.date));
        if (std::abs(days) > 7)
            refuse();
        if (exclusions.isTransfer(transaction))
            refuse();
        // A transaction already matched to another occurrence is refused; this occurrence and the
        // one being replaced are exempt, so re-confirming or moving a match works.
        for (auto it = s.expenseMatches.cbegin(); it != s.expenseMatches.cend(); ++it)
            if (it.key() != occurrence.id && it.key() != replacing && it->transactionID == transaction.id)
                refuse();
        const ExpensePaymentMatch match = ExpensePaymentMatch::make(occurrence, transaction, now);
        match.validate();
        // The replaced match is removed before the new one is inserted, so the match moves instead
        // of being duplicated.
        if (replacing)
            s.expenseMatches.remove(*replacing);
        s.expenseMatches.insert(occurrence.id, match);
    });
}

bool AccountWorkspace::removeExpenseMatch(const QString &occurrenceID, const QUuid &scope)
{
    return change(scope, [&](WorkspaceSettings &s) { s.expenseMatches.remove(occurrenceID); });
}

bool AccountWorkspace::saveAlias(const QString &alias, const CounterpartyIdentity &identity, const QUuid &scope)
{
    return change(scope, [&](WorkspaceSettings &s) {
        const QString trimmed = trimmedText(alias);
        // An alias that trims to nothing removes the stored alias instead of keeping an empty
        // name.
        if (trimmed.isEmpty())
            s.counterpartyAliases.remove(identity.id);
        else
            s.counterpartyAliases.insert(identity.id, trimmed);
    });
}

bool AccountWorkspace::viewsWritable(const QUuid &scope) const
{
    // False after a failed read, so saving or deleting a view cannot overwrite an unreadable
    // stored list with the empty list shown in its place.
    return isAvailable() && m_accountID == scope && !m_viewReadFailed;
}

bool AccountWorkspace::writeViews(const QList<MovementViewProfile> &views, const QUuid &scope)
{
    try {
        // Written first, then published; on failure the previous list stays shown.
        m_viewStore.write(MovementViewProfile::listToJson(views), scope);
        setMovementViews(views);
        setMovementViewsError(std::nullopt);
        return true;
    } catch (const std::exception &error) {
        setMovementViewsError(presentationMessage(error));
        return false;
    }
}

bool AccountWorkspace::saveMovementView(const MovementViewProfile &view, const QUuid &scope)
{
    if (!viewsWritable(scope)) {
        setMovementViewsError(PresentationPreferenceError(PresentationKind::unavailable).message());
        return false;
    }
    MovementViewProfile trimmed = view;
    trimmed.name = trimmedText(view.name);
    QList<MovementViewProfile> views = m_movementViews;
    // The whole list is validated after the upsert, so name, duplicate and count checks see the
    // list as it would be stored.
    upsert(views, trimmed);
    try {
        MovementViewProfile::validate(views);
    } catch (const std::exception &error) {
        setMovementViewsError(presentationMessage(error));
        return false;
    }
    return writeViews(views, scope);
}

bool AccountWorkspace::deleteMovementView(const QUuid &viewID, const QUuid &scope)
{
    if (!viewsWritable(scope)) {
        setMovementViewsError(PresentationPreferenceError(PresentationKind::unavailable).message());
        return false;
    }
    // Unlike saving, nothing is validated before the write.
    QList<MovementViewProfile> views = m_movementViews;
    removeID(views, viewID);
    return writeViews(views, scope);
}

bool AccountWorkspace::resetMovementViews(const QUuid &scope)
{
    // Reset does not consult viewsWritable, so it still works after a failed read, and the
    // successful removal clears that flag.
    if (m_accountID != scope)
        return false;
    if (!m_viewStore.remove(scope)) {
        setMovementViewsError(PresentationPreferenceError(PresentationKind::unavailable).message());
        return false;
    }
    m_viewReadFailed = false;
    setMovementViews({});
    setMovementViewsError(std::nullopt);
    return true;
}

bool AccountWorkspace::saveReviewSession(const ReviewSession &session, const QUuid &scope)
{
    try {
        // Refused while the stored session failed to read, as with views.
        if (!isAvailable() || m_accountID != scope || m_sessionReadFailed)
            throw PresentationPreferenceError(PresentationKind::unavailable);
        // Validated before encoding, so an invalid session is never written.
        session.validate();
        m_sessionStore.write(session.toJson(), scope);
        setReviewSession(session);
        setReviewSessionError(std::nullopt);
        return true;
    } catch (const std::exception &error) {
        setReviewSessionError(presentationMessage(error));
        return false;
    }
}

bool AccountWorkspace::discardReviewSession(const QUuid &scope)
{
    // As with reset, a failed read does not block discarding; removing the key is what clears the
    // flag.
    if (m_accountID != scope)
        return false;
    if (!m_sessionStore.remove(scope)) {
        setReviewSessionError(PresentationPreferenceError(PresentationKind::unavailable).message());
        return false;
    }
    m_sessionReadFailed = false;
    setReviewSession(std::nullopt);
    setReviewSessionError(std::nullopt);
    return true;
}

void AccountWorkspace::setSettings(const WorkspaceSettings &value)
{
    assignAndNotify(this, m_settings, value, &AccountWorkspace::settingsChanged);
}
void AccountWorkspace::setErrorMessage(const std::optional<QString> &value)
{
    assignAndNotify(this, m_errorMessage, value, &AccountWorkspace::errorMessageChanged);
}
void AccountWorkspace::setMovementViews(const QList<MovementViewProfile> &value)
{
    assignAndNotify(this, m_movementViews, value, &AccountWorkspace::movementViewsChanged);
}
void AccountWorkspace::setMovementViewsError(const std::optional<QString> &value)
{
    assignAndNotify(this, m_movementViewsError, value, &AccountWorkspace::movementViewsErrorChanged);
}
void AccountWorkspace::setReviewSession(const std::optional<ReviewSession> &value)
{
    assignAndNotify(this, m_reviewSession, value, &AccountWorkspace::reviewSessionChanged);
}
void AccountWorkspace::setReviewSessionError(const std::optional<QString> &value)
{
    assignAndNotify(this, m_reviewSessionError, value, &AccountWorkspace::reviewSessionErrorChanged);
}

} // namespace zorvik
