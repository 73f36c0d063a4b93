/*
 * Drives the movements screen. It holds the filter, sort, selection, inspector, sheet and
 * saved-view state, and feeds a MovementBrowser that turns the sync service's movements into rows.
 * Rows are rebuilt through refreshRows, which every source signal calls but which does nothing
 * while the screen is hidden; screenShown turns it on. Actions that would drop unsaved inspector
 * edits go through guarded, which holds them until discardAndContinue or keepEditing. The movement
 * index is taken from the shelf on construction and handed back on destruction. Saved views are
 * captured as snapshots and compared with a baseline.
 */
#include "core/movement_screen/movements_screen_model.h"

#include "core/movement_screen/movement_index_shelf.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/movement_rule_draft.h"
#include "core/notes/movement_notes_model.h"
#include "core/shell/dashboard_navigation.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"
#include "platform/clock.h"
#include "core/views/movement_view_configuration.h"
#include "core/movements/movement_batch_choices.h"

#include <QSet>

#include <functional>

namespace zorvik {

MovementsScreenModel::MovementsScreenModel(const Sources &sources, QObject *parent)
    : QObject(parent), m_sources(sources), m_tablePreferences(sources.settings), m_filter(defaultFilter())
{
    // Remembered so that onActiveAccountMaybeChanged resets only when the registry's active
    // account really differs.
    m_lastAccountID = activeAccountID();
    // An index the shelf already holds spares the browser from indexing every movement when the
    // screen first shows; take gives null while the shelf's index is on a worker or lent out.
    if (m_sources.indexShelf)
        m_browser.adoptIndex(m_sources.indexShelf->take());

    VurSyncService *sync = m_sources.sync;
    // The index of the account left is put aside, taken up again when it is shown again.
    connect(sync, &VurSyncService::leavingHistory, this, [this] {
        // An index still being built stays with the browser. Otherwise the current one goes to the
        // shelf, which keeps it only when it holds movements.
        if (m_sources.indexShelf && !m_browser.isIndexing())
            m_sources.indexShelf->park(m_browser.takeIndex());
    });
    connect(sync, &VurSyncService::transactionsChanged, this, &MovementsScreenModel::refreshRows);
    connect(sync, &VurSyncService::categoriesChanged, this, &MovementsScreenModel::refreshRows);
    connect(sync, &VurSyncService::subscriptionValuesChanged, this,
            &MovementsScreenModel::onEffectiveFilterMaybeChanged);
    // Rows built on a worker land later: the selection keeps only what they show.
    connect(&m_browser, &MovementBrowser::indexingChanged, this, [this] {
        // Not pruned while the inspector is dirty or busy, the same cases in which refreshRows
        // skips pruning.
        if (!m_browser.isIndexing() && !m_inspectorDirty && !m_inspectorBusy)
            pruneSelection();
    });
    // The own-account exclusion set follows the account and the stored own accounts.
    connect(sync, &VurSyncService::accountChanged, this, &MovementsScreenModel::refreshRows);
    if (m_sources.transferExclusions)
        connect(m_sources.transferExclusions, &TransferExclusions::entriesChanged, this,
                &MovementsScreenModel::refreshRows);
    if (m_sources.workspace)
        connect(m_sources.workspace, &AccountWorkspace::settingsChanged, this, &MovementsScreenModel::refreshRows);
    if (m_sources.notes) {
        connect(m_sources.notes, &MovementNotesModel::recordsChanged, this, &MovementsScreenModel::refreshRows);
        connect(m_sources.notes, &MovementNotesModel::isAvailableChanged, this, &MovementsScreenModel::refreshRows);
    }
    if (DashboardNavigation *navigation = m_sources.navigation) {
        connect(navigation, &DashboardNavigation::transactionVSFilterChanged, this,
                &MovementsScreenModel::onEffectiveFilterMaybeChanged);
        connect(navigation, &DashboardNavigation::pendingMovementRequestChanged, this, [this] {
            // Only a shown screen applies a request at once; a hidden one picks it up in
            // screenShown.
            if (m_shown && m_sources.navigation->pendingMovementRequest())
                applyPendingFilter();
        });
    }
    // Without accounts or a registry, account changes are never followed and activeAccountID stays
    // null.
    if (VurAccountRegistry *registry = m_sources.accounts ? m_sources.accounts->registry() : nullptr)
        connect(registry, &VurAccountRegistry::activeChanged, this, &MovementsScreenModel::onActiveAccountMaybeChanged);
}

MovementsScreenModel::~MovementsScreenModel()
{
    // The shelf's put lowers its count of lent indexes and keeps or parks the index for the next
    // screen.
    if (m_sources.indexShelf)
        m_sources.indexShelf->put(m_browser.takeIndex());
    if (m_sources.navigation)
        m_sources.navigation->releaseTransitions(m_transitionOwner);
}

template<typename T>
void MovementsScreenModel::assign(T &field, const T &value, void (MovementsScreenModel::*changed)())
{
    // Emits only on a real change, so assigning an equal value sends no signal.
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

bool MovementsScreenModel::showsInspector(bool wide) const
{
    // On a narrow screen the inspector shows only while something keeps it open: unsaved edits, a
    // running edit or a document preview.
    return m_inspectorEnabled && (wide || m_inspectorDirty || m_inspectorBusy || m_showsDocument);
}

bool MovementsScreenModel::hidesTable(bool wide) const
{
    // Example: narrow, one movement selected, inspector enabled and dirty; showsInspector is true
    // and the screen is not wide, so the table hides. On a wide screen only a document preview
    // hides it.
    return singleSelection() && showsInspector(wide) && (!wide || m_showsDocument);
}

std::optional<double> MovementsScreenModel::inspectorPaneWidth(bool wide, double textFactor) const
{
    // Only the wide inspector without a document has a fixed width, scaled by the text factor; a
    // factor of 1.25 gives 1.25 times inspectorWidth.
    if (wide && !m_showsDocument)
        return inspectorWidth * textFactor;
    return std::nullopt;
}

void MovementsScreenModel::screenShown()
{
    m_shown = true;
    // A pending navigation filter is loaded first so the refresh below already shows it; m_shown
    // must be set before, since updateTransitionGuard returns early for a hidden screen.
    applyPendingFilter();
    updateTransitionGuard();
    // Recorded before refreshing so later filter signals compare against what this refresh shows.
    m_lastEffectiveFilter = effectiveFilter();
    refreshRows();
}

void MovementsScreenModel::screenHidden()
{
    m_shown = false;
    // A hidden screen gives up its navigation guard even with dirty edits; screenShown installs it
    // again.
    if (m_sources.navigation)
        m_sources.navigation->releaseTransitions(m_transitionOwner);
}

void MovementsScreenModel::setFilter(const MovementFilter &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
    // Rows follow the effective filter, which also depends on the navigation VS and the view
    // membership, so a change here refreshes only when that result differs.
    onEffectiveFilterMaybeChanged();
}

MovementFilter MovementsScreenModel::defaultFilter() const
{
    return m_sources.clock ? MovementFilter(m_sources.clock->now()) : MovementFilter();
}

MovementFilter MovementsScreenModel::effectiveFilter() const
{
    MovementFilter copy = m_filter;
    if (m_sources.navigation) {
        // The navigation VS overrides exactVS in the copy only; m_filter keeps its own value.
        if (const std::optional<QString> vs = m_sources.navigation->transactionVSFilter())
            copy.exactVS = vs;
    }
    // With membership all, no subscription data is read.
    if (m_viewMembership == MovementViewSnapshot::Membership::all)
        return copy;
    // The service ids of the movements come with the subscription values, made off the
    // main thread.
    const QList<VurTransaction> &movements = m_sources.sync->transactions();
    const SubscriptionServiceIDs serviceIDs = m_sources.sync->subscriptionServiceIDs();
    return MovementViewSnapshot::applyMembership(m_viewMembership, copy, movements,
                                                 m_sources.sync->subscriptionEntries(), serviceIDs.of(movements));
}

void MovementsScreenModel::onEffectiveFilterMaybeChanged()
{
    const MovementFilter current = effectiveFilter();
    // The first call, with nothing recorded yet, always refreshes.
    if (m_lastEffectiveFilter && *m_lastEffectiveFilter == current)
        return;
    m_lastEffectiveFilter = current;
    refreshRows();
}

QStringList MovementsScreenModel::currencies() const
{
    // None for the moment a worker still indexes a history just read.
    return m_sources.sync->movementCurrenciesIfMade().value_or(QStringList());
}

void MovementsScreenModel::setSortOrder(const MovementSortOrder &sortOrder)
{
    if (m_sortOrder == sortOrder)
        return;
    m_sortOrder = sortOrder;
    // The browser re-sorts at once; later updates pass the same m_sortOrder.
    m_browser.sort(m_sortOrder);
    Q_EMIT sortOrderChanged();
}

void MovementsScreenModel::refreshRows()
{
    // A hidden screen builds no rows; screenShown rebuilds them when it returns.
    if (!m_shown)
        return;
    VurSyncService *sync = m_sources.sync;
    const MovementIndexInputs from{sync, m_sources.transferExclusions, m_sources.notes, m_sources.workspace};
    // With a shelf, its memo is shared, so hashes made by the shelf or by another screen are
    // reused; otherwise the screen keeps its own.
    const MovementIndex::Sources inputs =
        from.sources(m_sources.indexShelf ? &m_sources.indexShelf->indexSourcesMemo() : &m_indexSourcesMemo);
    const MovementFilter filter = effectiveFilter();
    // The service names what its last change touched: the browser need not compare
    // every movement, as long as it saw the list just before.
    std::optional<QSet<QString>> changedIDs;
    const quint64 revision = sync->transactionsRevision();
    // Worked cases: an unchanged revision gives an empty set, meaning no movement changed; one
    // step ahead with a partial change gives that change's ids; the first call, a bigger jump or a
    // whole-history change leaves changedIDs null, so the browser compares every movement.
    if (m_browserRevision && revision == *m_browserRevision)
        changedIDs.emplace();
    else if (m_browserRevision && revision == *m_browserRevision + 1 && !sync->lastMovementChange().wholeHistory)
        changedIDs = sync->lastMovementChange().movementIDs();
    m_browserRevision = revision;
    m_lastEffectiveFilter = filter;
    // Back on an account whose index was parked, the browser adopts that index, matched by shared
    // list data, unless it is indexing meanwhile.
    if (m_sources.indexShelf && !m_browser.isIndexing()) {
        if (std::unique_ptr<MovementIndex> parked = m_sources.indexShelf->takeParked(inputs.movements))
            m_browser.adoptIndex(std::move(parked));
    }
    // The ids of rows found by the last browser update are what pruneSelection keeps below.
    m_browser.update(inputs.movements, inputs.categories, inputs.exclusions, filter, m_sortOrder, inputs.aliases,
                     inputs.documentCounts, inputs.annotations, changedIDs);
    // While an index is built the rows are the previous ones: pruned when it lands.
    if (m_inspectorDirty || m_inspectorBusy || m_browser.isIndexing())
        return;
    pruneSelection();
}

QStringList MovementsScreenModel::rowIDs() const
{
    return m_browser.rows().ids();
}

QSet<QString> MovementsScreenModel::movementIDs() const
{
    return m_sources.sync->movementIDs();
}

void MovementsScreenModel::pruneSelection()
{
    // Nothing selected, the usual case after a change: nothing to walk the rows for.
    if (m_selectedIDs.isEmpty())
        return;
    // The rows the selection keeps are the ones the selection bar adds up: found once for both.
    const QList<VurTransaction> &rows = selectedRows();
    QSet<QString> shown;
    shown.reserve(rows.size());
    for (const VurTransaction &row : rows)
        shown.insert(row.id);
    // The cache is given the pruned ids, so the next selectedRows call, with m_selectedIDs then
    // equal, reuses these rows instead of selecting them again.
    m_selectedRows->ids = shown;
    setSelectedIDs(shown);
}

const QList<VurTransaction> &MovementsScreenModel::selectedRows() const
{
    // Rebuilt when the browser revision or the selected ids differ from the cached ones; filling
    // it from a const method needs the cache field to be mutable.
    if (!m_selectedRows || m_selectedRows->browserRevision != m_browser.revision()
        || m_selectedRows->ids != m_selectedIDs)
        m_selectedRows = SelectedRows{m_browser.revision(), m_selectedIDs,
                                      MovementBatchChoices::selectedRows(m_browser.transactions(), m_selectedIDs)};
    return m_selectedRows->rows;
}

void MovementsScreenModel::setSelectedIDs(const QSet<QString> &ids)
{
    assign(m_selectedIDs, ids, &MovementsScreenModel::selectionChanged);
}

void MovementsScreenModel::requestSelection(const QSet<QString> &ids)
{
    // An equal selection returns before guarded, so it never raises the discard alert.
    if (ids == m_selectedIDs)
        return;
    guarded([this, ids] { setSelectedIDs(ids); });
}

void MovementsScreenModel::selectOnly(const QString &id)
{
    // Not guarded: replaces the selection even while the inspector holds unsaved edits.
    setSelectedIDs({id});
}

std::optional<VurTransaction> MovementsScreenModel::movement(const QString &id) const
{
    return m_sources.sync->movement(id);
}

std::optional<VurTransaction> MovementsScreenModel::singleSelection() const
{
    // Null for zero or several ids, and for a single id the service no longer has.
    if (m_selectedIDs.size() != 1)
        return std::nullopt;
    return movement(*m_selectedIDs.cbegin());
}

void MovementsScreenModel::setSelectedMovement(const std::optional<VurTransaction> &movement)
{
    // Compared by id only: the same movement with changed fields neither replaces the stored copy
    // nor emits.
    const bool same = m_selectedMovement.has_value() == movement.has_value()
        && (!movement || m_selectedMovement->id == movement->id);
    if (same)
        return;
    m_selectedMovement = movement;
    Q_EMIT sheetsChanged();
}

void MovementsScreenModel::setInspectorSection(MovementDetailSection section) { assign(m_inspectorSection, section, &MovementsScreenModel::inspectorChanged);
}

void MovementsScreenModel::setInspectorDirty(bool dirty)
{
    if (m_inspectorDirty == dirty)
        return;
    m_inspectorDirty = dirty;
    Q_EMIT inspectorChanged();
    // The navigation guard follows these flags: installed while dirty or busy, released once both
    // are false.
    updateTransitionGuard();
}

void MovementsScreenModel::setInspectorBusy(bool busy)
{
    if (m_inspectorBusy == busy)
        return;
    m_inspectorBusy = busy;
    Q_EMIT inspectorChanged();
    updateTransitionGuard();
}

void MovementsScreenModel::setEditingRule(const std::optional<RuleValue> &rule)
{
    // Emits on every call, even for an equal rule.
    m_editingRule = rule;
    Q_EMIT sheetsChanged();
}

void MovementsScreenModel::setBatch(const std::optional<CategoryBatch> &batch)
{
    m_batch = batch;
    Q_EMIT sheetsChanged();
}

void MovementsScreenModel::setShowsBatch(bool shows)
{
    assign(m_showsBatch, shows, &MovementsScreenModel::sheetsChanged);
}

void MovementsScreenModel::setShowsTableOptions(bool shows)
{
    assign(m_showsTableOptions, shows, &MovementsScreenModel::sheetsChanged);
}

void MovementsScreenModel::setShowsDocument(bool shows)
{
    assign(m_showsDocument, shows, &MovementsScreenModel::inspectorChanged);
}

void MovementsScreenModel::previewDocument(const QUuid &documentID)
{
    // Records the document first, then opens the preview, so the preview shows that document.
    assign(m_selectedDocumentID, std::optional<QUuid>(documentID), &MovementsScreenModel::inspectorChanged);
    setShowsDocument(true);
}

void MovementsScreenModel::guarded(Action action)
{
    // While busy an action is dropped, not held; while dirty the newest one replaces any held
    // action and the sheets show the alert.
    if (m_inspectorBusy)
        return;
    if (m_inspectorDirty) {
        m_pendingInspectorAction = std::move(action);
        Q_EMIT sheetsChanged();
        return;
    }
    action();
}

void MovementsScreenModel::discardAndContinue()
{
    // The held action is taken out and the inspector marked clean before it runs, so an action
    // that itself calls guarded runs at once instead of being held again.
    Action action = std::move(m_pendingInspectorAction);
    m_pendingInspectorAction = nullptr;
    Q_EMIT sheetsChanged();
    setInspectorDirty(false);
    if (action)
        action();
}

void MovementsScreenModel::keepEditing()
{
    // The edits stay dirty; only the alert closes.
    if (!m_pendingInspectorAction)
        return;
    m_pendingInspectorAction = nullptr;
    Q_EMIT sheetsChanged();
}

void MovementsScreenModel::updateTransitionGuard()
{
    DashboardNavigation *navigation = m_sources.navigation;
    if (!navigation || !m_shown)
        return;
    if (!m_inspectorDirty && !m_inspectorBusy) {
        navigation->releaseTransitions(m_transitionOwner);
        return;
    }
    // The guard holds a QPointer, so a call after this model is destroyed does nothing.
    QPointer<MovementsScreenModel> self(this);
    navigation->installTransitionGuard(m_transitionOwner, [self](DashboardNavigation::Action navigate) {
        if (!self)
            return;
        // Navigation runs through guarded: with dirty edits it waits for discardAndContinue, and
        // this screen's guard is released before navigate runs.
        self->guarded([self, navigate] {
            if (self && self->m_sources.navigation)
                self->m_sources.navigation->releaseTransitions(self->m_transitionOwner);
            navigate();
        });
    });
}

void MovementsScreenModel::applyPendingFilter()
{
    if (!m_sources.navigation)
        return;
    // Nothing happens without navigation or without a request for the active account.
    const std::optional<MovementFilter> requested = m_sources.navigation->takeMovementRequest(activeAccountID());
    if (requested)
        loadFilter(*requested);
}

std::optional<MovementViewSnapshot> MovementsScreenModel::currentViewSnapshot() const
{
    // Like effectiveFilter, the navigation VS is folded in, but the membership is stored in the
    // snapshot instead of being applied to the filter.
    MovementFilter copy = m_filter;
    if (m_sources.navigation) {
        if (const std::optional<QString> vs = m_sources.navigation->transactionVSFilter())
            copy.exactVS = vs;
    }
    try {
        // A filter that cannot be captured gives null: isModified then reports a change, and
        // newView refuses to save.
        return MovementViewConfiguration::capture(copy, m_viewMembership, m_sortOrder,
                                                  m_tablePreferences.customization(), m_tablePreferences.density());
    } catch (...) {
        return std::nullopt;
    }
}

bool MovementsScreenModel::isModified() const
{
    // With no view chosen there is no baseline, and nothing reads as modified.
    if (!m_viewBaseline)
        return false;
    const std::optional<MovementViewSnapshot> current = currentViewSnapshot();
    return !current || *current != *m_viewBaseline;
}

void MovementsScreenModel::applyView(const std::optional<MovementViewProfile::Choice> &choice)
{
    // Clearing the choice keeps the current filter, sort and columns as they are.
    if (!choice) {
        m_viewChoice.reset();
        m_viewBaseline.reset();
        Q_EMIT filterChanged();
        return;
    }
    static const QString failure =
        QStringLiteral("Pohled nelze použít. Zkontroluj uložené filtry nebo zvol Běžný přehled.");
    MovementViewSnapshot snapshot;
    MovementColumnCustomization columns;
    try {
        if (const std::optional<QUuid> id = choice->customID()) {
            const QList<MovementViewProfile> views =
                m_sources.workspace ? m_sources.workspace->movementViews() : QList<MovementViewProfile>();
            const auto found = std::find_if(views.begin(), views.end(),
                                            [&](const MovementViewProfile &view) { return view.id == *id; });
            // A custom id that is no longer stored does nothing, not even a notice.
            if (found == views.end())
                return;
            snapshot = found->snapshot;
        } else {
            const Instant now = m_sources.clock ? m_sources.clock->now() : SystemClock().now();
            snapshot = MovementViewConfiguration::builtin(*choice->builtinView(), now);
        }
        // Validation and column parsing errors all end in the same notice, and the current view
        // stays untouched.
        snapshot.validate();
        columns = MovementColumnCustomization::fromJson(snapshot.columns);
    } catch (...) {
        m_viewNotice = failure;
        Q_EMIT noticesChanged();
        return;
    }
    // Date, counterparty and amount are made visible whatever the snapshot says.
    for (MovementTableColumn fixed :
         {MovementTableColumn::date, MovementTableColumn::counterparty, MovementTableColumn::amount})
        columns.setVisibility(fixed, MovementColumnVisibility::visible);
    // Computed now: a change held by the discard alert applies what was chosen then.
    const MovementViewProfile::Choice chosen = *choice;
    guarded([this, snapshot, columns, chosen] {
        if (m_sources.navigation)
            m_sources.navigation->clearTransactionFilter();
        // Fields are set directly rather than through their setters, so each signal below fires
        // once after every field has changed.
        m_filter = snapshot.filter;
        m_viewMembership = snapshot.membership;
        m_sortOrder = MovementViewConfiguration::sort(snapshot);
        // Both preferences first, so the table redraws once with the whole layout.
        m_tablePreferences.setCustomization(columns);
        m_tablePreferences.setDensity(snapshot.density);
        m_selectedIDs.clear();
        m_viewChoice = chosen;
        // The baseline is taken from the live state after applying, so the view reads as
        // unmodified right away.
        m_viewBaseline = currentViewSnapshot();
        m_viewNotice.reset();
        m_browser.sort(m_sortOrder);
        Q_EMIT filterChanged();
        Q_EMIT sortOrderChanged();
        Q_EMIT selectionChanged();
        Q_EMIT noticesChanged();
        // Rows refresh only if the new effective filter differs from the last one.
        onEffectiveFilterMaybeChanged();
    });
}

void MovementsScreenModel::newView()
{
    const std::optional<QUuid> account = activeAccountID();
    if (!account) {
        // The filters are not at fault here; the workspace's own sentence says why.
        m_viewNotice = QStringLiteral("Aktivní účet se změnil nebo místní nastavení není dostupné. Nic jsme nepřepsali.");
        Q_EMIT noticesChanged();
        return;
    }
    const std::optional<MovementViewSnapshot> snapshot = currentViewSnapshot();
    if (!snapshot) {
        m_viewNotice = QStringLiteral("Nejprve oprav neplatné filtry, potom pohled ulož.");
        Q_EMIT noticesChanged();
        return;
    }
    MovementViewProfile profile;
    profile.id = QUuid::createUuid();
    // A new view starts pinned with a fresh id; it becomes the chosen view only when viewSaved
    // reports it as new.
    profile.isPinned = true;
    profile.snapshot = *snapshot;
    m_editingView = ViewEditRequest{profile, *account, true};
    Q_EMIT sheetsChanged();
}

void MovementsScreenModel::updateView()
{
    const std::optional<QUuid> account = activeAccountID();
    // Returns without a notice when there is no account, no workspace or no chosen custom view,
    // and likewise below when the view is gone, the snapshot fails or saving fails.
    if (!account || !m_viewChoice || !m_sources.workspace)
        return;
    const std::optional<QUuid> id = m_viewChoice->customID();
    if (!id)
        return;
    const QList<MovementViewProfile> views = m_sources.workspace->movementViews();
    const auto found =
        std::find_if(views.begin(), views.end(), [&](const MovementViewProfile &view) { return view.id == *id; });
    if (found == views.end())
        return;
    const std::optional<MovementViewSnapshot> snapshot = currentViewSnapshot();
    if (!snapshot)
        return;
    MovementViewProfile profile = *found;
    profile.snapshot = *snapshot;
    if (!m_sources.workspace->saveMovementView(profile, *account))
        return;
    // The baseline moves only after a successful save.
    m_viewBaseline = snapshot;
    m_viewNotice = QStringLiteral("Změny pracovního pohledu jsou uložené.");
    Q_EMIT filterChanged();
    Q_EMIT noticesChanged();
}

void MovementsScreenModel::editView(const MovementViewProfile &profile)
{
    const std::optional<QUuid> account = activeAccountID();
    if (!account)
        return;
    m_editingView = ViewEditRequest{profile, *account, false};
    Q_EMIT sheetsChanged();
}

void MovementsScreenModel::closeViewEditor()
{
    if (!m_editingView)
        return;
    m_editingView.reset();
    Q_EMIT sheetsChanged();
}

void MovementsScreenModel::viewSaved(const MovementViewProfile &profile)
{
    // Only a new view becomes the choice; saving an edited view leaves the current choice and
    // baseline.
    if (m_editingView && m_editingView->isNew) {
        m_viewChoice = MovementViewProfile::Choice::custom(profile.id);
        m_viewBaseline = profile.snapshot;
    }
    m_viewNotice = QStringLiteral("Pracovní pohled je uložený.");
    Q_EMIT filterChanged();
    Q_EMIT noticesChanged();
}

void MovementsScreenModel::viewDeleted(const QUuid &viewID)
{
    // Deleting any view other than the chosen one changes nothing here.
    if (!m_viewChoice || m_viewChoice->customID() != viewID)
        return;
    m_viewChoice.reset();
    m_viewBaseline.reset();
    Q_EMIT filterChanged();
}

void MovementsScreenModel::setResetsViews(bool resets)
{
    assign(m_resetsViews, resets, &MovementsScreenModel::sheetsChanged);
}

void MovementsScreenModel::resetViews()
{
    const std::optional<QUuid> account = activeAccountID();
    if (!account || !m_sources.workspace)
        return;
    // The choice and baseline are cleared whatever resetMovementViews did; filter and columns
    // stay.
    m_sources.workspace->resetMovementViews(*account);
    m_viewChoice.reset();
    m_viewBaseline.reset();
    Q_EMIT filterChanged();
}

void MovementsScreenModel::loadFilter(const MovementFilter &filter)
{
    // Loading a filter clears the selection, view choice, membership and baseline, so the result
    // reads as no view at all.
    guarded([this, filter] {
        if (m_sources.navigation)
            m_sources.navigation->clearTransactionFilter();
        m_filter = filter;
        m_selectedIDs.clear();
        m_viewChoice.reset();
        m_viewMembership = MovementViewSnapshot::Membership::all;
        m_viewBaseline.reset();
        Q_EMIT filterChanged();
        Q_EMIT selectionChanged();
        onEffectiveFilterMaybeChanged();
    });
}

void MovementsScreenModel::removeFilter(MovementFilterToken::Kind kind)
{
    // The VS token lives in navigation and the IDs token in the membership, so each is cleared
    // there as well as in m_filter.
    if (kind == MovementFilterToken::Kind::variableSymbol && m_sources.navigation)
        m_sources.navigation->clearTransactionFilter();
    if (kind == MovementFilterToken::Kind::transactionIDs)
        m_viewMembership = MovementViewSnapshot::Membership::all;
    m_filter = MovementFilterToken::removing(m_filter, kind);
    Q_EMIT filterChanged();
    onEffectiveFilterMaybeChanged();
}

void MovementsScreenModel::showDetail(const QString &id, MovementDetailSection section, bool wide)
{
    const std::optional<VurTransaction> found = movement(id);
    if (!found)
        return;
    // The movement is looked up now and captured by value; an action held by the alert shows that
    // copy.
    guarded([this, found, section, wide] {
        setSelectedIDs({found->id});
        // Wide opens the inspector in that section; narrow opens the detail sheet with the
        // movement.
        if (wide) {
            m_inspectorSection = section;
            m_inspectorEnabled = true;
        } else {
            m_detailSection = section;
            m_selectedMovement = found;
        }
        Q_EMIT inspectorChanged();
        Q_EMIT sheetsChanged();
    });
}

void MovementsScreenModel::detailCommand(bool wide)
{
    const std::optional<VurTransaction> single = singleSelection();
    if (!single)
        return;
    // Wide toggles the inspector; narrow always opens the detail sheet on its data section.
    if (wide)
        setInspectorEnabledGuarded(!m_inspectorEnabled);
    else
        showDetail(single->id, MovementDetailSection::data, false);
}

void MovementsScreenModel::setInspectorEnabledGuarded(bool enabled)
{
    guarded([this, enabled] { assign(m_inspectorEnabled, enabled, &MovementsScreenModel::inspectorChanged); });
}

bool MovementsScreenModel::openSelection(bool wide)
{
    const std::optional<VurTransaction> single = singleSelection();
    if (!single)
        return false;
    showDetail(single->id, MovementDetailSection::data, wide);
    return true;
}

void MovementsScreenModel::clearSelection()
{
    guarded([this] { setSelectedIDs({}); });
}

void MovementsScreenModel::closeInspector()
{
    // Not guarded: closing drops unsaved edits at once, and the selection is then pruned to the
    // rows shown.
    m_inspectorEnabled = false;
    m_showsDocument = false;
    Q_EMIT inspectorChanged();
    setInspectorDirty(false);
    pruneSelection();
}

void MovementsScreenModel::createRule(const QString &id)
{
    const std::optional<VurTransaction> found = movement(id);
    if (!found)
        return;
    setEditingRule(MovementRuleDraft::make(*found, m_sources.sync->categories()));
}

void MovementsScreenModel::previewBatch(const CategoryBatch &batch)
{
    // Set without its own signal; setBatch emits sheetsChanged for both changes.
    m_showsBatch = false;
    setBatch(batch);
}

void MovementsScreenModel::batchApplied()
{
    setSelectedIDs({});
}

QCoro::Task<void> MovementsScreenModel::attach(QString id, QList<QUrl> urls)
{
    const std::optional<QUuid> account = activeAccountID();
    // Gives up silently without an active account, a known movement or a notes model.
    if (!account || !movement(id) || !m_sources.notes)
        co_return;
    QPointer<MovementsScreenModel> self(this);
    MovementNotesModel *notes = m_sources.notes;
    const QUuid scope = *account;
    // Checked during the import: the screen still exists, the account is the same one and the
    // movement is still known.
    std::function<bool()> canAttach = [self, scope, id] {
        return self && self->activeAccountID() == scope && self->movement(id).has_value();
    };
    const bool attached = co_await notes->importFiles(urls, id, scope, canAttach);
    // A result for a screen gone or switched to another account is dropped.
    if (!self || self->activeAccountID() != scope)
        co_return;
    // On failure the notes model's error message is shown, which may itself be null and clear the
    // notice.
    const std::optional<QString> notice = attached
        ? std::optional<QString>(QStringLiteral("Doklady jsou přiložené k platbě jako místní kopie."))
        : notes->errorMessage();
    self->assign(self->m_attachmentNotice, notice, &MovementsScreenModel::noticesChanged);
}

std::optional<QUuid> MovementsScreenModel::activeAccountID() const
{
    VurAccountRegistry *registry = m_sources.accounts ? m_sources.accounts->registry() : nullptr;
    if (!registry)
        return std::nullopt;
    const std::optional<LocalVurAccount> active = registry->active();
    return active ? std::optional<QUuid>(active->id) : std::nullopt;
}

void MovementsScreenModel::onActiveAccountMaybeChanged()
{
    const std::optional<QUuid> current = activeAccountID();
    // Equal ids, including both null, change nothing.
    if (current == m_lastAccountID)
        return;
    m_lastAccountID = current;
    resetForAccount();
}

void MovementsScreenModel::resetForAccount()
{
    // Everything tied to the previous account's movements and views is cleared; sort order and
    // table preferences stay.
    m_selectedMovement.reset();
    m_editingRule.reset();
    m_batch.reset();
    m_selectedIDs.clear();
    m_filter = defaultFilter();
    m_showsBatch = false;
    m_inspectorDirty = false;
    m_inspectorBusy = false;
    m_pendingInspectorAction = nullptr;
    m_attachmentNotice.reset();
    m_viewChoice.reset();
    m_viewMembership = MovementViewSnapshot::Membership::all;
    m_viewBaseline.reset();
    m_editingView.reset();
    m_viewNotice.reset();
    m_showsDocument = false;
    m_selectedDocumentID.reset();
    Q_EMIT filterChanged();
    Q_EMIT selectionChanged();
    Q_EMIT inspectorChanged();
    Q_EMIT sheetsChanged();
    Q_EMIT noticesChanged();
    // With dirty and busy cleared above, this releases the navigation guard.
    updateTransitionGuard();
    // Rows refresh if the default filter differs from the last effective one.
    onEffectiveFilterMaybeChanged();
}

} // namespace zorvik
