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
    if (workspace) {
        connect(workspace, &AccountWorkspace::settingsChanged, this, &ReviewScreenModel::rebuild);
        connect(workspace, &AccountWorkspace::accountIDChanged, this, &ReviewScreenModel::accountMaybeChanged);
        for (auto signal : {&AccountWorkspace::reviewSessionChanged, &AccountWorkspace::reviewSessionErrorChanged,
                            &AccountWorkspace::isAvailableChanged})
            connect(workspace, signal, this, &ReviewScreenModel::changed);
    }
    rebuild();
}

void ReviewScreenModel::setFindings(const ReviewFindingList &findings)
{
    m_findings = findings;
    m_index.clear();
    m_index.reserve(m_findings.size());
    for (int i = 0; i < m_findings.size(); ++i)
        m_index.insert(m_findings[i].id, i);
    rebuild();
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
    m_index.clear();
    rebuild();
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
    m_accountID = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    static const QMap<QString, Instant> noMarks;
    const QMap<QString, Instant> &reviewed = m_workspace ? m_workspace->settings().reviewed : noMarks;
    m_statusList.clear();
    m_visibleList.clear();
    m_openIDs.clear();
    m_kindCounts.fill(0);
    m_openIDs.reserve(m_findings.size());
    for (int i = 0; i < m_findings.size(); ++i) {
        const ReviewFinding &finding = m_findings[i];
        const bool isResolved = reviewed.contains(finding.id);
        if (!isResolved)
            m_openIDs.insert(finding.id);
        if (isResolved != m_resolved)
            continue;
        m_statusList.append(i);
        ++m_kindCounts[std::size_t(finding.kind)];
        if (!m_kind || *m_kind == finding.kind)
            m_visibleList.append(i);
    }
    Q_EMIT changed();
}

bool ReviewScreenModel::isResolved(const QString &findingID) const
{
    return m_workspace && m_workspace->settings().reviewed.contains(findingID);
}

const ReviewFinding *ReviewScreenModel::finding(const QString &id) const
{
    const auto found = m_index.constFind(id);
    return found == m_index.cend() ? nullptr : &m_findings[*found];
}

QString ReviewScreenModel::statusTitle(bool resolved) const
{
    return resolved ? QStringLiteral("Vyřešené (%1)").arg(resolvedCount())
                    : QStringLiteral("Otevřené (%1)").arg(openCount());
}

QString ReviewScreenModel::kindTitle(const std::optional<ReviewFinding::Kind> &kind) const
{
    const int count = kind ? kindCount(*kind) : int(m_statusList.size());
    return ReviewCardTexts::kindLabel(kind) + QStringLiteral(" (%1)").arg(count);
}

QString ReviewScreenModel::startTitle() const
{
    return QStringLiteral("Začít kontrolu (%1)").arg(std::min<qsizetype>(m_visibleList.size(), maximumPass));
}

bool ReviewScreenModel::startEnabled() const
{
    return m_workspace && !m_workspace->reviewSession() && !m_workspace->reviewSessionError() &&
           m_workspace->isAvailable();
}

bool ReviewScreenModel::filtersEnabled() const { return !passQueue(); }

ReviewScreenModel::MainArea ReviewScreenModel::mainArea() const
{
    if (!m_hasStatement)
        return MainArea::loadMovements;
    if (passQueue())
        return MainArea::pass;
    return m_visibleList.isEmpty() ? MainArea::empty : MainArea::list;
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
    return queue ? queue->remaining(m_openIDs) : 0;
}

QString ReviewScreenModel::progressText() const
{
    const int total = passTotal();
    const int remaining = passRemaining();
    return QStringLiteral("Zpracováno %1 z %2 · zbývá %3").arg(total - remaining).arg(total).arg(remaining);
}

const ReviewFinding *ReviewScreenModel::currentFinding() const
{
    const auto queue = passQueue();
    if (!queue || !queue->currentID || !m_openIDs.contains(*queue->currentID))
        return nullptr;
    return finding(*queue->currentID);
}

QString ReviewScreenModel::settledTitle() const
{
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
    return queue && queue->nextID(m_openIDs).has_value();
}

bool ReviewScreenModel::keepsOpenHintShown() const
{
    const auto queue = passQueue();
    return queue && queue->currentID && m_openIDs.contains(*queue->currentID);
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
    return QStringLiteral("Zbývá %1 z %2 původních podnětů.").arg(queue.remaining(m_openIDs)).arg(queue.ids.size());
}

QString ReviewScreenModel::resumeTitle() const
{
    const bool remains = m_workspace && m_workspace->reviewSession() &&
                         m_workspace->reviewSession()->queue.remaining(m_openIDs) > 0;
    return remains ? QStringLiteral("Pokračovat v kontrole") : QStringLiteral("Zobrazit dokončený průchod");
}

std::optional<QUuid> ReviewScreenModel::guardedAccount() const
{
    const std::optional<QUuid> active = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    if (!m_workspace || !active || !m_accountID || *active != *m_accountID)
        return std::nullopt;
    return active;
}

void ReviewScreenModel::markReviewed(const QString &findingID, bool resolved, const std::optional<QUuid> &scope)
{
    const std::optional<QUuid> active = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    if (!m_workspace || !scope || !active || *scope != *active)
        return;
    m_workspace->markReviewed(findingID, resolved, *scope);
}

void ReviewScreenModel::start()
{
    const auto account = guardedAccount();
    if (!account || m_resolved)
        return;
    QStringList ids;
    const qsizetype count = std::min<qsizetype>(m_visibleList.size(), maximumPass);
    ids.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        ids.append(m_findings[m_visibleList[i]].id);
    ReviewSession session;
    session.queue = ReviewQueue(ids);
    session.kind = m_kind;
    session.startedAt = m_clock ? m_clock->now() : systemClock().now();
    if (m_workspace->saveReviewSession(session, *account))
        setReviewing(true);
}

void ReviewScreenModel::next()
{
    const auto account = guardedAccount();
    if (!account || !m_workspace->reviewSession())
        return;
    ReviewSession session = *m_workspace->reviewSession();
    session.queue.currentID = session.queue.nextID(m_openIDs);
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
    m_kind = m_workspace->reviewSession()->kind;
    m_resolved = false;
    m_reviewing = true;
    rebuild();
    Q_EMIT reviewingChanged();
}

void ReviewScreenModel::askDiscard()
{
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
    setDiscardScope(std::nullopt);
}

void ReviewScreenModel::closeDiscard() { setDiscardScope(std::nullopt); }

void ReviewScreenModel::edit(const QString &transactionID, MovementDetailSection section, const QStringList &rowIDs)
{
    const auto account = guardedAccount();
    if (!account)
        return;
    setEditing(ReviewMovementRequest{QUuid::createUuid(), transactionID, rowIDs, section, *account});
}

void ReviewScreenModel::closeEditor() { setEditing(std::nullopt); }

bool ReviewScreenModel::mayShow(const ReviewMovementRequest &request) const
{
    const std::optional<QUuid> active = m_activeAccountID ? m_activeAccountID() : std::nullopt;
    return active && *active == request.scope;
}

void ReviewScreenModel::setReviewing(bool reviewing)
{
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
