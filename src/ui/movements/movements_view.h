/*
 * Declares the widget for the movements screen. It owns its screen model and filter binding
 * through unique_ptr, and the getters hand out raw pointers without passing ownership. Redraws are
 * requested through refresh() with a set of Part flags, so a model change can repaint only the
 * regions it affects. Sheets, alerts and editors that can close on their own are held in QPointer
 * members, which read as null once those objects are deleted.
 */
#pragma once

#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMessageBox;
class QToolButton;

namespace zorvik {

struct CategoryBatch;
class MovementDetailView;
class MovementDocumentWorkspace;
class MovementFilterBinding;
class MovementFilterTokens;
class MovementPopoverToggle;
class MovementResultsFooter;
class MovementSearchBar;
class MovementSelectionBar;
class MovementTable;
class MovementViewBar;
class MovementViewEditor;
class SavedFiltersControls;
class MovementsScreenModel;
class VessaButton;
class VessaEmptyState;
class ScreenFrame;
class VessaSyncEmptyState;

// The "Pohyby" screen: heading and header controls, status lines, the search bar and
// chips, the table with the inspector beside it, and the footer. All state lives in
// MovementsScreenModel; this widget binds to it and decides only the layout.
class MovementsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    // The parts of the screen a change of the model redraws.
    enum class Part {
        header = 0x1,
        notices = 0x2,
        filterBar = 0x4,
        sortOrder = 0x8,
        selection = 0x10,
        workArea = 0x20,
        footer = 0x40,
        sheets = 0x80,
        all = 0xff,
    };
    // Declares Parts as QFlags<Part>; together with the operators declared after the class,
    // Part::header | Part::footer yields a Parts.
    Q_DECLARE_FLAGS(Parts, Part)

    static inline const QString identifier = QStringLiteral("screen-transactions");

    explicit MovementsView(const ViewEnvironment &environment, QWidget *parent = nullptr);
    ~MovementsView() override;

    // Ownership stays with the view through m_model, so callers must not keep the pointer beyond
    // the view's lifetime.
    MovementsScreenModel *model() const { return m_model.get(); }
    bool isWide() const;
    MovementTable *table() const { return m_table; }
    MovementSearchBar *searchBar() const { return m_searchBar; }
    MovementResultsFooter *footer() const { return m_footer; }
    QWidget *inspectorPane() const;
    MovementDetailView *detailSheet() const;
    QMessageBox *discardAlert() const;
    MovementViewBar *viewBar() const { return m_viewBar; }
    SavedFiltersControls *savedFilters() const { return m_savedFilters; }
    MovementViewEditor *viewEditor() const;
    QMessageBox *resetConfirmation() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeaderActions();
    QWidget *buildList();
    // With no argument every region is redrawn, because the default is Part::all.
    void refresh(Parts parts = Part::all);
    void refreshInspector(bool wide);
    void presentSheets();
    void showBatchPopover();
    // The review of a previewed batch, with the window's undo manager.
    void openBatchReview(const CategoryBatch &batch);

    ViewEnvironment m_environment;
    // Destroyed together with the view; the filter binding below is also owned and is destroyed
    // first, since members are destroyed in reverse order.
    std::unique_ptr<MovementsScreenModel> m_model;
    std::unique_ptr<MovementFilterBinding> m_filterBinding;
    bool m_refreshing = false;

    ScreenFrame *m_frame = nullptr;
    VessaButton *m_batchButton = nullptr;
    VessaButton *m_counterpartyButton = nullptr;
    VessaButton *m_detailButton = nullptr;
    VessaButton *m_inspectorToggle = nullptr;
    std::unique_ptr<MovementPopoverToggle> m_batchPopover;
    QLabel *m_attachmentNotice = nullptr;
    QLabel *m_viewNotice = nullptr;
    QLabel *m_documentsWarning = nullptr;
    QLabel *m_searchWarning = nullptr;
    VessaSyncEmptyState *m_noAccount = nullptr;
    VessaSyncEmptyState *m_noMovements = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_documentBar = nullptr;
    QWidget *m_searchHolder = nullptr;
    MovementSearchBar *m_searchBar = nullptr;
    MovementFilterTokens *m_tokens = nullptr;
    QLabel *m_filterError = nullptr;
    MovementSelectionBar *m_selectionBar = nullptr;
    QHBoxLayout *m_workArea = nullptr;
    MovementTable *m_table = nullptr;
    VessaEmptyState *m_noMatch = nullptr;
    // QPointer becomes null when the workspace is deleted elsewhere, so a check against null is
    // enough before it is used.
    QPointer<MovementDocumentWorkspace> m_inspector;
    std::optional<QString> m_inspectorFor;
    MovementResultsFooter *m_footer = nullptr;
    // Like the other QPointer members below, this goes null by itself when the window it tracks is
    // destroyed, so the matching getter returns null rather than a dangling pointer.
    QPointer<MovementDetailView> m_sheet;
    QPointer<QMessageBox> m_alert;
    QPointer<QWidget> m_ruleEditor;
    QPointer<QDialog> m_batchReview;
    MovementViewBar *m_viewBar = nullptr;
    SavedFiltersControls *m_savedFilters = nullptr;
    QPointer<MovementViewEditor> m_viewEditor;
    QPointer<QMessageBox> m_resetConfirmation;
};

// Brings the bitwise operators for Part into scope, so Part values can be combined with | outside
// the class.
Q_DECLARE_OPERATORS_FOR_FLAGS(MovementsView::Parts)

} // namespace zorvik
