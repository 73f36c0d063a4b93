#pragma once

#include <QObject>
#include <QPointer>

#include <QPdfView>

namespace zorvik {

// The page, page count and paging state of the PDF view a document canvas hosts, and the
// zoom and paging commands of the viewer's control row. Values are written only on a
// real change. Main thread only.
class MovementDocumentPreviewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY canGoForwardChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    // The view has no zoom step of its own.
    static constexpr qreal zoomStep = 1.25;
    static constexpr qreal minimumZoom = 0.25;
    static constexpr qreal maximumZoom = 8;

    explicit MovementDocumentPreviewController(QObject *parent = nullptr);

    QPdfView *view() const { return m_view; }
    void setView(QPdfView *view) { m_view = view; }

    int page() const { return m_page; }
    int count() const { return m_count; }
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    bool failed() const { return m_failed; }

    // Reads the view; without one the values stay.
    void refresh();
    void zoomOut();
    void zoomIn();
    // Back to fitting the page into the view.
    void fit();
    void previousPage();
    void nextPage();

    // The scale the view draws at, also while it fits the page by itself.
    static qreal effectiveZoom(const QPdfView &view);

Q_SIGNALS:
    void pageChanged();
    void countChanged();
    void canGoBackChanged();
    void canGoForwardChanged();
    void failedChanged();

private:
    void zoomBy(qreal factor);
    void step(int delta);

    QPointer<QPdfView> m_view;
    int m_page = 0;
    int m_count = 0;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_failed = false;
};

} // namespace zorvik
