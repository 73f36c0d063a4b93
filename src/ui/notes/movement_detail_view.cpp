/*
 * Hosts one movement in a fixed-size sheet. It looks up the selected movement in the service's
 * list, wraps a MovementDetailPane in a MovementDocumentWorkspace, and swaps both for new ones
 * when the user steps to another movement. Every transactionsChanged signal re-runs refresh, which
 * updates the current pane in place, builds a new one, or shows a notice when the movement has
 * disappeared. The sheet keeps the section and preview state the pane asks to change. Escape and
 * window closes go through the pane's guarded close, and m_closing marks that the guard has
 * agreed, so the second pass really closes.
 */
#include "ui/notes/movement_detail_view.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_theme.h"
#include "ui/notes/movement_detail_pane.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/notes/movement_document_workspace.h"
#include "ui/notes/notes_widgets.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

namespace zorvik {

MovementDetailView::MovementDetailView(const ViewEnvironment &environment, const MovementDetailNavigation &navigation,
                                       MovementDetailSection section, std::function<void(const QString &)> onSelect,
                                       bool editSplit, QWidget *parent)
    : SheetFrame(QString(), parent), m_environment(environment), m_navigation(navigation), m_section(section),
      m_onSelect(std::move(onSelect)), m_editSplit(editSplit), m_accountID(notesActiveAccount(environment.accounts))
{
    setObjectName(QStringLiteral("movement-detail-sheet"));
    // The pane heads itself and has its own close button; it fills the sheet edge to edge.
    setWindowTitle(QStringLiteral("Detail pohybu"));
    column()->setContentsMargins(0, 0, 0, 0);
    buttonRow()->setContentsMargins(0, 0, 0, 0);

    connect(m_environment.sync, &VurSyncService::transactionsChanged, this, &MovementDetailView::refresh);
    // m_accountID is taken at construction. Once the active account differs, the sheet rejects
    // directly without asking the pane, and m_closing lets that rejection through.
    if (m_environment.accounts && m_environment.accounts->registry())
        connect(m_environment.accounts->registry(), &VurAccountRegistry::activeChanged, this, [this] {
            if (notesActiveAccount(m_environment.accounts) != m_accountID) {
                m_closing = true;
                done(QDialog::Rejected);
            }
        });
    refresh();
    applySize();
}

MovementDetailView::~MovementDetailView() = default;

// Without the document the sheet keeps its plain width. With it, the width is the available width
// less 80, clamped to the document limits; for example, 1400 gives 1320 if that lies inside them.
// An unknown screen width gives the maximum.
int MovementDetailView::widthFor(bool showsDocument, std::optional<int> availableWidth)
{
    if (!showsDocument)
        return sheetWidth;
    if (!availableWidth)
        return maximumDocumentWidth;
    return std::clamp(*availableWidth - 80, minimumDocumentWidth, maximumDocumentWidth);
}

void MovementDetailView::reject()
{
    // Escape and the window's own close ask the pane, which may hold unsaved edits.
    if (m_pane && !m_closing) {
        m_pane->requestClose();
        return;
    }
    // This is also reached with no pane, for example while the notice shows.
    m_closing = true;
    SheetFrame::reject();
}

void MovementDetailView::closeEvent(QCloseEvent *event)
{
    if (m_pane && !m_closing) {
        // Ignoring the event keeps the window open until the guard's close callback rejects the
        // sheet.
        event->ignore();
        m_pane->requestClose();
        return;
    }
    SheetFrame::closeEvent(event);
}

void MovementDetailView::refresh()
{
    // All ids are collected for the neighbour lookup. found points into the local copy, which
    // lives until refresh returns.
    const VurTransactionList movements = m_environment.sync->transactions();
    QSet<QString> available;
    const VurTransaction *found = nullptr;
    for (const VurTransaction &movement : movements) {
        available.insert(movement.id);
        if (!found && movement.id == m_navigation.selectedID)
            found = &movement;
    }
    // When the movement is gone, the pane and workspace are dropped and the notice is added once;
    // later refreshes leave an existing notice alone.
    if (!found) {
        if (m_workspace)
            m_workspace->deleteLater();
        m_workspace = nullptr;
        m_pane = nullptr;
        if (!m_goneBox) {
            auto *box = new QWidget;
            auto *message = new QVBoxLayout(box);
            message->setContentsMargins(24, 24, 24, 24);
            message->setSpacing(16);
            message->addStretch(1);
            m_gone = notesText(goneText, 14, VessaTheme::Token::Text);
            m_gone->setAlignment(Qt::AlignCenter);
            message->addWidget(m_gone);
            auto *close = new VessaSecondaryButton(closeTitle);
            close->setObjectName(QStringLiteral("movement-detail-gone-close"));
            connect(close, &QAbstractButton::clicked, this, [this] {
                m_closing = true;
                SheetFrame::reject();
            });
            message->addWidget(close, 0, Qt::AlignHCenter);
            message->addStretch(1);
            m_goneBox = box;
            column()->addWidget(box);
        }
        return;
    }
    // When the movement is back, the notice is removed before a pane is built.
    if (m_goneBox) {
        m_goneBox->deleteLater();
        m_goneBox = nullptr;
        m_gone = nullptr;
    }
    // Neighbours are looked up only among ids still present.
    const std::optional<QString> previous = m_navigation.neighbor(-1, available);
    const std::optional<QString> next = m_navigation.neighbor(1, available);
    std::function<void()> toPrevious;
    std::function<void()> toNext;
    if (previous)
        toPrevious = [this, id = *previous] { select(id); };
    if (next)
        toNext = [this, id = *next] { select(id); };
    // The same movement reloaded keeps its pane and whatever is typed in it.
    if (m_pane && m_pane->transaction().id == found->id) {
        m_pane->setTransaction(*found);
        m_pane->setNeighbours(toPrevious, toNext);
        return;
    }

    MovementDetailPaneInputs inputs;
    inputs.transaction = *found;
    inputs.section = m_section;
    inputs.onSectionChange = [this](MovementDetailSection section) {
        // The sheet keeps the section, so a pane built after stepping opens on the same one.
        m_section = section;
        if (m_pane)
            m_pane->setSection(section);
    };
    inputs.compact = false;
    inputs.close = [this] {
        // m_closing is set before rejecting, so reject() does not ask the pane again.
        m_closing = true;
        SheetFrame::reject();
    };
    inputs.previous = toPrevious;
    inputs.next = toNext;
    // m_editSplit is handed to every pane built here, not only the first.
    inputs.startsWithSplitEditor = m_editSplit;
    inputs.documentPreviewShown = m_showsDocument;
    inputs.onDocumentPreviewChange = [this](bool shows) { setShowsDocument(shows); };
    inputs.onPreviewDocument = [this](const QUuid &id) {
        // The picked document is remembered for later panes, and the preview is opened.
        m_selectedDocumentID = id;
        if (m_workspace)
            m_workspace->setSelectedDocumentID(id);
        setShowsDocument(true);
    };
    auto *pane = new MovementDetailPane(m_environment, std::move(inputs));
    auto *workspace = new MovementDocumentWorkspace(m_environment, found->id, notesActiveAccount(m_environment.accounts),
                                                    m_showsDocument, m_selectedDocumentID, pane);
    connect(workspace, &MovementDocumentWorkspace::showsDocumentChangeRequested, this,
            &MovementDetailView::setShowsDocument);
    connect(workspace, &MovementDocumentWorkspace::selectedDocumentIDPicked, this,
            [this](const QUuid &id) { m_selectedDocumentID = id; });
    if (m_workspace) {
        // replaceWidget keeps the layout position and its returned item is deleted. The old
        // workspace is hidden at once and freed later.
        delete column()->replaceWidget(m_workspace, workspace);
        m_workspace->hide();
        m_workspace->deleteLater();
    } else {
        column()->addWidget(workspace);
    }
    m_workspace = workspace;
    m_pane = pane;
}

void MovementDetailView::select(const QString &id)
{
    // The same id does nothing, so neither refresh nor the host callback runs.
    if (m_navigation.selectedID == id)
        return;
    m_navigation.selectedID = id;
    refresh();
    // The host hears the new id only after the sheet already shows it.
    if (m_onSelect)
        m_onSelect(id);
}

void MovementDetailView::setShowsDocument(bool shows)
{
    if (m_showsDocument == shows)
        return;
    m_showsDocument = shows;
    if (m_workspace)
        m_workspace->setShowsDocument(shows);
    if (m_pane)
        m_pane->setDocumentPreviewShown(shows);
    // Toggling the preview resizes the sheet.
    applySize();
}

void MovementDetailView::applySize()
{
    QScreen *screen = nullptr;
    // The screen under the parent window's centre is preferred, then the primary screen; with
    // neither, widthFor gets no width.
    if (QWidget *window = parentWidget() ? parentWidget()->window() : nullptr)
        screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const std::optional<int> available = screen ? std::optional(screen->availableGeometry().width()) : std::nullopt;
    keepFixedSize(widthFor(m_showsDocument, available), sheetHeight);
}

} // namespace zorvik
