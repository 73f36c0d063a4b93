/*
 * Holds the state behind the review screen and derives from it the lists, titles and enabled flags
 * the screen reads. The state is the findings handed in, the status and kind filters, whether a
 * pass is shown, and pending edit and discard requests. Findings and the workspace's resolution
 * marks go through Lists::make inside a DerivedValue that may compute concurrently; until a value
 * lands, lists() returns an empty Lists. The pass itself lives in the workspace as a
 * ReviewSession. start, next and finish save or discard it there only while the active account
 * still equals the one read at the last rebuild, so actions meant for an earlier account are
 * dropped.
 */
#include "core/review_screen/review_screen_model.h"

#include "core/review/review_card_texts.h"
#include "core/workspace/account_workspace.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"

namespace zorvik {

ReviewScreenModel::ReviewScreenModel(AccountWorkspace *workspace, const Clock *clock,
                                     std::function<std::optional<QUuid>()> activeAccountID, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_clock(clock), m_activeAccountID(std::move(activeAccountID))
{
    // Forwarding isComputingChanged too lets loading state and startEnabled refresh when a
    // computation begins or ends.
    connect(&m_lists, &DerivedValueSignals::valueChanged, this, &ReviewScreenModel::changed);
    connect(&m_lists, &DerivedValueSignals::isComputingChanged, this, &ReviewScreenModel::changed);
    if (workspace) {
        // Settings carry the reviewed marks, so a change there must recompute which findings are
        // open.
        connect(workspace, &AccountWorkspace::settingsChanged, this, &ReviewScreenModel::rebuild);
        connect(workspace, &AccountWorkspace::accountIDChanged, this, &ReviewScreenModel::accountMaybeChanged);
        for (auto signal : {&AccountWorkspace::reviewSessionChanged, &AccountWorkspace::reviewSessionErrorChanged,
                            &AccountWorkspace::isAvailableChanged})
            connect(workspace, signal, this, &ReviewScreenModel::changed);
    }
    // No lists until the first findings are handed in: the screen shows its loading state.
    m_accountID = m_activeAccountID ? m_activeAccountID() : std::nullopt;
}

// index and openIDs cover every finding whatever the filters. statusList holds the positions
// matching the resolved filter, and visibleList narrows those to the kind. Example: four findings,
// one marked, resolved false, kind uncategorized with two open uncategorized: openIDs 3,
// statusList 3, visibleList 2.
ReviewScreenModel::Lists ReviewScreenModel::Lists::make(const ReviewFindingList &findings,
                                                        const QMap<QString, Instant> &reviewed, bool resolved,
                                                        const std::optional<ReviewFinding::Kind> &kind)
{
    Lists lists;
    lists.findings = findings;
    lists.index.reserve(findings.size());
    lists.openIDs.reserve(findings.size());
    const QSet<ReviewFindingID> marked = ReviewFinding::markedIDs(reviewed);
    for (int i = 0; i < findings.size(); ++i) {
        const ReviewFinding &finding = findings.at(i);
        lists.index.insert(finding.id, i);
        const bool isResolved = marked.contains(finding.id);
        if (!isResolved)
            lists.openIDs.insert(finding.id);
        if (isResolved != resolved)
            continue;
        lists.statusList.append(i);
        // Counted before the kind filter, so each kind title shows its count under the current
        // status even while another kind is selected.
        ++lists.kindCounts[std::size_t(finding.kind)];
        if (!kind || *kind == finding.kind)
            lists.visibleList.append(i);
    }
    return lists;
}

void ReviewScreenModel::setFindings(const ReviewFindingList &findings)
{
    m_findings = findings;
    rebuild();
}

void ReviewScreenModel::setSynchronous(bool synchronous)
{
    using Mode = DerivedValue<std::shared_ptr<const Lists>>::Mode;
    m_lists.setMode(synchronous ? Mode::synchronous : Mode::concurrent);
}

const ReviewScreenModel::Lists &ReviewScreenModel::lists() const
{
    // A function-local static, so the returned reference stays valid while no lists have been
    // computed yet.
    static const Lists none;
    const std::shared_ptr<const Lists> &lists = m_lists.value();
    return lists ? *lists : none;
}

void ReviewScreenModel::setHasStatement(bool hasStatement)
{
    if (m_hasStatement == hasStatement)
        return;
    m_hasStatement = hasStatement;
    Q_EMIT changed();
}

void ReviewScreenModel::accountMaybeChanged()
{
    const std::optional<QUuid> active = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    // Only a real change of the active account resets filters, pass view and pending requests.
    if (active == m_accountID)
        return;
    setReviewing(false);
    setEditing(std::nullopt);
    m_resolved = false;
    m_kind.reset();
    setDiscardScope(std::nullopt);
    // The findings held were made for the previous account; until the new account's are
    // published nothing is listed, so no pass can take the old ids.
    m_findings.clear();
    // Switched to synchronous so the emptied lists replace the old account's lists at once; a
    // concurrent request would leave the old ids listed until it landed. The previous mode is
    // restored afterwards.
    const DerivedValue<std::shared_ptr<const Lists>>::Mode mode = m_lists.mode();
    m_lists.setMode(DerivedValue<std::shared_ptr<const Lists>>::Mode::synchronous);
    rebuild();
    m_lists.setMode(mode);
}

void ReviewScreenModel::setResolved(bool resolved)
{
    if (m_resolved == resolved)
        return;
    m_resolved = resolved;
    rebuild();
}

void ReviewScreenModel::setKind(const std::optional<ReviewFinding::Kind> &kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    rebuild();
}

void ReviewScreenModel::rebuild()
{
    // Each rebuild records the account the lists are made for; guardedAccount compares the active
    // account against this value.
    m_accountID = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    const QMap<QString, Instant> reviewed = m_workspace ? m_workspace->settings().reviewed : QMap<QString, Instant>();
    // Everything is captured by value, so a concurrent computation never reads the model's
    // members.
    m_lists.request([findings = m_findings, reviewed, resolved = m_resolved, kind = m_kind] {
        return std::make_shared<const Lists>(Lists::make(findings, reviewed, resolved, kind));
    });
    // The account and the filters changed at once; the lists follow when they land.
    Q_EMIT changed();
}

bool ReviewScreenModel::isResolved(const QString &findingID) const
{
    return m_workspace && m_workspace->settings().reviewed.contains(findingID);
}

const ReviewFinding *ReviewScreenModel::finding(const QString &id) const
{
    const Lists &shown = lists();
    const auto found = shown.index.constFind(id);
    // Points into the Lists currently held by m_lists, so a caller must not keep the pointer past
    // the next published value.
    return found == shown.index.cend() ? nullptr : &shown.findings.at(*found);
}

QString ReviewScreenModel::statusTitle(bool resolved) const
{
    return resolved ? QStringLiteral("Vyřešené (%1)").arg(resolvedCount())
                    : QStringLiteral("Otevřené (%1)").arg(openCount());
}

QString ReviewScreenModel::kindTitle(const std::optional<ReviewFinding::Kind> &kind) const
{
    // Without a kind, the count covers every finding of the current status.
    const int count = kind ? kindCount(*kind) : int(statusList().size());
    return ReviewCardTexts::kindLabel(kind) + QStringLiteral(" (%1)").arg(count);
}

QString ReviewScreenModel::startTitle() const
{
    // Capped by maximumPass, the same limit start applies when it names the pass.
    return QStringLiteral("Začít kontrolu (%1)").arg(std::min<qsizetype>(visibleList().size(), maximumPass));
}

bool ReviewScreenModel::startEnabled() const
{
    // No new pass while a session or a session error exists, the workspace is unavailable, or
    // lists are still computing.
    return m_workspace && !m_workspace->reviewSession() && !m_workspace->reviewSessionError() &&
           m_workspace->isAvailable() && !m_lists.isComputing();
}

bool ReviewScreenModel::filtersEnabled() const { return !passQueue() && !isLoading(); }

ReviewScreenModel::MainArea ReviewScreenModel::mainArea() const
{
    // The order matters: a missing statement wins over loading, and loading wins over an open
    // pass.
    if (!m_hasStatement)
        return MainArea::loadMovements;
    if (isLoading())
        return MainArea::loading;
    if (passQueue())
        return MainArea::pass;
    return visibleList().isEmpty() ? MainArea::empty : MainArea::list;
}

QString ReviewScreenModel::emptyTitle() const
{
    return m_resolved ? QStringLiteral("Zatím žádné vyřešené podněty tohoto typu")
                      : QStringLiteral("V tomto typu není další podnět");
}

QString ReviewScreenModel::emptyText() const
{
    return m_resolved
               ? QStringLiteral("Vyřešené podněty se tady zobrazují, dokud jim odpovídají údaje uložených pohybů.")
               : QStringLiteral("Kontrola se týká pouze načtených pohybů. Úplnost si můžeš ověřit v bankovním výpisu.");
}

std::optional<ReviewQueue> ReviewScreenModel::passQueue() const
{
    if (!m_reviewing || !m_workspace || !m_workspace->reviewSession())
        return std::nullopt;
    return m_workspace->reviewSession()->queue;
}

int ReviewScreenModel::passTotal() const
{
    const auto queue = passQueue();
    return queue ? int(queue->ids.size()) : 0;
}

int ReviewScreenModel::passRemaining() const
{
    const auto queue = passQueue();
    // Remaining is measured against the open ids of the current lists, so an id whose finding has
    // vanished counts as done.
    return queue ? queue->remaining(openIDs()) : 0;
}

QString ReviewScreenModel::progressText() const
{
    const int total = passTotal();
    const int remaining = passRemaining();
    // Example: total 10, remaining 3 gives "Zpracováno 7 z 10 · zbývá 3".
    return QStringLiteral("Zpracováno %1 z %2 · zbývá %3").arg(total - remaining).arg(total).arg(remaining);
}

const ReviewFinding *ReviewScreenModel::currentFinding() const
{
    const auto queue = passQueue();
    // A current id that is resolved or no longer found yields nullptr, and the screen falls back
    // to the settled texts.
    if (!queue || !queue->currentID || !openIDs().contains(*queue->currentID))
        return nullptr;
    return finding(*queue->currentID);
}

QString ReviewScreenModel::settledTitle() const
{
    // Chooses between a finished pass and a current finding that merely settled while others
    // remain.
    return passRemaining() == 0 ? QStringLiteral("Průchod je dokončený")
                                : QStringLiteral("Tento podnět je vyřešený nebo už není aktuální");
}

QString ReviewScreenModel::settledText() const
{
    return passRemaining() == 0
               ? QStringLiteral("V tomto průchodu nezbývá otevřený podnět. Nové podněty najdeš po návratu do seznamu.")
               : QStringLiteral("Pokračuj na další podnět. Opravená kategorie nebo rozdělení mohou původní podnět "
                                "odstranit.");
}

bool ReviewScreenModel::nextEnabled() const
{
    const auto queue = passQueue();
    return queue && queue->nextID(openIDs()).has_value();
}

bool ReviewScreenModel::keepsOpenHintShown() const
{
    const auto queue = passQueue();
    return queue && queue->currentID && openIDs().contains(*queue->currentID);
}

bool ReviewScreenModel::finishOffered() const { return passQueue() && passRemaining() == 0; }

bool ReviewScreenModel::passErrorShown() const
{
    return m_reviewing && m_workspace && m_workspace->reviewSessionError();
}

std::optional<QString> ReviewScreenModel::sessionError() const
{
    return m_workspace ? m_workspace->reviewSessionError() : std::nullopt;
}

bool ReviewScreenModel::resumeCardShown() const
{
    // Shown only outside a pass and only after an account id has been recorded.
    return !m_reviewing && m_accountID && m_workspace &&
           (m_workspace->reviewSession() || m_workspace->reviewSessionError());
}

QString ReviewScreenModel::resumeKindLine() const
{
    if (!m_workspace || !m_workspace->reviewSession())
        return {};
    const ReviewSession &session = *m_workspace->reviewSession();
    return ReviewCardTexts::kindLabel(session.kind) + QStringLiteral(" · zahájeno ") +
           ReminderDates::text(session.startedAt, QStringLiteral("d. MMMM yyyy"));
}

QString ReviewScreenModel::resumeRemainingLine() const
{
    if (!m_workspace || !m_workspace->reviewSession())
        return {};
    const ReviewQueue &queue = m_workspace->reviewSession()->queue;
    return QStringLiteral("Zbývá %1 z %2 původních podnětů.").arg(queue.remaining(openIDs())).arg(queue.ids.size());
}

QString ReviewScreenModel::resumeTitle() const
{
    const bool remains = m_workspace && m_workspace->reviewSession() &&
                         m_workspace->reviewSession()->queue.remaining(openIDs()) > 0;
    return remains ? QStringLiteral("Pokračovat v kontrole") : QStringLiteral("Zobrazit dokončený průchod");
}

std::optional<QUuid> ReviewScreenModel::guardedAccount() const
{
    const std::optional<QUuid> active = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    // Both ids must be present and equal; any mismatch means the lists were made for a different
    // account than the active one.
    if (!m_workspace || !active || !m_accountID || *active != *m_accountID)
        return std::nullopt;
    return active;
}

void ReviewScreenModel::markReviewed(const QString &findingID, bool resolved, const std::optional<QUuid> &scope)
{
    const std::optional<QUuid> active = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    // Here the caller's scope is compared with the active account directly, not with the account
    // of the last rebuild.
    if (!m_workspace || !scope || !active || *scope != *active)
        return;
    m_workspace->markReviewed(findingID, resolved, *scope);
}

void ReviewScreenModel::start()
{
    // A pass is started only from the open list, since its queue is walked by open ids.
    const auto account = guardedAccount();
    // Lists still on their way may belong to other filters than the pass would name.
    if (!account || m_resolved || m_lists.isComputing())
        return;
    const Lists &shown = lists();
    QStringList ids;
    // Takes the first visible findings in list order, at most maximumPass of them.
    const qsizetype count = std::min<qsizetype>(shown.visibleList.size(), maximumPass);
    ids.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        ids.append(shown.findings.at(shown.visibleList.at(i)).id.text());
    ReviewSession session;
    // The ReviewQueue constructor drops repeated ids and makes the first one current.
    session.queue = ReviewQueue(ids);
    session.kind = m_kind;
    // Without an injected clock the system clock supplies the start time.
    session.startedAt = m_clock ? m_clock->now() : systemClock().now();
    // The pass view opens only when the workspace accepted the save.
    if (m_workspace->saveReviewSession(session, *account))
        setReviewing(true);
}

void ReviewScreenModel::next()
{
    const auto account = guardedAccount();
    if (!account || !m_workspace->reviewSession())
        return;
    ReviewSession session = *m_workspace->reviewSession();
    // When no other id is open, nextID gives nullopt and the saved pass has no current id;
    // currentFinding then returns nullptr.
    session.queue.currentID = session.queue.nextID(openIDs());
    m_workspace->saveReviewSession(session, *account);
}

void ReviewScreenModel::pause() { setReviewing(false); }

void ReviewScreenModel::finish()
{
    const auto account = guardedAccount();
    if (!account)
        return;
    m_workspace->discardReviewSession(*account);
    setReviewing(false);
}

void ReviewScreenModel::resume()
{
    const auto account = guardedAccount();
    if (!account || !m_workspace->reviewSession())
        return;
    // Resuming restores the session's kind and the open status so the lists match the pass.
    // rebuild emits changed, and reviewingChanged is emitted here because m_reviewing is set
    // directly.
    m_kind = m_workspace->reviewSession()->kind;
    m_resolved = false;
    m_reviewing = true;
    rebuild();
    Q_EMIT reviewingChanged();
}

void ReviewScreenModel::askDiscard()
{
    // The discard is tied to the account at the time of asking; confirmDiscard acts only if that
    // account is still active.
    if (m_accountID)
        setDiscardScope(m_accountID);
}

void ReviewScreenModel::confirmDiscard()
{
    const std::optional<QUuid> active = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    if (m_workspace && m_discardScope && active && *m_discardScope == *active) {
        m_workspace->discardReviewSession(*m_discardScope);
        setReviewing(false);
    }
    // The request is cleared whether or not the discard took place.
    setDiscardScope(std::nullopt);
}

void ReviewScreenModel::closeDiscard() { setDiscardScope(std::nullopt); }

void ReviewScreenModel::edit(const QString &transactionID, MovementDetailSection section, const QStringList &rowIDs)
{
    const auto account = guardedAccount();
    if (!account)
        return;
    // A fresh uuid makes each request differ from the previous one, so reopening the same movement
    // still emits editingChanged.
    setEditing(ReviewMovementRequest{QUuid::createUuid(), transactionID, rowIDs, section, *account});
}

void ReviewScreenModel::closeEditor() { setEditing(std::nullopt); }

bool ReviewScreenModel::mayShow(const ReviewMovementRequest &request) const
{
    const std::optional<QUuid> active = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    // A request made for another account is never shown.
    return active && *active == request.scope;
}

void ReviewScreenModel::setReviewing(bool reviewing)
{
    // Setters emit nothing when the value is unchanged.
    if (m_reviewing == reviewing)
        return;
    m_reviewing = reviewing;
    Q_EMIT reviewingChanged();
    Q_EMIT changed();
}

void ReviewScreenModel::setEditing(const std::optional<ReviewMovementRequest> &editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged();
}

void ReviewScreenModel::setDiscardScope(const std::optional<QUuid> &scope)
{
    if (m_discardScope == scope)
        return;
    m_discardScope = scope;
    Q_EMIT discardScopeChanged();
}

} // namespace zorvik
