#pragma once

#include "core/categories/category_batch.h"
#include "core/categories/rule_value.h"
#include "core/movement_screen/movement_index_inputs.h"
#include "core/movements/movement_browser.h"
#include "core/movements/movement_detail_section.h"
#include "core/movements/movement_filter.h"
#include "core/movements/movement_filter_token.h"
#include "core/movements/movement_sort_order.h"
#include "core/movements/movement_table_preferences.h"
#include "core/notes/movement_notes_backup.h"
#include "core/views/movement_view_profile.h"
#include "core/views/movement_view_snapshot.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>
#include <QCoro/QCoroTask>

namespace zorvik {

class AccountWorkspace;
class Clock;
class DashboardNavigation;
class MovementIndexShelf;
class MovementNotesModel;
class SettingsStore;
class TransferExclusions;
class VurAccountsModel;
class VurSyncService;

// The state and operations of the movements screen; the widgets only bind to it.
// Everything that could replace or hide the movement open in the inspector goes through
// one guard: dropped while the inspector is busy, held for the discard alert while it has
// unsaved edits. Main thread only.
class MovementsScreenModel : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    struct Sources {
        DashboardNavigation *navigation = nullptr;
        VurAccountsModel *accounts = nullptr;
        VurSyncService *sync = nullptr;
        TransferExclusions *transferExclusions = nullptr;
        MovementNotesModel *notes = nullptr;
        AccountWorkspace *workspace = nullptr;
        SettingsStore *settings = nullptr;
        // Dates the default filter; the system clock when null.
        const Clock *clock = nullptr;
        // Keeps the movement index between screens; each screen builds its own when null.
        MovementIndexShelf *indexShelf = nullptr;
    };

    static constexpr double wideBreakpoint = 1150.0;
    static constexpr double inspectorWidth = 430.0;

    explicit MovementsScreenModel(const Sources &sources, QObject *parent = nullptr);
    ~MovementsScreenModel() override;

    // ---- layout rules (the factor is the text size's: 1, 1.25 or 1.5)
    static bool isWide(double width, double textFactor) { return width >= wideBreakpoint * textFactor; }
    bool showsInspector(bool wide) const;
    bool hidesTable(bool wide) const;
    // None: the pane takes what the row leaves.
    std::optional<double> inspectorPaneWidth(bool wide, double textFactor) const;

    // ---- lifecycle of the screen in the window
    void screenShown();
    void screenHidden();

    // ---- state
    const MovementFilter &filter() const { return m_filter; }
    // The search bar's edits: not guarded.
    void setFilter(const MovementFilter &filter);
    MovementFilter effectiveFilter() const;
    // The filter with every default, dated now.
    MovementFilter defaultFilter() const;
    MovementBrowser &browser() { return m_browser; }
    const MovementBrowser &browser() const { return m_browser; }
    const MovementSortOrder &sortOrder() const { return m_sortOrder; }
    void setSortOrder(const MovementSortOrder &sortOrder);
    const QSet<QString> &selectedIDs() const { return m_selectedIDs; }
    // The shown movements whose ids are selected, in input order, repeated ids too: walked
    // for once per rows and selection, by the pass that prunes the selection when it ran.
    const QList<VurTransaction> &selectedRows() const;
    // The table's selection: an equal set does nothing, any other goes through the guard.
    void requestSelection(const QSet<QString> &ids);
    // Not guarded: stepping in the inspector or the sheet, an applied batch.
    void selectOnly(const QString &id);
    std::optional<VurTransaction> singleSelection() const;
    std::optional<VurTransaction> movement(const QString &id) const;
    // Distinct currency codes of all movements, ascending; none while they are still indexed
    // after a whole read.
    QStringList currencies() const;
    QStringList rowIDs() const;
    // Ids of all the account's movements, shown or not.
    QSet<QString> movementIDs() const;

    const std::optional<VurTransaction> &selectedMovement() const { return m_selectedMovement; }
    void setSelectedMovement(const std::optional<VurTransaction> &movement);
    MovementDetailSection detailSection() const { return m_detailSection; }
    MovementDetailSection inspectorSection() const { return m_inspectorSection; }
    void setInspectorSection(MovementDetailSection section);
    bool inspectorDirty() const { return m_inspectorDirty; }
    void setInspectorDirty(bool dirty);
    bool inspectorBusy() const { return m_inspectorBusy; }
    void setInspectorBusy(bool busy);
    const QUuid &transitionOwner() const { return m_transitionOwner; }
    bool hasPendingInspectorAction() const { return bool(m_pendingInspectorAction); }
    const std::optional<QString> &attachmentNotice() const { return m_attachmentNotice; }
    const std::optional<RuleValue> &editingRule() const { return m_editingRule; }
    void setEditingRule(const std::optional<RuleValue> &rule);
    const std::optional<CategoryBatch> &batch() const { return m_batch; }
    void setBatch(const std::optional<CategoryBatch> &batch);
    bool showsBatch() const { return m_showsBatch; }
    void setShowsBatch(bool shows);
    bool inspectorEnabled() const { return m_inspectorEnabled; }
    bool showsTableOptions() const { return m_showsTableOptions; }
    void setShowsTableOptions(bool shows);
    MovementTablePreferences &tablePreferences() { return m_tablePreferences; }
    const std::optional<MovementViewProfile::Choice> &viewChoice() const { return m_viewChoice; }
    MovementViewSnapshot::Membership viewMembership() const { return m_viewMembership; }
    const std::optional<MovementViewSnapshot> &viewBaseline() const { return m_viewBaseline; }
    // The view open in the editor sheet, with the account it belongs to.
    struct ViewEditRequest {
        MovementViewProfile profile;
        QUuid scope;
        bool isNew = false;
    };
    const std::optional<ViewEditRequest> &editingView() const { return m_editingView; }
    bool resetsViews() const { return m_resetsViews; }
    const std::optional<QString> &viewNotice() const { return m_viewNotice; }
    bool showsDocument() const { return m_showsDocument; }
    void setShowsDocument(bool shows);
    const std::optional<QUuid> &selectedDocumentID() const { return m_selectedDocumentID; }
    void previewDocument(const QUuid &documentID);

