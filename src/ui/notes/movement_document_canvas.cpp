/*
 * Shows document bytes in a QPdfView through a QPdfDocument that reads an in-memory copy of the
 * bytes passed to display(). display() stores the bytes and the record and calls apply(). apply()
 * either empties the view in privacy mode or reloads only when the record's digest differs from
 * the one last loaded. Page, zoom, scroll and reload changes end in scheduleRefresh(), which asks
 * the controller to re-read the view on the next event-loop turn. The controller may be shared:
 * apply() points it at this view, and a refresh is skipped once it follows another view.
 */
#include "ui/notes/movement_document_canvas.h"

#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/notes/movement_document_preview_controller.h"

#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zorvik {

// Without a privacy object the shared preferences are used, so m_privacy is never null afterwards.
MovementDocumentCanvas::MovementDocumentCanvas(MovementDocumentPreviewController *controller,
                                               PrivacyPreferences *privacy, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_privacy(privacy ? privacy : &PrivacyPreferences::shared()),
      m_view(new QPdfView(this)), m_document(new QPdfDocument(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
    m_view->setFrameShape(QFrame::NoFrame);
    // The view paints around its pages in the palette's dark colour: the card's own, so
    // the card shows through.
    auto background = [this] {
        QPalette palette = m_view->palette();
        palette.setColor(QPalette::Dark, VessaTheme::background());
        m_view->setPalette(palette);
    };
    background();
    // Runs again on each appearance change, so the area around the pages follows the theme.
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, background);
    m_view->setAccessibleName(accessibleLabel);

    // Page, zoom, zoom-mode and scroll changes each make the controller re-read the view after the
    // current event.
    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            &MovementDocumentCanvas::scheduleRefresh);
    connect(m_view, &QPdfView::zoomFactorChanged, this, &MovementDocumentCanvas::scheduleRefresh);
    connect(m_view, &QPdfView::zoomModeChanged, this, &MovementDocumentCanvas::scheduleRefresh);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &MovementDocumentCanvas::scheduleRefresh);
    // Reapplies only once display() has given a record, because apply() dereferences m_record.
    connect(m_privacy, &PrivacyPreferences::isEnabledChanged, this, [this] {
        if (m_record)
            apply();
    });
}

MovementDocumentCanvas::~MovementDocumentCanvas()
{
    // The view must let go of the document before either goes.
    m_view->setDocument(nullptr);
}

void MovementDocumentCanvas::setController(MovementDocumentPreviewController *controller)
{
    m_controller = controller;
}

void MovementDocumentCanvas::display(const QByteArray &data, const MovementDocument &document)
{
    // The latest bytes are kept here and copied into the buffer's backing array only when load()
    // runs, so an update with an unchanged digest leaves the loaded document's bytes alone.
    m_data = data;
    m_record = document;
    apply();
}

void MovementDocumentCanvas::apply()
{
    if (m_controller)
        m_controller->setView(m_view);
    // Forgetting the digest is what makes the first apply() after privacy is turned off load the
    // document again.
    if (m_privacy->isEnabled()) {
        m_digest.reset();
        m_view->setDocument(nullptr);
        m_document->close();
        return;
    }
    // Only the digests are compared: new bytes under an unchanged digest are not shown.
    if (m_digest != m_record->digest) {
        m_digest = m_record->digest;
        load();
    }
    scheduleRefresh();
}

void MovementDocumentCanvas::load()
{
    // The view lets go of the document, and the document closes, before the buffer closes and its
    // backing bytes are replaced.
    m_view->setDocument(nullptr);
    m_document->close();
    m_buffer.close();
    // The buffer reads m_bytes directly, so this copy has to live as long as the document reads
    // from it.
    m_bytes = m_data;
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);
    // A failed or empty load leaves the view without a document, which the controller reports as
    // failed.
    if (m_document->status() != QPdfDocument::Status::Ready || m_document->pageCount() <= 0)
        return;
    m_view->setDocument(m_document);
    // A newly loaded document always starts fitted into the view, at the first page.
    m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
    m_view->pageNavigator()->jump(0, QPointF(), 0);
}

void MovementDocumentCanvas::scheduleRefresh()
{
    // After the update returns, and only while the controller still follows this view; an
    // emptied private view reports nothing.
    QTimer::singleShot(0, this, [this] {
        // The check runs when the timer fires, so a controller that moved to another view in the
        // meantime is not overwritten with this view's state.
        if (m_controller && m_controller->view() == m_view && !m_privacy->isEnabled())
            m_controller->refresh();
    });
}

} // namespace zorvik
