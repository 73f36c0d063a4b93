/*
 * Places a payment editor and a document viewer in one widget, either side by side or one at a
 * time behind a two-segment picker. The choice follows MovementDocumentArrangement, built from the
 * width, whether a document is shown and the text-size factor. relayout() alone sets geometry,
 * visibility and enabled state. It runs on resize, text-size changes, pane switches and when the
 * document is shown or hidden. The viewer exists only while a document is shown and is built again
 * from the stored selection when it returns.
 */
#include "ui/notes/movement_document_workspace.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/notes/movement_document_viewer.h"

#include <QHBoxLayout>

namespace zorvik {

MovementDocumentWorkspace::MovementDocumentWorkspace(const ViewEnvironment &environment, const QString &transactionID,
                                                     const std::optional<QUuid> &scope, bool showsDocument,
                                                     const std::optional<QUuid> &selectedDocumentID,
                                                     QWidget *editor, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_transactionID(transactionID), m_scope(scope),
      m_showsDocument(showsDocument), m_selectedDocumentID(selectedDocumentID), m_editor(editor),
      m_pickerRow(new QWidget(this)), m_picker(new VessaSegmentedControl({paymentTitle, documentTitle})),
      m_close(new VessaSecondaryButton())
{
    auto *row = new QHBoxLayout(m_pickerRow);
    row->setContentsMargins(0, 0, 0, 0);
    vessaSetIdentifier(m_picker, QStringLiteral("movement-document-pane"), QStringLiteral("Zobrazená část"));
    row->addWidget(m_picker, 1);
    m_close->setSymbol(QStringLiteral("xmark"));
    m_close->setToolTip(QStringLiteral("Zavřít náhled dokladu"));
    vessaSetIdentifier(m_close, QStringLiteral("movement-document-close"), QStringLiteral("Zavřít náhled dokladu"));
    row->addWidget(m_close);
    // Reparented without a layout, so relayout() positions the editor by hand.
    if (m_editor)
        m_editor->setParent(this);

    // Segment 1 is the document and 0 the payment; relayout() uses the same mapping when it syncs
    // the picker.
    connect(m_picker, &VessaSegmentedControl::currentIndexChanged, this, [this](int index) {
        setFocusedPane(index == 1 ? MovementDocumentPane::document : MovementDocumentPane::payment);
    });
    // The button only asks; the document hides once the owner calls setShowsDocument(false).
    connect(m_close, &QAbstractButton::clicked, this, [this] { Q_EMIT showsDocumentChangeRequested(false); });
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            &MovementDocumentWorkspace::relayout);
    rebuildViewer();
    relayout();
}

MovementDocumentArrangement MovementDocumentWorkspace::arrangement() const
{
    return MovementDocumentArrangement::make(m_showsDocument, width(), VessaTextPreferences::shared().factor());
}

void MovementDocumentWorkspace::setShowsDocument(bool shows)
{
    // Setting the same value returns early, so the viewer is not rebuilt and the layout stays as
    // it is.
    if (shows == m_showsDocument)
        return;
    m_showsDocument = shows;
    // A newly shown document comes into view even where only one pane fits.
    if (shows)
        m_focused = MovementDocumentPane::document;
    rebuildViewer();
    relayout();
}

void MovementDocumentWorkspace::setSelectedDocumentID(const std::optional<QUuid> &id)
{
    // Stored even without a viewer, so a viewer built later starts from it.
    m_selectedDocumentID = id;
    if (m_viewer)
        m_viewer->setSelectedDocumentID(id);
}

void MovementDocumentWorkspace::rebuildViewer()
{
    if (!m_showsDocument) {
        // Hiding the document destroys the viewer together with its page and zoom.
        delete m_viewer;
        return;
    }
    // An existing viewer is kept, so its page and zoom survive.
    if (m_viewer)
        return;
    m_viewer = new MovementDocumentViewer(m_environment, m_transactionID, m_scope, m_selectedDocumentID, this);
    // The id is stored before it is re-emitted, so a viewer rebuilt later opens at the user's last
    // pick.
    connect(m_viewer, &MovementDocumentViewer::selectedDocumentIDPicked, this, [this](const QUuid &id) {
        m_selectedDocumentID = id;
        Q_EMIT selectedDocumentIDPicked(id);
    });
}

void MovementDocumentWorkspace::setFocusedPane(MovementDocumentPane pane)
{
    if (pane == m_focused)
        return;
    m_focused = pane;
    relayout();
}

void MovementDocumentWorkspace::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void MovementDocumentWorkspace::relayout()
{
    const MovementDocumentArrangement place = arrangement();
    m_pickerRow->setVisible(place.narrow);
    {
        // Blocked so that syncing the segment does not call setFocusedPane() back from inside
        // relayout().
        const QSignalBlocker blocker(m_picker);
        m_picker->setCurrentIndex(m_focused == MovementDocumentPane::document ? 1 : 0);
    }
    QRect area = rect();
    if (place.narrow) {
        const int rowHeight = m_pickerRow->sizeHint().height();
        m_pickerRow->setGeometry(0, 0, width(), rowHeight);
        // In the narrow arrangement the picker row sits on top, and the panes start below it after
        // spacing.
        area.setTop(rowHeight + spacing);
    }
    // Hidden panes keep their state; they are only out of sight, reach and the accessibility tree.
    if (m_editor) {
        const bool shown = place.showsPayment(m_focused);
        // Side by side the editor gets paymentPaneWidth; otherwise it fills the area and only its
        // visibility changes.
        const int paneWidth = place.sideBySide ? int(place.paymentPaneWidth) : area.width();
        m_editor->setGeometry(area.left(), area.top(), paneWidth, area.height());
        m_editor->setVisible(shown);
        m_editor->setEnabled(shown);
    }
    if (m_viewer) {
        const bool shown = place.showsDocument(m_focused);
        QRect document = area;
        // The document pane starts after the payment pane and paneSpacing and takes the rest. With
        // a payment width of 400, its left edge is 400 + paneSpacing.
        if (place.sideBySide)
            document.setLeft(area.left() + int(place.paymentPaneWidth) + paneSpacing);
        m_viewer->setGeometry(document);
        m_viewer->setVisible(shown);
        m_viewer->setEnabled(shown);
        // Raised so the viewer stays above the editor wherever their geometries overlap.
        m_viewer->raise();
    }
}

} // namespace zorvik
