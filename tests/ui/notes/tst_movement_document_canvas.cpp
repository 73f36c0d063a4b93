/*
 * Tests how a MovementDocumentCanvas drives a MovementDocumentPreviewController. init builds a
 * fresh controller and a privacy-off canvas for each test, then sizes it 500×600 and shows it.
 * Each test feeds bytes through show(), which calls display and then processes events so queued
 * view updates reach the controller. The controller's page, count, back, forward and failed values
 * are read into one Values snapshot, so a whole state is checked in a single comparison. A second
 * canvas with its own controller is used to check that controllers stay tied to their own view.
 */
#include "core/notes/movement_document.h"
#include "platform/document_probe.h"
#include "ui/design/privacy_preferences.h"
#include "ui/notes/movement_document_canvas.h"
#include "ui/notes/movement_document_preview_controller.h"

#include "../../core/notes/notes_test_data.h"

#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::notestest;

namespace {

// Snapshot of the controller's visible state; the defaulted operator== compares all five fields,
// so one QCOMPARE checks paging, navigation and failure together.
struct Values {
    int page;
    int count;
    bool back;
    bool forward;
    bool failed;
    friend bool operator==(const Values &, const Values &) = default;
};

Values valuesOf(const MovementDocumentPreviewController &c)
{
    return {c.page(), c.count(), c.canGoBack(), c.canGoForward(), c.failed()};
}

// Formats a snapshot for QCOMPARE failure messages, with the fields in the same order as Values.
char *describe(const Values &v)
{
    return QTest::toString(QStringLiteral("page %1 / %2 back %3 forward %4 failed %5")
                               .arg(v.page)
                               .arg(v.count)
                               .arg(v.back)
                               .arg(v.forward)
                               .arg(v.failed));
}

// Only digest and size are filled in, so a test controls whether two displays count as the same
// document through the digest alone.
MovementDocument record(const QByteArray &bytes, const QString &digest)
{
    MovementDocument document;
    document.digest = digest;
    document.size = bytes.size();
    return document;
}

} // namespace

namespace QTest {
// This specialization is what lets QCOMPARE print both snapshots when they differ.
template <>
char *toString(const Values &v)
{
    return describe(v);
}
} // namespace QTest

class MovementDocumentCanvasTest : public QObject {
    Q_OBJECT

    PrivacyPreferences m_privacy;
    std::unique_ptr<MovementDocumentPreviewController> m_controller;
    std::unique_ptr<MovementDocumentCanvas> m_canvas;

