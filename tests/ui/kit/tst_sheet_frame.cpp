/*
 * Tests SheetFrame, a window-modal sheet shown over a parent window. The tests cover its heading
 * title, closing by Escape or cancel, Enter confirming only when asked and enabled, a busy state
 * that blocks every way out, the note beside the buttons, and width that follows the text size.
 * They also cover scrolling for long content, staying on screen after growing, growing when a
 * hidden line appears, and the privacy cover. Each test builds its own ShownSheet fixture. cleanup
 * resets the look that some tests change.
 */
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/kit/sheet_frame.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

// A sheet with cancel and confirm, shown and ready for keys.
struct ShownSheet {
    // The parent is shown first and owns the sheet, so the sheet has a window to be modal to.
    QWidget window;
    // Closing may delete the sheet; the QPointer then becomes null, which the closing tests accept
    // as well as a hidden sheet.
    QPointer<SheetFrame> sheet;
    // Kept so tests can disable the confirm button or spy on its clicks.
    VessaButton *confirm;

    ShownSheet()
    {
        window.resize(900, 700);
        window.show();
        sheet = new SheetFrame(QStringLiteral("Upravit rozpočet"), &window);
        sheet->column()->addWidget(new QLabel(QStringLiteral("Obsah")));
        confirm = new VessaPrimaryButton(QStringLiteral("Uložit"));
        // Cancel comes first and confirm second; tests reach the cancel button later through
        // cancelButton().
        sheet->setButtons(new VessaSecondaryButton(QStringLiteral("Zrušit")), confirm);
        sheet->show();
    }
    // The sheet is deleted before the window member is destroyed; if the sheet is already gone,
    // the null QPointer makes the delete do nothing.
    ~ShownSheet() { delete sheet; }
};

} // namespace

class SheetFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { test::resetLook(); }

    void titleIsAHeadingAndTheSheetIsWindowModal()
    {
        ShownSheet shown;
        QCOMPARE(shown.sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(shown.sheet->titleLabel()->text(), QStringLiteral("Upravit rozpočet"));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(shown.sheet->titleLabel());
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Heading);
    }

    void escapeAndCancelCloseTheSheet_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("cancel") << false;
    }

    void escapeAndCancelCloseTheSheet()
    {
        QFETCH(bool, escape);
        ShownSheet shown;
        // The spy uses QDialog::rejected, so both Escape and the cancel click must go through the
        // dialog's reject path.
        QSignalSpy rejected(shown.sheet.data(), &QDialog::rejected);
        if (escape)
            QTest::keyClick(shown.sheet, Qt::Key_Escape);
        else
            shown.sheet->cancelButton()->click();
        QCOMPARE(rejected.count(), 1);
        // Either outcome counts: the sheet was deleted on closing, or it is merely hidden.
        QVERIFY(!shown.sheet || !shown.sheet->isVisible());
    }

    void enterConfirmsOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("confirmsOnEnter");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::newRow("no default button") << false << true << 0;
        QTest::newRow("confirms") << true << true << 1;
        // Enter clicks confirm only when confirmsOnEnter is on and the button is enabled: one
        // click in the middle row, none in the other two.
        QTest::newRow("disabled confirm") << true << false << 0;
    }

    void enterConfirmsOnlyWhenAsked()
    {
        QFETCH(bool, confirmsOnEnter);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        ShownSheet shown;
        shown.sheet->setConfirmsOnEnter(confirmsOnEnter);
        shown.confirm->setEnabled(enabled);
        QSignalSpy clicked(shown.confirm, &QAbstractButton::clicked);
        QTest::keyClick(shown.sheet, Qt::Key_Return);
        QCOMPARE(clicked.count(), clicks);
        // In every row the sheet must still be visible after Return.
        QVERIFY(shown.sheet->isVisible());
    }

    void busySheetRefusesEveryWayOut()
    {
        ShownSheet shown;
        // While busy, cancel is disabled, and Escape, reject() and close() are each tried in turn;
        // close() returning false means the close was refused.
        shown.sheet->setBusy(true);
        QVERIFY(!shown.sheet->cancelButton()->isEnabled());
        QTest::keyClick(shown.sheet, Qt::Key_Escape);
        shown.sheet->reject();
        QVERIFY(!shown.sheet->close());
        // The QPointer is still set, so the sheet was not deleted either.
        QVERIFY(shown.sheet);
        QVERIFY(shown.sheet->isVisible());
        // Clearing busy makes Escape work again, so the busy state can be lifted.
        shown.sheet->setBusy(false);
        QTest::keyClick(shown.sheet, Qt::Key_Escape);
        QVERIFY(!shown.sheet || !shown.sheet->isVisible());
    }

    void buttonRowNoteTakesTheRowUpToTheButtons()
    {
        ShownSheet shown;
        // The fixed 600-pixel width leaves the note only the row's room left of the buttons.
        shown.sheet->keepFixedSize(600, 300);
        auto *note = new QLabel(QStringLiteral("↑ ↓ výběr · Return provést · Esc zavřít"));
        note->setWordWrap(true);
        shown.sheet->setButtonRowNote(note);
        QVERIFY(QTest::qWaitForWindowExposed(shown.sheet));
        // The note becomes visible only after queued events, so the check retries.
        QTRY_COMPARE(note->isVisible(), true);
        QApplication::processEvents();
        // The note's right edge, compared below with the cancel button's left edge.
        const int noteEnd = note->mapTo(shown.sheet, QPoint(note->width(), 0)).x();
        const int cancelStart = shown.sheet->cancelButton()->mapTo(shown.sheet, QPoint(0, 0)).x();
        // Only the row's spacing between them: a short hint stays on one line.
        QCOMPARE(cancelStart - noteEnd, shown.sheet->buttonRow()->spacing());
        // A height for its width below two line spacings means the hint fits on one line.
        QVERIFY(note->heightForWidth(note->width()) < 2 * note->fontMetrics().lineSpacing());
    }

    void widthGrowsWithTheTextSize()
    {
        ShownSheet shown;
        shown.sheet->keepSize(400);
        QApplication::processEvents();
        const int standard = shown.sheet->width();
        // keepSize(400) gives at least 400 pixels at the standard text size.
        QVERIFY(standard >= 400);
        test::applyLook({QStringLiteral("largest"), VessaAppearance::Light, VessaTextSize::Largest, false});
        // The width follows the look change only after events are processed, so the check retries
        // until it does.
        QTRY_VERIFY(shown.sheet->width() > standard);
    }

    void longContentScrollsInsteadOfOutgrowingTheScreen()
    {
        ShownSheet shown;
        shown.sheet->keepSize(400);
        // Two hundred labels are taller than any screen, so the sheet must reach its height limit
        // and scroll.
        for (int line = 0; line < 200; ++line)
            shown.sheet->column()->addWidget(new QLabel(QStringLiteral("Řádek %1").arg(line)));
        // The column scrolls once the sheet has reached what the screen leaves for it.
        QScrollArea *scroll = shown.sheet->scrollArea();
        // Content taller than the viewport means the column scrolls instead of the sheet growing
        // further.
        QTRY_VERIFY(scroll->widget()->height() > scroll->viewport()->height());
        QVERIFY(shown.sheet->height() <= shown.sheet->screen()->availableGeometry().height());
    }

    // A sheet that widens or lengthens near the screen's edge moves back onto the screen.
    void aSheetThatGrowsWhileShownStaysOnItsScreen_data()
    {
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<QSize>("grown");
        QTest::newRow("wider at the right edge") << QPoint(1, 0) << QSize(720, 300);
        QTest::newRow("taller at the bottom edge") << QPoint(0, 1) << QSize(400, 560);
        QTest::newRow("both at the bottom right") << QPoint(1, 1) << QSize(720, 560);
        // Far larger than any screen in both directions, so the test takes the top-left-corner
        // branch below.
        QTest::newRow("larger than the screen") << QPoint(1, 1) << QSize(4000, 3000);
    }
    void aSheetThatGrowsWhileShownStaysOnItsScreen()
    {
        QFETCH(QPoint, corner);
        QFETCH(QSize, grown);
        ShownSheet shown;
        shown.sheet->keepFixedSize(400, 300);
        QApplication::processEvents();
        const QRect area = shown.sheet->screen()->availableGeometry();
        // Just inside the edge the test grows it against.
        const QPoint at(corner.x() ? area.right() + 1 - shown.sheet->frameGeometry().width() : area.left() + 40,
                        corner.y() ? area.bottom() + 1 - shown.sheet->frameGeometry().height() : area.top() + 40);
        shown.sheet->move(at);
        QTRY_COMPARE(shown.sheet->frameGeometry().topLeft(), at);
        shown.sheet->keepFixedSize(grown.width(), grown.height());
        // A size that fits must end up wholly inside the free area; otherwise only the top left
        // corner is pinned.
        if (grown.width() <= area.width() && grown.height() <= area.height()) {
            QTRY_VERIFY2(area.contains(shown.sheet->frameGeometry()),
                         qPrintable(QStringLiteral("%1,%2").arg(shown.sheet->x()).arg(shown.sheet->y())));
        } else {
            // Too large for any place: its top left corner, with the title, stays in view.
            QTRY_COMPARE(shown.sheet->frameGeometry().topLeft(), area.topLeft());
        }
    }

    void sheetGrowsWhenALineAppears()
    {
        ShownSheet shown;
        shown.sheet->keepSize(400);
        auto *error = new QLabel(QStringLiteral("Tenhle účet už v seznamu převodů máš."));
        error->hide();
        // Added hidden, so the extra line appears later through show() alone.
        shown.sheet->column()->addWidget(error);
        QApplication::processEvents();
        const int before = shown.sheet->height();
        error->show();
        QApplication::processEvents();
        // On failure the message prints the height before the line appeared.
        QVERIFY2(shown.sheet->height() > before, qPrintable(QString::number(before)));
    }

    void coverHidesTheWholeSheetInPrivacyMode()
    {
        ShownSheet shown;
        // The cover for privacy mode, which is not masking in the standard look.
        VessaSensitive *cover = shown.sheet->coverWhenPrivate();
        QVERIFY(!cover->isMasking());
        // The "private" look has its last flag set, and the cover must start masking without being
        // asked again.
        test::applyLook({QStringLiteral("private"), VessaAppearance::Light, VessaTextSize::Standard, true});
        QVERIFY(cover->isMasking());
        // The mask over the whole sheet can be dismissed.
        QVERIFY(cover->canDismiss());
    }

    void screenshots()
    {
        ShownSheet shown;
        shown.sheet->keepSize(420);
        shown.sheet->column()->addWidget(new QLabel(QStringLiteral("Limit se počítá z výdajů v dané měně.")));
        test::inEveryLook([&](const QString &look) {
            // Lets the sheet lay out again in the new look before each screenshot is taken.
            QApplication::processEvents();
            test::saveScreenshot(shown.sheet, QStringLiteral("sheet-frame-") + look);
        });
    }
};

QTEST_MAIN(SheetFrameTest)
#include "tst_sheet_frame.moc"
