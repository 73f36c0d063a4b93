/*
 * Builds and drives the transactions screen: a ScreenFrame holding header actions, notices, two
 * empty states and a list column of the search bar, filter tokens, selection bar, view bar, table
 * with an optional inspector, and results footer. All screen state lives in MovementsScreenModel.
 * The view forwards clicks, keys and table edits to the model and redraws from it through refresh,
 * which signals from the model, its browser, the sync service, notes, navigation and the text size
 * call with just the parts they affect. refresh ignores nested calls, since writing widget values
 * can notify back into the model, and then opens or closes each dialog to match the model's state.
 * The destructor deletes the child widgets before the model goes away.
 */
#include "ui/movements/movements_view.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/movement_screen/movements_screen_model.h"
#include "core/movements/movement_filter_binding.h"
#include "core/notes/movement_notes_model.h"
#include "core/shell/dashboard_navigation.h"
#include "core/transfers/transfer_exclusions.h"
#include "ui/accounts/sync_status_banner.h"
#include "ui/categories/category_batch_review.h"
#include "ui/categories/category_undo_controls.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/categories/categorization_status_view.h"
#include "ui/categories/sorting_rule_editor.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/confirmation.h"
#include "ui/movements/movement_filter_tokens.h"
#include "ui/kit/screen_frame.h"
#include "ui/movements/movement_popover_toggle.h"
#include "ui/movements/movement_results_footer.h"
#include "ui/movements/movement_search_bar.h"
#include "ui/movements/movement_selection_bar.h"
#include "ui/movements/movement_table.h"
#include "ui/movements/movement_table_options.h"
#include "ui/notes/movement_detail_view.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/notes/movement_document_workspace.h"
#include "ui/notes/movement_inspector.h"
#include "ui/views/movement_view_bar.h"
#include "ui/views/movement_view_editor.h"
#include "ui/views/saved_filter_editor.h"
#include "ui/views/saved_filters_controls.h"
#include "ui/views/saved_filters_manager.h"
#include "ui/kit/command_shortcuts.h"
#include "ui/workspace/workspace_labels.h"
#include "ui/workspace/workspace_notice.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Title and text of the alert presentSheets opens while the model has a pending inspector action.
const QString discardTitle = QStringLiteral("Zahodit neuložené změny detailu?");
const QString discardMessage =
    QStringLiteral("Vlastní název, poznámka nebo rozdělení vybrané platby ještě nejsou uložené.");

// Gathers the environment's services the screen model reads into its Sources struct; the movement
// index shelf is passed under the name indexShelf.
MovementsScreenModel::Sources sourcesOf(const ViewEnvironment &environment)
{
    MovementsScreenModel::Sources sources;
    sources.navigation = environment.navigation;
    sources.accounts = environment.accounts;
    sources.sync = environment.sync;
    sources.transferExclusions = environment.transferExclusions;
    sources.notes = environment.notes;
    sources.workspace = environment.workspace;
    sources.settings = environment.settings;
    sources.clock = environment.clock;
    sources.indexShelf = environment.movementIndexShelf;
    return sources;
}

// Without an account the subtitle is a generic line; otherwise it names the account, with "/bank"
// appended only when bankID is set, e.g. accountID "123" and bankID "456" give "Místní historie ·
// 123/456".
std::optional<QString> headingSubtitle(const std::optional<VurAccount> &account)
{
    if (!account)
        return QStringLiteral("Historie aktivního účtu");
    QString text = QStringLiteral("Místní historie · ") + account->accountID;
    if (account->bankID)
        text += QLatin1Char('/') + *account->bankID;
    return text;
}

// The shared text-size factor; isWide and the inspector width take it, and a value above 1.0 makes
// the saved-filter controls compact.
qreal textFactor()
{
    return VessaTextPreferences::shared().factor();
}

} // namespace