    // The digest defaults to "a", so repeated calls count as the same document unless a test
    // passes another digest.
    void show(const QByteArray &bytes, const QString &digest = QStringLiteral("a"))
    {
        m_canvas->display(bytes, record(bytes, digest));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        // Privacy starts off so documents are actually shown; privacyEmptiesAndReloadsFitted
        // switches it on itself.
        m_privacy.setEnabled(false);
        m_controller = std::make_unique<MovementDocumentPreviewController>();
        m_canvas = std::make_unique<MovementDocumentCanvas>(m_controller.get(), &m_privacy);
        m_canvas->resize(500, 600);
        m_canvas->show();
        // Waiting for exposure gives the view real geometry, which fit zoom and scrolling depend
        // on.
        QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get()));
    }

    // The canvas goes first because it was built with a raw pointer to the controller.
    void cleanup()
    {
        m_canvas.reset();
        m_controller.reset();
    }

    // A controller with no view treats paging and zoom as no-ops, so every value stays at zero.
    void newControllerIsEmpty()
    {
        MovementDocumentPreviewController controller;
        QCOMPARE(valuesOf(controller), (Values{0, 0, false, false, false}));
        controller.nextPage();
        controller.zoomIn();
        QCOMPARE(valuesOf(controller), (Values{0, 0, false, false, false}));
    }

    // From page 2 of 3, two nextPage calls end on page 3: the second step at the last page is
    // ignored, and only back remains possible.
    void pagingThroughThreePages()
    {
        show(pdfWithPages(3));
        QCOMPARE(valuesOf(*m_controller), (Values{1, 3, false, true, false}));
        m_controller->nextPage();
        QCOMPARE(valuesOf(*m_controller), (Values{2, 3, true, true, false}));
        m_controller->nextPage();
        m_controller->nextPage();
        QCOMPARE(valuesOf(*m_controller), (Values{3, 3, true, false, false}));
        m_controller->previousPage();
        QCOMPARE(valuesOf(*m_controller), (Values{2, 3, true, true, false}));
    }

    // nextPage moves from 1 to 2 and emits pageChanged once; refresh and zoomIn leave page and
    // count unchanged and emit neither signal.
    void valuesAreWrittenOnChangeOnly()
    {
        show(pdfWithPages(3));
        QSignalSpy count(m_controller.get(), &MovementDocumentPreviewController::countChanged);
        QSignalSpy page(m_controller.get(), &MovementDocumentPreviewController::pageChanged);
        m_controller->nextPage();
        m_controller->refresh();
        m_controller->zoomIn();
        QCOMPARE(count.count(), 0);
        QCOMPARE(page.count(), 1);
    }

    // Scrolling to the end of the view lands on the last page; QTRY waits because the page follows
    // the scroll asynchronously.
    void scrollingInTheViewMovesThePage()
    {
        show(pdfWithPages(3));
        QScrollBar *bar = m_canvas->pdfView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(m_controller->page(), 3);
        QVERIFY(!m_controller->canGoForward());
    }

    // An image converted by DocumentProbe becomes one page whose point size equals its 300×200
    // pixel size.
    void imageIsOnePage()
    {
        show(*DocumentProbe::imageAsPdf(encodedImage("PNG", 300, 200)));
        QCOMPARE(valuesOf(*m_controller), (Values{1, 1, false, false, false}));
        const QSizeF page = m_canvas->pdfView()->document()->pagePointSize(0);
        QCOMPARE(page, QSizeF(300, 200));
    }

    // Text that is not a PDF and empty bytes both end in failed with zero page and count.
    void unreadableBytesFail()
    {
        show(QByteArray("není to PDF"));
        QCOMPARE(valuesOf(*m_controller), (Values{0, 0, false, false, true}));
        show(QByteArray());
        QCOMPARE(valuesOf(*m_controller), (Values{0, 0, false, false, true}));
    }

    void zoomSteps()
    {
        show(pdfWithPages(1));
        QPdfView *view = m_canvas->pdfView();
        const qreal fitted = MovementDocumentPreviewController::effectiveZoom(*view);
        m_controller->zoomIn();
        QCOMPARE(view->zoomMode(), QPdfView::ZoomMode::Custom);
        // The first step leaves fit mode and multiplies the fitted zoom by 1.25.
        QCOMPARE(view->zoomFactor(), fitted * 1.25);
        for (int i = 0; i < 30; ++i)
            m_controller->zoomIn();
        // Thirty more steps would pass the upper bound, so the factor is clamped at 8.0.
        QCOMPARE(view->zoomFactor(), 8.0);
        for (int i = 0; i < 40; ++i)
            m_controller->zoomOut();
        // Forty steps down are clamped at 0.25.
        QCOMPARE(view->zoomFactor(), 0.25);
        m_controller->fit();
        QCOMPARE(view->zoomMode(), QPdfView::ZoomMode::FitInView);
    }

    // With the same digest, zoom, Custom mode and page 2 are kept even when the bytes are a
    // two-page PDF; count stays 3, so the new bytes are not loaded. Digest "b" reloads fitted, at
    // page 1 of 2.
    void sameDigestKeepsZoomAndPage()
    {
        const QByteArray bytes = pdfWithPages(3);
        show(bytes);
        m_controller->zoomIn();
        m_controller->nextPage();
        const qreal zoom = m_canvas->pdfView()->zoomFactor();
        // Another record with the same content counts as the same document.
        show(bytes);
        show(pdfWithPages(2), QStringLiteral("a"));
        QCOMPARE(m_canvas->pdfView()->zoomFactor(), zoom);
        QCOMPARE(m_canvas->pdfView()->zoomMode(), QPdfView::ZoomMode::Custom);
        QCOMPARE(valuesOf(*m_controller), (Values{2, 3, true, true, false}));

        show(pdfWithPages(2), QStringLiteral("b"));
        QCOMPARE(m_canvas->pdfView()->zoomMode(), QPdfView::ZoomMode::FitInView);
        QCOMPARE(valuesOf(*m_controller), (Values{1, 2, false, true, false}));
    }

    // Privacy on clears the view's document and the canvas digest without emitting failedChanged,
    // and the controller keeps page 2. Privacy off reloads in fit mode at page 1 of 3, dropping
    // the earlier zoom and page.
    void privacyEmptiesAndReloadsFitted()
    {
        show(pdfWithPages(3));
        m_controller->zoomIn();
        m_controller->nextPage();
        QSignalSpy failed(m_controller.get(), &MovementDocumentPreviewController::failedChanged);
        m_privacy.setEnabled(true);
        QCoreApplication::processEvents();
        QVERIFY(!m_canvas->pdfView()->document());
        QVERIFY(!m_canvas->digest());
        // No refresh in privacy mode: the controller keeps its values.
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m_controller->page(), 2);

        m_privacy.setEnabled(false);
        QCoreApplication::processEvents();
        QCOMPARE(m_canvas->pdfView()->zoomMode(), QPdfView::ZoomMode::FitInView);
        QCOMPARE(valuesOf(*m_controller), (Values{1, 3, false, true, false}));
    }

    // The second canvas shows one page in its own controller. A jump in its view leaves the first
    // controller bound to the first view and still at 1 of 3.
    void anotherCanvasNeverRefreshesThisController()
    {
        show(pdfWithPages(3));
        MovementDocumentPreviewController second;
        MovementDocumentCanvas other(&second, &m_privacy);
        other.display(pdfWithPages(1), record({}, QStringLiteral("z")));
        QCoreApplication::processEvents();
        QCOMPARE(second.count(), 1);
        // The first controller stays with its own view.
        QCOMPARE(m_controller->view(), m_canvas->pdfView());
        other.pdfView()->pageNavigator()->jump(0, {}, 0);
        QCoreApplication::processEvents();
        QCOMPARE(valuesOf(*m_controller), (Values{1, 3, false, true, false}));
    }
};

QTEST_MAIN(MovementDocumentCanvasTest)
#include "tst_movement_document_canvas.moc"
