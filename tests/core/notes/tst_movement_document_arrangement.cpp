/*
 * Checks MovementDocumentArrangement::make, which takes whether a document is shown, the available
 * width and a scale factor. From these it decides between a side-by-side and a narrow layout and
 * sets the payment pane width. visiblePanes then checks which panes show for the focused pane.
 */
#include "core/notes/movement_document_arrangement.h"

#include <QTest>

using namespace zorvik;

class MovementDocumentArrangementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void byWidth_data()
    {
        QTest::addColumn<bool>("shows");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("factor");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<qreal>("paymentWidth");
        // The threshold is 850 times the factor (850, 1062.5, 1275). The payment pane there is 430
        // times the factor (430, 537.5, 645). Below the threshold the layout falls back to no
        // side-by-side and width 0.
        QTest::newRow("standard at the threshold") << true << 850.0 << 1.0 << true << 430.0;
        QTest::newRow("standard just below") << true << 849.5 << 1.0 << false << 0.0;
        QTest::newRow("larger at the threshold") << true << 1062.5 << 1.25 << true << 537.5;
        // At factor 1.25 a width of 1000 is under 1062.5, although it would pass at factor 1.
        QTest::newRow("larger at 1000") << true << 1000.0 << 1.25 << false << 0.0;
        QTest::newRow("largest at the threshold") << true << 1275.0 << 1.5 << true << 645.0;
        QTest::newRow("largest just below") << true << 1274.5 << 1.5 << false << 0.0;
        // Without a document no width gives side by side, and the layout is not narrow either.
        QTest::newRow("no document, wide") << false << 2000.0 << 1.0 << false << 0.0;
        QTest::newRow("no document, narrow") << false << 300.0 << 1.0 << false << 0.0;
    }

    void byWidth()
    {
        QFETCH(bool, shows);
        QFETCH(qreal, width);
        QFETCH(qreal, factor);
        QFETCH(bool, sideBySide);
        QFETCH(qreal, paymentWidth);
        const auto place = MovementDocumentArrangement::make(shows, width, factor);
        QCOMPARE(place.sideBySide, sideBySide);
        // Narrow holds only when a document is shown but does not fit beside the payment pane.
        QCOMPARE(place.narrow, shows && !sideBySide);
        QCOMPARE(place.paymentPaneWidth, paymentWidth);
    }

    void visiblePanes_data()
    {
        QTest::addColumn<bool>("shows");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("focused");
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("document");
        // Without a document the payment pane shows even when the document pane is focused. Side
        // by side shows both panes. Narrow shows only the focused pane.
        QTest::newRow("payment only") << false << 500.0 << 1 << true << false;
        QTest::newRow("side by side") << true << 900.0 << 0 << true << true;
        QTest::newRow("narrow, payment") << true << 500.0 << 0 << true << false;
        QTest::newRow("narrow, document") << true << 500.0 << 1 << false << true;
    }

    void visiblePanes()
    {
        QFETCH(bool, shows);
        QFETCH(qreal, width);
        QFETCH(int, focused);
        QFETCH(bool, payment);
        QFETCH(bool, document);
        // A focused value of 1 stands for the document pane and 0 for the payment pane.
        const auto pane = focused ? MovementDocumentPane::document : MovementDocumentPane::payment;
        const auto place = MovementDocumentArrangement::make(shows, width, 1.0);
        QCOMPARE(place.showsPayment(pane), payment);
        QCOMPARE(place.showsDocument(pane), document);
    }
};

QTEST_APPLESS_MAIN(MovementDocumentArrangementTest)
#include "tst_movement_document_arrangement.moc"
