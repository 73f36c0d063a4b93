/*
 * Turns the state of one QPdfView into a 1-based page number, a page count, paging flags and a
 * failure flag, and applies zoom and paging commands to that view. Each command changes the view
 * first and then calls refresh(), which recomputes all five values and emits a signal only for
 * those that differ. The view is held through a QPointer, so after it is deleted commands do
 * nothing and the last values stay.
 */
#include "ui/notes/movement_document_preview_controller.h"

#include "core/kit/assign_if_changed.h"

#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScreen>

#include <algorithm>

namespace zorvik {

MovementDocumentPreviewController::MovementDocumentPreviewController(QObject *parent)
    : QObject(parent)
{
}

void MovementDocumentPreviewController::refresh()
{
    // A local guarded copy, so the view is checked once and then read.
    const QPointer<QPdfView> view = m_view;
    if (!view)
        return;
    const QPdfDocument *document = view->document();
    // Without a document the count is 0 and the current page -1, so page becomes 0. With 3 pages
    // and navigator page 2: page 3, canGoBack true, canGoForward false because 3 < 3 fails.
    const int count = document ? document->pageCount() : 0;
    const int current = document ? view->pageNavigator()->currentPage() : -1;
    const int page = current >= 0 && current < count ? current + 1 : 0;
    using C = MovementDocumentPreviewController;
    assignAndNotify(this, m_count, count, &C::countChanged);
    assignAndNotify(this, m_page, page, &C::pageChanged);
    // The navigator's back and forward walk its history, not the pages.
    assignAndNotify(this, m_canGoBack, page > 1, &C::canGoBackChanged);
    assignAndNotify(this, m_canGoForward, page > 0 && page < count, &C::canGoForwardChanged);
    // Failed means the view holds no document, which is what the canvas leaves when a load fails
    // or gives no pages.
    assignAndNotify(this, m_failed, document == nullptr, &C::failedChanged);
}

// In the fit modes zoomFactor() is not the drawn scale, so it is rebuilt here. For an A4 page of
// 595 × 842 pt at 96 dpi, the page is about 793 × 1123 px. In a 600 × 800 room the width ratio is
// 0.756 and the height ratio 0.713, so FitInView gives 0.713.
qreal MovementDocumentPreviewController::effectiveZoom(const QPdfView &view)
{
    const QPdfDocument *document = view.document();
    if (view.zoomMode() == QPdfView::ZoomMode::Custom || !document || document->pageCount() <= 0)
        return view.zoomFactor();
    // The view scales each page from its point size at the screen's resolution.
    const int current = std::clamp(view.pageNavigator()->currentPage(), 0, document->pageCount() - 1);
    // 96 dpi is assumed when the view is not on a screen.
    const qreal dpi = view.screen() ? view.screen()->logicalDotsPerInch() : 96.0;
    const QSizeF page = document->pagePointSize(current) * (dpi / 72.0);
    const QMargins margins = view.documentMargins();
    const QSizeF room(view.viewport()->width() - margins.left() - margins.right(),
                      view.viewport()->height() - margins.top() - margins.bottom());
    if (page.isEmpty() || room.isEmpty())
        return view.zoomFactor();
    const qreal width = room.width() / page.width();
    if (view.zoomMode() == QPdfView::ZoomMode::FitToWidth)
        return width;
    return std::min(width, room.height() / page.height());
}

void MovementDocumentPreviewController::zoomBy(qreal factor)
{
    if (m_view) {
        // From a fitted 0.713, zooming in gives 0.891. The result is clamped to 0.25 to 8. The
        // mode switches to Custom first so the view draws the new factor instead of fitting again.
        const qreal zoom = std::clamp(effectiveZoom(*m_view) * factor, minimumZoom, maximumZoom);
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        m_view->setZoomFactor(zoom);
    }
    refresh();
}

void MovementDocumentPreviewController::zoomOut()
{
    // 1 / 1.25 = 0.8, so one zoom out undoes one zoom in before the clamp applies.
    zoomBy(1 / zoomStep);
}

void MovementDocumentPreviewController::zoomIn()
{
    zoomBy(zoomStep);
}

void MovementDocumentPreviewController::fit()
{
    if (m_view)
        m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
    refresh();
}

void MovementDocumentPreviewController::step(int delta)
{
    if (m_view && m_view->document()) {
        QPdfPageNavigator *navigator = m_view->pageNavigator();
        const int page = navigator->currentPage() + delta;
        // Steps past either end are ignored. A jump keeps the navigator's current zoom.
        if (page >= 0 && page < m_view->document()->pageCount())
            navigator->jump(page, QPointF(), navigator->currentZoom());
    }
    refresh();
}

void MovementDocumentPreviewController::previousPage()
{
    step(-1);
}

void MovementDocumentPreviewController::nextPage()
{
    step(1);
}

} // namespace zorvik
