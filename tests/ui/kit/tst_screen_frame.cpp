/*
 * Tests ScreenFrame, the frame a dashboard section screen is built in: the heading's title and
 * subtitle, accessories beside the title with content stacked below, wrapping accessories that
 * drop under the heading only when the row is too narrow, a scroll area that exists only for a
 * scrolling column, a readable width that follows the text size, and screenshots in every look.
 * Each test builds its own frame on the stack. Tests that change the look rely on cleanup to put
 * it back before the next test runs.
 */
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/kit/screen_frame.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;

class ScreenFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, so a look applied by readableWidthGrowsWithTheTextSize or
    // screenshots cannot change the measurements of later tests.
    void cleanup() { test::resetLook(); }

    void headingIsAnnouncedAsAHeadingWithTheSectionTitle()
    {
        // The optional second argument becomes the heading's subtitle, while the title text comes
        // from dashboardSectionTitle for the section.
        ScreenFrame frame(DashboardSection::Currencies, QStringLiteral("Kurzy ČNB"));
        QLabel *title = frame.heading()->titleLabel();
        QCOMPARE(title->text(), dashboardSectionTitle(DashboardSection::Currencies));
        // Screen readers see the interface's role, so the label must report Heading rather than a
        // plain text role.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(title);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Heading);
        QCOMPARE(frame.heading()->subtitleLabel()->text(), QStringLiteral("Kurzy ČNB"));
    }

    void accessoriesShareTheHeadingRowAndContentKeepsItsOrder()
    {
        ScreenFrame frame(DashboardSection::Budgets);
        auto *button = new VessaPrimaryButton(QStringLiteral("Přidat"));
        frame.addAccessory(button);
        auto *first = new QLabel(QStringLiteral("první"));
        auto *second = new QLabel(QStringLiteral("druhý"));
        frame.addContent(first);
        frame.addContent(second);
        // A fixed size and waiting for exposure let the layout run first, so mapTo gives real
        // positions.
        frame.resize(900, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QRect heading = frame.heading()->geometry();
        const QPoint buttonCentre = button->mapTo(&frame, button->rect().center());
        // Together with the next check, this places the button's centre between the heading's top
        // and bottom edges in frame coordinates, that is, within the heading row.
        QVERIFY(buttonCentre.y() >= frame.heading()->mapTo(&frame, QPoint(0, 0)).y());
        QVERIFY(buttonCentre.y() <= frame.heading()->mapTo(&frame, QPoint(0, heading.height())).y());
        QVERIFY(buttonCentre.x() > frame.heading()->titleLabel()->mapTo(&frame, QPoint(0, 0)).x());
        QVERIFY(first->mapTo(&frame, QPoint(0, 0)).y() < second->mapTo(&frame, QPoint(0, 0)).y());
        // Content begins below the accessory row, and its first item comes before the second in
        // the order it was added.
        QVERIFY(first->mapTo(&frame, QPoint(0, 0)).y() > buttonCentre.y());
    }

    void wrappingAccessoriesMoveUnderTheHeadingOnlyWhenTheyDoNotFit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("below");
        QTest::newRow("wide") << 1200 << false;
        // At 520 the four buttons and the long subtitle cannot share one row, so the controls must
        // drop under the heading; at 1200 they must stay beside the title.
        QTest::newRow("narrow") << 520 << true;
    }

    void wrappingAccessoriesMoveUnderTheHeadingOnlyWhenTheyDoNotFit()
    {
        QFETCH(int, width);
        QFETCH(bool, below);
        ScreenFrame frame(DashboardSection::Transactions, QStringLiteral("Místní historie · 123456789/0100"),
                          ScreenFrame::Column::fixed);
        frame.wrapAccessoriesUnderHeading();
        auto *controls = new QWidget;
        auto *row = new QHBoxLayout(controls);
        for (const QString &title : {QStringLiteral("Hromadné akce"), QStringLiteral("Protistrana"),
                                     QStringLiteral("Detail"), QStringLiteral("Sloupce")})
            row->addWidget(new VessaButton(title));
        frame.addAccessory(controls);
        frame.resize(width, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The heading's bottom edge in frame coordinates; controls whose top is at or below it
        // count as moved under the heading.
        const int headingBottom = frame.heading()->mapTo(&frame, QPoint(0, frame.heading()->height())).y();
        const QRect placed(controls->mapTo(&frame, QPoint(0, 0)), controls->size());
        QCOMPARE(placed.top() >= headingBottom, below);
        // Whole either way: the title is never squeezed under the controls.
        QVERIFY(placed.right() <= frame.width() - ScreenFrame::margin);
        // Whether or not the controls wrap, the heading must never be narrower than its minimum
        // size hint.
        QVERIFY(frame.heading()->width() >= frame.heading()->minimumSizeHint().width());
        if (!below)
            QVERIFY(placed.left() > frame.heading()->titleLabel()->mapTo(&frame, QPoint(0, 0)).x());
    }

    void columnScrollsUnlessFixed_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("scrolling") << false;
        QTest::newRow("fixed") << true;
    }

    void columnScrollsUnlessFixed()
    {
        QFETCH(bool, fixed);
        ScreenFrame frame(DashboardSection::Settings, std::nullopt,
                          fixed ? ScreenFrame::Column::fixed : ScreenFrame::Column::scrolling);
        // A fixed column has no scroll area and returns null; a scrolling one wraps contentArea as
        // the scroll area's widget.
        QCOMPARE(frame.scrollArea() == nullptr, fixed);
        if (!fixed)
            QCOMPARE(frame.scrollArea()->widget(), frame.contentArea());
    }

    void readableWidthGrowsWithTheTextSize()
    {
        ScreenFrame frame(DashboardSection::Categories);
        const int standard = frame.contentArea()->maximumWidth();
        // At the standard text size the cap is the readable width plus one margin on each side.
        QCOMPARE(standard, ScreenFrame::readableWidth + 2 * ScreenFrame::margin);
        // The look changes on the frame that already exists, so the frame has to follow look
        // changes while it lives.
        test::applyLook({QStringLiteral("largest"), VessaAppearance::Light, VessaTextSize::Largest, false});
        QVERIFY(frame.contentArea()->maximumWidth() > standard);
    }

    void screenshots()
    {
        ScreenFrame frame(DashboardSection::Currencies, QStringLiteral("Kurzy ČNB a orientační přepočty"));
        frame.addAccessory(new VessaSecondaryButton(QStringLiteral("Obnovit kurzy")));
        frame.setStatusLine(new QLabel(QStringLiteral("Stav: aktuální")));
        frame.addContent(new QLabel(QStringLiteral("Obsah obrazovky")));
        frame.resize(800, 400);
        // The lambda runs once for each look, given that look's name; the background is filled
        // each time so the image shows the theme's colour for that look.
        test::inEveryLook([&](const QString &look) {
            test::fillBackground(&frame, VessaTheme::background());
            test::saveScreenshot(&frame, QStringLiteral("screen-frame-") + look);
        });
    }
};

QTEST_MAIN(ScreenFrameTest)
#include "tst_screen_frame.moc"