// The filter binding is built from m_model->filter(), so this relies on m_model being declared
// before m_filterBinding, because members are initialized in declaration order.
MovementsView::MovementsView(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(std::make_unique<MovementsScreenModel>(sourcesOf(environment)))
    , m_filterBinding(std::make_unique<MovementFilterBinding>(m_model->filter()))
{
    vessaSetIdentifier(this, identifier);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The table scrolls itself; the heading's controls wrap under it when they do not fit.
    m_frame = new ScreenFrame(DashboardSection::Transactions, headingSubtitle(environment.sync->account()),
                              ScreenFrame::Column::fixed);
    m_frame->wrapAccessoriesUnderHeading();
    outer->addWidget(m_frame);
    // Puts the heading under the environment's privacy setting through VessaSensitive, as the view
    // notice, search bar and batch controls are.
    new VessaSensitive(m_frame->heading(), false, {}, environment.privacy);
    m_frame->addAccessory(buildHeaderActions());
    // The sync banner is the frame's status line; its second argument is true here.
    m_frame->setStatusLine(new SyncStatusBanner(environment, true));
    // The rows of bars above the table sit closer than a screen's cards, leaving the table its room.
    m_frame->contentLayout()->setSpacing(spacing);

    m_frame->addContent(new CategorizationStatusView(environment));
    m_frame->addContent(new WorkspaceNotice(environment));
    // The attachment and view notices start empty; refresh sets their text and shows each only
    // while the model's optional notice has a value.
    m_attachmentNotice = workspaceLabel({}, 12, VessaTheme::Token::SecondaryText);
    m_frame->addContent(m_attachmentNotice);
    m_viewNotice = workspaceLabel({}, 12, VessaTheme::Token::SecondaryText);
    m_frame->addContent(m_viewNotice);
    new VessaSensitive(m_viewNotice, false, {}, environment.privacy);
    // Shown by refresh only when the effective filter has a documents criterion and notes are
    // unavailable.
    m_documentsWarning = workspaceLabel(
        QStringLiteral("Stav dokladů není dostupný. Obnov místní data nebo odeber filtr dokladů."), 14,
        VessaTheme::Token::Warning);
    m_frame->addContent(m_documentsWarning);
    // Shown by refresh only when the search text is not blank after trimming and notes are
    // unavailable.
    m_searchWarning = workspaceLabel(QStringLiteral("Vlastní poznámky, štítky a názvy příloh nejsou dostupné. Hledáme "
                                                    "jen v údajích platby a vlastních názvech protistran."),
                                     12, VessaTheme::Token::Warning);
    m_frame->addContent(m_searchWarning);

    const QString emptyTitle = QStringLiteral("Načti si pohyby");
    const QString symbol = QStringLiteral("arrow.left.arrow.right");
    // Both empty states share the title and symbol; on a full refresh the first shows when there
    // is no account, the second when an account exists but has no transactions.
    m_noAccount = new VessaSyncEmptyState(environment, symbol, QStringLiteral("Připoj svůj účet a načti první pohyby."),
                                          emptyTitle, 220);
    m_noMovements = new VessaSyncEmptyState(
        environment, symbol, QStringLiteral("V načteném období zatím nemáš uložené pohyby."), emptyTitle, 220);
    m_frame->addContent(m_noAccount);
    m_frame->addContent(m_noMovements);
    // The list takes stretch 1 so it fills the height left under the notices; the trailing stretch
    // has factor 0.
    m_frame->addContent(buildList(), 1);
    m_frame->contentLayout()->addStretch(0);

    MovementsScreenModel *model = m_model.get();
    // Each change redraws only its part; the rows, the history and the layout redraw all.
    connect(model, &MovementsScreenModel::filterChanged, this,
            [this] { refresh(Part::notices | Part::filterBar | Part::footer); });
    connect(model, &MovementsScreenModel::sortOrderChanged, this, [this] { refresh(Part::sortOrder); });
    connect(model, &MovementsScreenModel::selectionChanged, this,
            [this] { refresh(Part::header | Part::selection | Part::footer | Part::workArea); });
    connect(model, &MovementsScreenModel::inspectorChanged, this,
            [this] { refresh(Part::header | Part::workArea); });
    connect(model, &MovementsScreenModel::sheetsChanged, this, [this] { refresh(Part::sheets); });
    connect(model, &MovementsScreenModel::noticesChanged, this, [this] { refresh(Part::notices); });
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] { refresh(); });
    // A change of rows can switch the empty states, the table and the no-match state, so it
    // redraws everything.
    connect(&model->browser(), &MovementBrowser::rowsChanged, this, [this] { refresh(); });
    connect(&model->browser(), &MovementBrowser::totalsChanged, this, [this] { refresh(Part::footer); });
    // Edits in the search bar reach the model here; refresh writes the model's filter back into
    // the binding, and any echo of this signal during that write finds m_refreshing set and is
    // ignored.
    connect(m_filterBinding.get(), &MovementFilterBinding::filterChanged, this,
            [this] { m_model->setFilter(m_filterBinding->filter()); });
    VurSyncService *sync = environment.sync;
    connect(sync, &VurSyncService::accountChanged, this, [this] { refresh(); });
    connect(sync, &VurSyncService::transactionsChanged, this, [this] { refresh(); });
    // A finished movement ID index only affects the filter bar.
    connect(sync, &VurSyncService::movementIDIndexMade, this, [this] { refresh(Part::filterBar); });
    connect(sync, &VurSyncService::categoriesChanged, this, [this] { refresh(); });
    // Notes and navigation may be absent; without notes, refresh treats them as unavailable and
    // shows the warnings.
    if (environment.notes)
        connect(environment.notes, &MovementNotesModel::isAvailableChanged, this, [this] { refresh(); });
    if (environment.navigation)
        connect(environment.navigation, &DashboardNavigation::transactionVSFilterChanged, this,
                [this] { refresh(); });

    // The detail shortcut works anywhere inside this screen and asks for the wide or narrow detail
    // according to the current width, unlike the Detail button, which always passes false.
    auto *detail = new QShortcut(CommandShortcuts::movementDetail(), this);
    detail->setContext(Qt::WidgetWithChildrenShortcut);
    connect(detail, &QShortcut::activated, this, [this] { m_model->detailCommand(isWide()); });
    // First full redraw, so every part starts in step with the model.
    refresh();
}