    // ---- the inspector guard
    void guarded(Action action);
    // "Zahodit změny": clears the dirty flag, then runs the held change.
    void discardAndContinue();
    // "Pokračovat v úpravách" or any other dismissal: the held change is dropped.
    void keepEditing();

    // ---- work views
    // None when the layout cannot be captured (an invalid filter, say).
    std::optional<MovementViewSnapshot> currentViewSnapshot() const;
    bool isModified() const;
    // No choice returns to the manual layout at once; any other goes through the guard.
    void applyView(const std::optional<MovementViewProfile::Choice> &choice);
    void newView();
    void updateView();
    void editView(const MovementViewProfile &profile);
    void closeViewEditor();
    void viewSaved(const MovementViewProfile &profile);
    void viewDeleted(const QUuid &viewID);
    void setResetsViews(bool resets);
    // "Odstranit vlastní pohledy".
    void resetViews();

    // ---- filters
    void loadFilter(const MovementFilter &filter);
    void removeFilter(MovementFilterToken::Kind kind);

    // ---- movement actions
    void showDetail(const QString &id, MovementDetailSection section, bool wide);
    // Ctrl+I: the sheet in the narrow layout, the inspector switched in the wide one.
    void detailCommand(bool wide);
    void setInspectorEnabledGuarded(bool enabled);
    // Return on the table; false when there is no single selection and the key passes on.
    bool openSelection(bool wide);
    // Escape on the table.
    void clearSelection();
    // The inspector pane's close button.
    void closeInspector();
    void createRule(const QString &id);
    void previewBatch(const CategoryBatch &batch);
    void batchApplied();
    QCoro::Task<void> attach(QString id, QList<QUrl> urls);

    std::optional<QUuid> activeAccountID() const;

    // The order the screen opens in: newest first.
    static inline const MovementSortOrder defaultSortOrder{MovementSortKey{MovementRowKey::date, true}};

Q_SIGNALS:
    // By what changed, so a view redraws only that part; the rows have the browser's own
    // signals. An operation that changes several parts sends each one's signal.
    // The filter, the view choice or membership and the modified marker.
    void filterChanged();
    void sortOrderChanged();
    void selectionChanged();
    // The inspector's section, dirty and busy flags, switch and shown document.
    void inspectorChanged();
    // What is presented over the screen: the detail sheet, the rule, batch and view
    // editors, the reset confirmation, the discard alert, the popovers.
    void sheetsChanged();
    void noticesChanged();

private:
    void refreshRows();
    void applyPendingFilter();
    void updateTransitionGuard();
    void resetForAccount();
    void onEffectiveFilterMaybeChanged();
    void onActiveAccountMaybeChanged();
    void pruneSelection();
    void setSelectedIDs(const QSet<QString> &ids);
    template<typename T> void assign(T &field, const T &value, void (MovementsScreenModel::*changed)());

    Sources m_sources;
    MovementBrowser m_browser;
    MovementTablePreferences m_tablePreferences;
    std::optional<MovementFilter> m_lastEffectiveFilter;
    MovementIndexInputs::Memo m_indexSourcesMemo;
    std::optional<quint64> m_browserRevision; // the transactions revision the browser was given last
    std::optional<QUuid> m_lastAccountID;
    bool m_shown = false;

    MovementFilter m_filter;
    MovementSortOrder m_sortOrder = defaultSortOrder;
    QSet<QString> m_selectedIDs;
    struct SelectedRows {
        quint64 browserRevision = 0;
        QSet<QString> ids;
        QList<VurTransaction> rows;
    };
    mutable std::optional<SelectedRows> m_selectedRows;
    std::optional<VurTransaction> m_selectedMovement;
    MovementDetailSection m_detailSection = MovementDetailSection::data;
    MovementDetailSection m_inspectorSection = MovementDetailSection::data;
    bool m_inspectorDirty = false;
    bool m_inspectorBusy = false;
    QUuid m_transitionOwner = QUuid::createUuid();
    Action m_pendingInspectorAction;
    std::optional<QString> m_attachmentNotice;
    std::optional<RuleValue> m_editingRule;
    std::optional<CategoryBatch> m_batch;
    bool m_showsBatch = false;
    bool m_inspectorEnabled = true;
    bool m_showsTableOptions = false;
    std::optional<MovementViewProfile::Choice> m_viewChoice;
    MovementViewSnapshot::Membership m_viewMembership = MovementViewSnapshot::Membership::all;
    std::optional<MovementViewSnapshot> m_viewBaseline;
    std::optional<ViewEditRequest> m_editingView;
    bool m_resetsViews = false;
    std::optional<QString> m_viewNotice;
    bool m_showsDocument = false;
    std::optional<QUuid> m_selectedDocumentID;
};

} // namespace zorvik