// Member destructors run after this body, so m_model still exists while the direct child widgets
// are deleted here; the event filter comes off first so the table view sends no more key events
// into eventFilter.
MovementsView::~MovementsView()
{
    // The inspector and other children call into the screen model as they are hidden on the
    // way out: take them down while the model still exists.
    if (m_table)
        m_table->view()->removeEventFilter(this);
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

// The header row holds the table options button, batch actions, counterparty, Detail and the
// inspector toggle; refresh's header part sets their enabled and visible states.
QWidget *MovementsView::buildHeaderActions()
{
    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The options button edits the same table preferences the table reads its columns and density
    // from.
    row->addWidget(MovementTableOptions::createButton(&m_model->tablePreferences(), actions), 0, Qt::AlignVCenter);

    m_batchButton = new VessaButton(QStringLiteral("Hromadné akce"));
    vessaSetIdentifier(m_batchButton, QStringLiteral("movement-batch-open"));
    row->addWidget(m_batchButton, 0, Qt::AlignVCenter);
    // A factory handed to MovementPopoverToggle; every popover it builds gets fresh batch controls
    // seeded with the browser's current transactions and the model's selection.
    m_batchPopover = std::make_unique<MovementPopoverToggle>(m_batchButton, [this]() -> VessaPopover * {
        auto *popover = new VessaPopover(m_batchButton);
        popover->setSurfaceWidth(560);
        auto *controls = new MovementBatchControls(m_environment.sync);
        controls->setRows(m_model->browser().transactions());
        controls->setSelection(m_model->selectedIDs());
        // Selection changes made in the batch controls go through requestSelection, like those
        // from the table.
        connect(controls, &MovementBatchControls::selectionChanged, this,
                [this](const QSet<QString> &ids) { m_model->requestSelection(ids); });
        // Previewing records the batch in the model, closes the popover and then opens the review
        // dialog for it.
        connect(controls, &MovementBatchControls::preview, this, [this, popover](const CategoryBatch &batch) {
            m_model->previewBatch(batch);
            popover->close();
            openBatchReview(batch);
        });
        popover->contentLayout()->addWidget(controls);
        new VessaSensitive(controls, false, {}, m_environment.privacy);
        return popover;
    });

    m_counterpartyButton = new VessaButton(QStringLiteral("Protistrana"));
    vessaSetIdentifier(m_counterpartyButton, QStringLiteral("movement-open-counterparty"));
    m_counterpartyButton->setToolTip(QStringLiteral("Přehled plateb vybrané protistraně"));
    // Acts only when singleSelection has a value; refresh also disables the button otherwise.
    connect(m_counterpartyButton, &QAbstractButton::clicked, this, [this] {
        if (const auto single = m_model->singleSelection())
            m_model->showDetail(single->id, MovementDetailSection::counterparty, isWide());
    });
    row->addWidget(m_counterpartyButton, 0, Qt::AlignVCenter);

    // Shown only on a narrow screen, where the detail opens as a sheet; it passes false to
    // detailCommand whatever the width.
    m_detailButton = new VessaPrimaryButton(QStringLiteral("Detail"));
    m_detailButton->setSymbol(QStringLiteral("info"));
    vessaSetIdentifier(m_detailButton, QStringLiteral("movement-open-detail"));
    connect(m_detailButton, &QAbstractButton::clicked, this, [this] { m_model->detailCommand(false); });
    row->addWidget(m_detailButton, 0, Qt::AlignVCenter);

    // Shares the label "Detail" with the button above, but is checkable, shown only on a wide
    // screen, and switches the side inspector.
    m_inspectorToggle = new VessaButton(QStringLiteral("Detail"));
    m_inspectorToggle->setSymbol(QStringLiteral("sidebar.right"));
    m_inspectorToggle->setCheckable(true);
    vessaSetIdentifier(m_inspectorToggle, QStringLiteral("movement-inspector-toggle"));
    connect(m_inspectorToggle, &QAbstractButton::clicked, this, [this](bool on) {
        m_model->setInspectorEnabledGuarded(on);
        refresh(); // a held or dropped switch leaves the button as the state says
    });
    row->addWidget(m_inspectorToggle, 0, Qt::AlignVCenter);
    return actions;
}

// Stacks the document bar, search holder, filter error, selection bar, view bar, work area and
// footer in that order, all spaced by the screen's spacing constant.
QWidget *MovementsView::buildList()
{
    m_list = new QWidget;
    auto *column = new QVBoxLayout(m_list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    // The document bar and the search holder are never shown together: refresh shows the bar only
    // while the model shows a document.
    m_documentBar = new QWidget;
    auto *documentRow = new QHBoxLayout(m_documentBar);
    documentRow->setContentsMargins(0, 0, 0, 0);
    documentRow->addWidget(workspaceLabel(QStringLiteral("Platba a doklad · výběr podle aktuálního pohledu"), 12,
                                          VessaTheme::Token::SecondaryText),
                           1);
    auto *back = new VessaButton(QStringLiteral("Zpět k tabulce"));
    vessaSetIdentifier(back, QStringLiteral("movement-document-back-table"));
    connect(back, &QAbstractButton::clicked, this, [this] { m_model->setShowsDocument(false); });
    documentRow->addWidget(back);
    column->addWidget(m_documentBar);

    m_searchHolder = new QWidget;
    auto *searchColumn = new QVBoxLayout(m_searchHolder);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(spacing);
    // Resetting from the search bar loads the model's default filter, as the no-match state's
    // "show all" button does.
    m_searchBar = new MovementSearchBar(m_filterBinding.get(), [this] { m_model->loadFilter(m_model->defaultFilter()); });
    // Seeded with the effective filter and compact when the text factor is above 1.0; refresh
    // keeps both up to date.
    m_savedFilters = new SavedFiltersControls(
        m_environment, m_model->effectiveFilter(), [this](const MovementFilter &filter) { m_model->loadFilter(filter); },
        textFactor() > 1.0);
    m_searchBar->setSavedFiltersControls(m_savedFilters);
    searchColumn->addWidget(m_searchBar);
    new VessaSensitive(m_searchBar, false, {}, m_environment.privacy);
    // Removing a token drops that kind of filter from the model; refresh rebuilds the tokens from
    // the effective filter.
    m_tokens = new MovementFilterTokens;
    connect(m_tokens, &MovementFilterTokens::remove, this,
            [this](MovementFilterToken::Kind kind) { m_model->removeFilter(kind); });
    searchColumn->addWidget(m_tokens);
    column->addWidget(m_searchHolder);

    // Holds the filter's validation message; refresh shows it only while one exists.
    m_filterError = workspaceLabel({}, 12, VessaTheme::Token::Warning, QFont::Normal,
                                   QStringLiteral("movement-filter-error"));
    column->addWidget(m_filterError);

    m_selectionBar = new MovementSelectionBar;
    // The selection bar's batch action clicks the header's batch button, so both open the same
    // popover.
    connect(m_selectionBar, &MovementSelectionBar::batch, this, [this] { m_batchButton->click(); });
    connect(m_selectionBar, &MovementSelectionBar::clear, this, [this] { m_model->clearSelection(); });
    column->addWidget(m_selectionBar);

    // Choosing a view refreshes at once so a held or failed choice snaps back; editing a view and
    // asking for a reset only set model state, which presentSheets turns into the view editor and
    // the reset confirmation.
    MovementViewBar::Actions viewActions;
    viewActions.choose = [this](const std::optional<MovementViewProfile::Choice> &choice) {
        m_model->applyView(choice);
        refresh(); // a held or failed choice springs back in the bar
    };
    viewActions.saveNew = [this] { m_model->newView(); };
    viewActions.update = [this] { m_model->updateView(); };
    viewActions.edit = [this](const MovementViewProfile &profile) { m_model->editView(profile); };
    viewActions.reset = [this] { m_model->setResetsViews(true); };
    m_viewBar = new MovementViewBar(m_environment, viewActions);
    column->addWidget(m_viewBar);

    // The work area lays the table and the no-match state side by side with stretch 1;
    // refreshInspector appends the inspector here when it is shown.
    auto *work = new QWidget;
    m_workArea = new QHBoxLayout(work);
    m_workArea->setContentsMargins(0, 0, 0, 0);
    m_workArea->setSpacing(16);
    // The table starts from the model's sort order and the preferences' columns and density.
    m_table = new MovementTable(&m_model->browser(), m_environment.sync);
    m_table->setSortOrder(m_model->sortOrder());
    m_table->setCustomization(m_model->tablePreferences().customization());
    m_table->setDensity(m_model->tablePreferences().density());
    // The filter lets eventFilter catch Return, Enter and Escape on the table's view.
    m_table->view()->installEventFilter(this);
    MovementsScreenModel *model = m_model.get();
    connect(m_table, &MovementTable::selectionChanged, this, [this](const QSet<QString> &ids) {
        m_model->requestSelection(ids);
        m_table->setSelection(m_model->selectedIDs()); // a held or dropped change springs back
    });
    // Header sorting goes straight to the model, whose sortOrderChanged redraws the sort order
    // part.
    connect(m_table, &MovementTable::sortOrderChanged, model, &MovementsScreenModel::setSortOrder);
    // Column widths and order changed in the table are stored in the shared preferences, whose
    // change signal then pushes them back into the table.
    connect(m_table, &MovementTable::customizationChanged, this, [this](const MovementColumnCustomization &c) {
        m_model->tablePreferences().setCustomization(c);
    });
    // The modified marker follows the columns and the density too.
    connect(&model->tablePreferences(), &MovementTablePreferences::customizationChanged, this, [this] {
        m_table->setCustomization(m_model->tablePreferences().customization());
        refresh(Part::sortOrder);
    });
    connect(&model->tablePreferences(), &MovementTablePreferences::densityChanged, this, [this] {
        m_table->setDensity(m_model->tablePreferences().density());
        refresh(Part::sortOrder);
    });
    // Opening a row, its counterparty or its documents all call showDetail with the matching
    // section and the current width class.
    connect(m_table, &MovementTable::open, this,
            [this](const QString &id) { m_model->showDetail(id, MovementDetailSection::data, isWide()); });
    connect(m_table, &MovementTable::showCounterparty, this,
            [this](const QString &id) { m_model->showDetail(id, MovementDetailSection::counterparty, isWide()); });
    connect(m_table, &MovementTable::openDocuments, this,
            [this](const QString &id) { m_model->showDetail(id, MovementDetailSection::documents, isWide()); });
    connect(m_table, &MovementTable::createRule, model, &MovementsScreenModel::createRule);
    connect(m_table, &MovementTable::attach, this,
            [this](const QString &id, const QList<QUrl> &urls) { m_model->attach(id, urls); });
    m_workArea->addWidget(m_table, 1);

    // Shown instead of the table when the filter leaves no rows; refresh picks its message by
    // whether the filter is valid.
    auto *showAll = new VessaButton(QStringLiteral("Zobrazit všechny pohyby"));
    connect(showAll, &QAbstractButton::clicked, this, [this] { m_model->loadFilter(m_model->defaultFilter()); });
    m_noMatch = new VessaEmptyState(QStringLiteral("arrow.left.arrow.right"), {},
                                    QStringLiteral("Žádné odpovídající pohyby"), VessaTheme::Token::Steel, 220,
                                    {showAll});
    m_workArea->addWidget(m_noMatch, 1, Qt::AlignTop);
    column->addWidget(work, 1);

    m_footer = new MovementResultsFooter;
    // The footer builds its undo controls on demand through this factory.
    m_footer->setUndoControls([this](QWidget *parent) -> QWidget * {
        return new CategoryUndoControls(m_environment, m_environment.undoManager, parent);
    });
    column->addWidget(m_footer);
    return m_list;
}

// The model decides the wide layout from the widget width and the text factor, which is why
// resizing and text-size changes redraw everything.
bool MovementsView::isWide() const
{
    return MovementsScreenModel::isWide(width(), textFactor());
}

// These accessors return whatever inspector, sheet, editor or alert the view holds at the moment,
// as refreshInspector and presentSheets set them.
QWidget *MovementsView::inspectorPane() const
{
    return m_inspector;
}

MovementDetailView *MovementsView::detailSheet() const
{
    return m_sheet;
}

QMessageBox *MovementsView::discardAlert() const
{
    return m_alert;
}

MovementViewEditor *MovementsView::viewEditor() const
{
    return m_viewEditor;
}

QMessageBox *MovementsView::resetConfirmation() const
{
    return m_resetConfirmation;
}

// Showing and hiding the screen are reported to the model after Qt's own handling.
void MovementsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->screenShown();
}

void MovementsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->screenHidden();
}

// A resize can switch between the wide and narrow layout, so the whole screen redraws.
void MovementsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

// Only key presses on the table's view are handled here; everything else goes to QWidget.
bool MovementsView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_table && watched == m_table->view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return or Enter with no modifier opens the selection, and the model's return value
        // decides whether the key is consumed or left for the table.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier)
            return m_model->openSelection(isWide());
        // Escape clears the selection and is always consumed.
        if (key->key() == Qt::Key_Escape) {
            m_model->clearSelection();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Redraws only the parts whose bits are set in parts; nested calls made while widget values are
// being written return at once.
void MovementsView::refresh(Parts parts)
{
    // Setting the widgets' values may notify back into the model.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const MovementsScreenModel &model = *m_model;
    const VurSyncService *sync = m_environment.sync;
    // Computed once so the header, work area and inspector all agree on wide or narrow.
    const bool wide = isWide();
    // The effective filter drives the notices, tokens, saved filters and footer, while the model's
    // own filter drives validation, the search warning and the binding.
    const MovementFilter effective = model.effectiveFilter();
    const bool notesAvailable = m_environment.notes && m_environment.notes->isAvailable();

    if (parts & Part::header) {
        const std::optional<VurTransaction> single = model.singleSelection();
        m_frame->heading()->setSubtitle(headingSubtitle(sync->account()));
        // The batch button needs any selection; the counterparty, Detail and inspector buttons
        // need singleSelection to have a value.
        m_batchButton->setEnabled(!model.selectedIDs().isEmpty());
        m_counterpartyButton->setEnabled(single.has_value());
        m_detailButton->setEnabled(single.has_value());
        m_detailButton->setVisible(!wide);
        m_inspectorToggle->setEnabled(single.has_value());
        // The toggle is set from the model every time, so a switch the model held or dropped shows
        // its real state.
        m_inspectorToggle->setChecked(model.inspectorEnabled());
        m_inspectorToggle->setVisible(wide);
    }
    if (parts & Part::notices) {
        m_attachmentNotice->setText(model.attachmentNotice().value_or(QString()));
        m_attachmentNotice->setVisible(model.attachmentNotice().has_value());
        m_viewNotice->setText(model.viewNotice().value_or(QString()));
        m_viewNotice->setVisible(model.viewNotice().has_value());
        m_documentsWarning->setVisible(effective.documents.has_value() && !notesAvailable);
        m_searchWarning->setVisible(!model.filter().searchText.trimmed().isEmpty() && !notesAvailable);
    }

    // The list needs an account with at least one stored transaction.
    const bool hasList = sync->account().has_value() && !sync->transactions().isEmpty();
    // Empty states and the list's visibility change only on a full redraw, such as the one a
    // change of account or transactions causes.
    if (parts == Parts(Part::all)) {
        m_noAccount->setVisible(!sync->account());
        m_noMovements->setVisible(sync->account() && !hasList);
        m_list->setVisible(hasList);
    }
    // Without a list, no part inside it is touched, whatever parts asks for.
    if (hasList) {
        const std::optional<QString> invalid = model.filter().validationMessage();
        if (parts & Part::filterBar) {
            // Writing the filter back may make the binding notify the model; the m_refreshing
            // guard turns that nested refresh away.
            m_filterBinding->setFilter(model.filter());
            m_searchBar->setEffectiveFilter(effective);
            m_searchBar->setCategories(sync->categories());
            m_searchBar->setCurrencies(model.currencies());
            m_tokens->setTokens(MovementFilterToken::make(effective, sync->categories()));
            m_savedFilters->setFilter(effective);
            m_savedFilters->setCompact(textFactor() > 1.0);
            m_viewBar->setChoice(model.viewChoice());
            m_filterError->setText(invalid.value_or(QString()));
            m_filterError->setVisible(invalid.has_value());
            // An invalid date or amount filter gets a message asking to fix it; otherwise the
            // message asks to change or remove the filter.
            m_noMatch->messageLabel()->setText(invalid ? QStringLiteral("Oprav filtr data nebo částky.")
                                                       : QStringLiteral("Změň nebo odeber filtr a zkus hledat znovu."));
        }
        // The modified marker follows both the filter and the sort order, columns and density,
        // which all redraw the sortOrder part.
        if (parts & (Part::filterBar | Part::sortOrder))
            m_viewBar->setModified(model.isModified());
        if (parts & Part::sortOrder)
            m_table->setSortOrder(model.sortOrder());
        if (parts & Part::selection) {
            // The bar needs two or more selected rows, and its rows are filled only while shown:
            // one selected row hides it and leaves it as it was.
            m_selectionBar->setVisible(model.selectedIDs().size() >= 2);
            if (m_selectionBar->isVisible())
                m_selectionBar->setSelectedRows(model.selectedRows(), model.selectedIDs());
            // The table always takes the model's selection, so a selection change the model held
            // or dropped springs back.
            m_table->setSelection(model.selectedIDs());
        }
        if (parts & Part::workArea) {
            m_documentBar->setVisible(model.showsDocument());
            m_searchHolder->setVisible(!model.showsDocument());
            // When the model hides the table, both the table and the no-match state hide;
            // otherwise an empty browser shows no-match instead of the table.
            const bool tableHidden = model.hidesTable(wide);
            const bool noRows = model.browser().rows().isEmpty();
            m_table->setVisible(!tableHidden && !noRows);
            m_noMatch->setVisible(!tableHidden && noRows);
            refreshInspector(wide);
        }
        // The footer gets the row count, the selected count, the totals and whether a category
        // filter other than all is active.
        if (parts & Part::footer)
            m_footer->setResults(int(model.browser().rows().size()), int(model.selectedIDs().size()),
                                 model.browser().totals(),
                                 effective.category.kind() != MovementFilter::Category::Kind::all);
    }
    // presentSheets runs after the guard is cleared, so refreshes the dialogs' callbacks cause are
    // not dropped.
    m_refreshing = false;
    if (parts & Part::sheets)
        presentSheets();
}

// Keeps one inspector built for one movement: it is torn down when it should not show or the
// single selection moves to another movement, rebuilt when missing, and then synced to the model's
// section, document and width.
void MovementsView::refreshInspector(bool wide)
{
    const MovementsScreenModel &model = *m_model;
    const std::optional<VurTransaction> single = model.singleSelection();
    const bool shown = single && model.showsInspector(wide);
    // E.g. an inspector built for movement A with B now selected is hidden, deleted through the
    // event loop, and a new one is built for B below.
    if (!shown || (m_inspectorFor && *m_inspectorFor != single->id)) {
        if (m_inspector) {
            m_inspector->hide();
            m_inspector->deleteLater();
        }
        m_inspector = nullptr;
        m_inspectorFor.reset();
    }
    if (!shown)
        return;
    if (!m_inspector) {
        // The inspector's callbacks capture the model pointer, not this view.
        MovementsScreenModel *m = m_model.get();
        MovementDetailPaneInputs inputs;
        inputs.transaction = *single;
        inputs.section = model.inspectorSection();
        inputs.onSectionChange = [m](MovementDetailSection section) { m->setInspectorSection(section); };
        inputs.compact = true;
        inputs.close = [m] { m->closeInspector(); };
        // Neighbors are looked up one step before and after in the row order among available
        // movement IDs; with none, the previous or next callback stays unset.
        const MovementDetailNavigation navigation(single->id, model.rowIDs());
        const QSet<QString> available = model.movementIDs();
        if (const auto previous = navigation.neighbor(-1, available))
            inputs.previous = [m, id = *previous] { m->selectOnly(id); };
        if (const auto next = navigation.neighbor(1, available))
            inputs.next = [m, id = *next] { m->selectOnly(id); };
        inputs.onDirtyChange = [m](bool dirty) { m->setInspectorDirty(dirty); };
        inputs.onBusyChange = [m](bool busy) { m->setInspectorBusy(busy); };
        inputs.documentPreviewShown = model.showsDocument();
        inputs.onDocumentPreviewChange = [m](bool shows) { m->setShowsDocument(shows); };
        inputs.onPreviewDocument = [m](const QUuid &id) { m->previewDocument(id); };
        auto *editor = new MovementInspector(m_environment, inputs);
        // The workspace wraps the editor together with the document preview for the same movement
        // and account.
        m_inspector = new MovementDocumentWorkspace(m_environment, single->id, m->activeAccountID(),
                                                    model.showsDocument(), model.selectedDocumentID(), editor);
        // Document toggles and picks in the workspace go straight to the model, which then redraws
        // the inspector.
        connect(m_inspector, &MovementDocumentWorkspace::showsDocumentChangeRequested, m,
                &MovementsScreenModel::setShowsDocument);
        connect(m_inspector, &MovementDocumentWorkspace::selectedDocumentIDPicked, m,
                &MovementsScreenModel::previewDocument);
        m_inspectorFor = single->id;
        m_workArea->addWidget(m_inspector, 1);
    }
    // The section may change while the panel stays open: from its own buttons or a row menu.
    if (auto *editor = qobject_cast<MovementInspector *>(m_inspector->editor()))
        editor->pane()->setSection(model.inspectorSection());
    m_inspector->setShowsDocument(model.showsDocument());
    m_inspector->setSelectedDocumentID(model.selectedDocumentID());
    // With a width from the model the inspector is fixed at it and does not stretch; without one,
    // the minimum and maximum a previous fixed width set are undone and it shares the extra space
    // with the table.
    const std::optional<double> width = model.inspectorPaneWidth(wide, textFactor());
    if (width) {
        m_inspector->setFixedWidth(qRound(*width));
        m_workArea->setStretchFactor(m_inspector, 0);
    } else {
        m_inspector->setMinimumWidth(0);
        m_inspector->setMaximumWidth(QWIDGETSIZE_MAX);
        m_workArea->setStretchFactor(m_inspector, 1);
    }
}

// Each dialog follows the model: state present with no dialog opens one, state cleared while a
// dialog exists closes it; dialogs are window-modal, delete themselves on close, and clear their
// model state when finished so the next refresh does not reopen them.
void MovementsView::presentSheets()
{
    MovementsScreenModel *model = m_model.get();
    if (model->selectedMovement() && !m_sheet) {
        // The detail sheet can step through the rows in the current row order, selecting each
        // neighbor through selectOnly.
        const MovementDetailNavigation navigation(model->selectedMovement()->id, model->rowIDs());
        m_sheet = new MovementDetailView(m_environment, navigation, model->detailSection(),
                                         [model](const QString &id) { model->selectOnly(id); }, false, this);
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet->setWindowModality(Qt::WindowModal);
        connect(m_sheet, &QDialog::finished, model, [model] { model->setSelectedMovement(std::nullopt); });
        m_sheet->open();
    } else if (!model->selectedMovement() && m_sheet) {
        m_sheet->close();
    }

    // The rule editor opens on the rule the model is editing, and finishing it clears that rule in
    // the model.
    if (model->editingRule() && !m_ruleEditor) {
        auto *editor = new SortingRuleEditor(m_environment, *model->editingRule(), this);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->setWindowModality(Qt::WindowModal);
        connect(editor, &QDialog::finished, model, [model] { model->setEditingRule(std::nullopt); });
        m_ruleEditor = editor;
        editor->open();
    } else if (!model->editingRule() && m_ruleEditor) {
        m_ruleEditor->close();
    }

    // Saving or deleting in the view editor is reported to the model, and finishing it closes the
    // edit request.
    if (model->editingView() && !m_viewEditor) {
        const MovementsScreenModel::ViewEditRequest &request = *model->editingView();
        m_viewEditor = new MovementViewEditor(
            m_environment, request.profile, request.scope, request.isNew,
            [model](const MovementViewProfile &profile) { model->viewSaved(profile); },
            [model](const QUuid &id) { model->viewDeleted(id); }, this);
        m_viewEditor->setAttribute(Qt::WA_DeleteOnClose);
        m_viewEditor->setWindowModality(Qt::WindowModal);
        connect(m_viewEditor, &QDialog::finished, model, [model] { model->closeViewEditor(); });
        m_viewEditor->open();
    } else if (!model->editingView() && m_viewEditor) {
        m_viewEditor->close();
    }

    // Confirming removes the account's custom views; either answer then clears the model's reset
    // request.
    if (model->resetsViews() && !m_resetConfirmation) {
        Confirmation confirmation;
        confirmation.title = QStringLiteral("Obnovit vlastní pohledy tohoto účtu?");
        confirmation.text = QStringLiteral("Odstraní uložená rozložení a filtry pracovních pohledů. Platby a ostatní "
                                           "místní údaje zůstanou zachované.");
        confirmation.action = QStringLiteral("Odstranit vlastní pohledy");
        confirmation.receiver = model;
        m_resetConfirmation = confirmDestructive(this, confirmation, [model](bool confirmed) {
            if (confirmed)
                model->resetViews();
            model->setResetsViews(false);
        });
    } else if (!model->resetsViews() && m_resetConfirmation) {
        m_resetConfirmation->close();
    }

    // The discard alert asks about unsaved inspector changes: confirming discards them and
    // continues the pending action, cancelling keeps editing.
    if (model->hasPendingInspectorAction() && !m_alert) {
        Confirmation confirmation;
        confirmation.title = discardTitle;
        confirmation.text = discardMessage;
        confirmation.action = QStringLiteral("Zahodit změny");
        confirmation.cancel = QStringLiteral("Pokračovat v úpravách");
        confirmation.receiver = model;
        m_alert = confirmDestructive(this, confirmation, [model](bool confirmed) {
            if (confirmed)
                model->discardAndContinue();
            else
                model->keepEditing();
        });
    } else if (!model->hasPendingInspectorAction() && m_alert) {
        m_alert->close();
    }
}

// Only one batch review is open at a time: a previous one is closed before the new one opens, and
// finishing it clears the model's batch.
void MovementsView::openBatchReview(const CategoryBatch &batch)
{
    if (m_batchReview)
        m_batchReview->close();
    m_batchReview = new CategoryBatchReview(m_environment, batch, m_environment.undoManager,
                                            [this] { m_model->batchApplied(); }, this);
    connect(m_batchReview, &QDialog::finished, this, [this] { m_model->setBatch(std::nullopt); });
    m_batchReview->open();
}

} // namespace zorvik
