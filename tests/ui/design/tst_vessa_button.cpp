// Buttons and rows: looks, wrapping, focus ring and pressed rows.
#include "design_widgets_fixture.h"

#include <functional>

using namespace zorvik;
using namespace zorvik::designtest;
using A = VessaResolvedAppearance;

// Each test starts from m_fixture.reset() in init, so text size, appearance and other shared
// settings are back to their start values.
class VessaButtonTest : public QObject {
    Q_OBJECT

    DesignWidgetsFixture m_fixture;

private Q_SLOTS:
    void init() { m_fixture.reset(); }

    void longButtonLabelWrapsAndGrows()
    {
        VessaSecondaryButton button(QStringLiteral("Velmi dlouhý popisek, který se na úzké tlačítko nevejde na jeden řádek"));
        // At 2000 px the label fits on one line, so the height is the standard button height of
        // 36.
        const int oneLine = button.heightForWidth(2000);
        QCOMPARE(oneLine, 36);
        // At 150 px the label wraps onto more lines, and the button must grow by more than 10 px.
        QVERIFY(button.heightForWidth(150) > oneLine + 10);
    }

    // A button measured once measures again after whatever changes its label's size.
    void measuresFollowTheLabel_data()
    {
        // Each row is a change applied to a button that has already been measured; the measures
        // must then match those of a button never measured before.
        QTest::addColumn<std::function<void(VessaButton &)>>("change");
        const QString longText = QStringLiteral("Velmi dlouhý popisek, který se na úzké tlačítko nevejde na jeden řádek");
        QTest::newRow("longer text") << std::function<void(VessaButton &)>([longText](VessaButton &b) { b.setText(longText); });
        QTest::newRow("shorter text") << std::function<void(VessaButton &)>([](VessaButton &b) { b.setText(QStringLiteral("OK")); });
        QTest::newRow("no text") << std::function<void(VessaButton &)>([](VessaButton &b) { b.setText(QString()); });
        QTest::newRow("symbol") << std::function<void(VessaButton &)>(
            [](VessaButton &b) { b.setSymbol(QStringLiteral("arrow.clockwise")); });
        QTest::newRow("larger text size") << std::function<void(VessaButton &)>(
            [](VessaButton &) { VessaTextPreferences::shared().setSize(VessaTextSize::Largest); });
    }

    void measuresFollowTheLabel()
    {
        QFETCH(std::function<void(VessaButton &)>, change);
        VessaSecondaryButton measured(QStringLiteral("Načíst další pohyby z banky"));
        // Measuring at several widths and taking the size hint first fills whatever the button
        // keeps from earlier measures before the change is applied.
        for (int width : {2000, 150, 90})
            measured.heightForWidth(width);
        measured.sizeHint();
        change(measured);

        // The fresh button copies the changed text and symbol; for the text-size row it also sees
        // the shared Largest size, so only stale measures on the first button can differ.
        VessaSecondaryButton fresh(measured.text());
        fresh.setSymbol(measured.symbol());
        QCOMPARE(measured.sizeHint(), fresh.sizeHint());
        QCOMPARE(measured.minimumSizeHint(), fresh.minimumSizeHint());
        for (int width : {2000, 150, 90})
            QCOMPARE(measured.heightForWidth(width), fresh.heightForWidth(width));
    }

    void buttonLooks_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("label");
        QTest::addColumn<QColor>("border");
        const QColor clear = Qt::transparent;
        // Enabled primary buttons have a filled label and no outline, secondary ones a white fill
        // and a grey outline; disabled buttons look the same whatever their kind or role.
        QTest::newRow("primary") << true << false << true << QColor(0x6544B5) << QColor(Qt::white) << clear;
        QTest::newRow("secondary") << false << false << true << QColor(0xFFFFFF) << QColor(0x6544B5) << QColor(0xDCE1ED);
        QTest::newRow("primary destructive") << true << true << true << QColor(0xB3344A) << QColor(Qt::white) << clear;
        QTest::newRow("secondary destructive")
            << false << true << true << VessaTheme::color(VessaTheme::Token::ExpenseSoft, A::Light) << QColor(0xB3344A)
            << QColor(0xDCE1ED);
        QTest::newRow("primary disabled") << true << false << false << QColor(0xEDF0F7) << QColor(0x5C6475) << QColor(0xDCE1ED);
        QTest::newRow("secondary disabled") << false << true << false << QColor(0xEDF0F7) << QColor(0x5C6475) << QColor(0xDCE1ED);
    }

    void buttonLooks()
    {
        QFETCH(bool, primary);
        QFETCH(bool, destructive);
        QFETCH(bool, enabled);
        QFETCH(QColor, fill);
        QFETCH(QColor, label);
        QFETCH(QColor, border);
        VessaButton button(QStringLiteral("Uložit"), primary ? VessaButton::Kind::Primary : VessaButton::Kind::Secondary);
        button.setRole(destructive ? VessaButtonRole::Destructive : VessaButtonRole::None);
        button.setEnabled(enabled);
        QCOMPARE(button.fill(), fill);
        QCOMPARE(button.foreground(), label);
        QCOMPARE(button.border(), border);
        // The outline is 1 px in every row, because none of these buttons has focus.
        QCOMPARE(button.borderWidth(), 1.0);
        // When pressed, an enabled button gets a wash of 0.10 and a disabled one none.
        button.setDown(true);
        QCOMPARE(button.washOpacity(), enabled ? 0.10 : 0.0);
    }

    void disabledPrimaryButtonIsPaintedInset()
    {
        VessaPrimaryButton button(QStringLiteral("Načíst historii"));
        button.setEnabled(false);
        button.setDown(true);
        button.resize(160, 36);
        // Grabbing renders the button at its set size without showing it.
        const QImage image = button.grab().toImage();
        // Fill: inset, no wash although pressed.
        QVERIFY(sameRgb(image.pixelColor(6, 18), QColor(0xEDF0F7)));
        // The 1-pixel outline in the border colour.
        QVERIFY(sameRgb(image.pixelColor(80, 0), QColor(0xDCE1ED)));
    }

    void focusShowsTheBrandOutlineAndRing()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        auto *other = new QLineEdit(&window);
        auto *button = new VessaPrimaryButton(QStringLiteral("OK"), &window);
        layout->addWidget(other);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Without focus the primary button has no outline at all.
        QCOMPARE(button->border(), QColor(Qt::transparent));
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        QCOMPARE(button->border(), QColor(0x6544B5));
        // Tab focus turns the outline into a 2 px brand stroke.
        QCOMPARE(button->borderWidth(), 2.0);
        auto *ring = window.findChild<VessaFocusRing *>();
        QVERIFY(ring);
        QVERIFY(ring->isVisible());
        // The ring extends 3 px beyond the button on every side.
        QCOMPARE(ring->geometry(), button->geometry().adjusted(-3, -3, 3, 3));
        other->setFocus(Qt::TabFocusReason);
        // Moving focus away hides the ring.
        QVERIFY(!ring->isVisible());
    }

    // A button flush with its parent's edge: the ring must still show all round, and keep
    // to the button when the widgets around it move.

    void focusRingReachesPastTheParent_data()
    {
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("in a card") << false;
        QTest::newRow("in a scrolled page") << true;
    }

    void focusRingReachesPastTheParent()
    {
        QFETCH(bool, scrolled);
        QWidget window;
        auto *windowLayout = new QVBoxLayout(&window);
        // With no window margins the page, or the scroll area holding it, reaches the window's
        // edges.
        windowLayout->setContentsMargins(0, 0, 0, 0);
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(24, 24, 24, 24);
        auto *above = new QLabel(QStringLiteral("Nad kartou"));
        pageLayout->addWidget(above);
        auto *body = new QWidget;
        auto *bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        bodyLayout->addWidget(new QLineEdit);
        auto *button = new VessaPrimaryButton(QStringLiteral("Pokračovat"));
        // The body has no margins and the button is left-aligned, so the button sits against the
        // body's left edge, and the ring must reach 3 px past the body.
        bodyLayout->addWidget(button, 0, Qt::AlignLeft);
        pageLayout->addWidget(vessaCard(body));
        pageLayout->addStretch(1);
        // In the scrolled row the page sits inside a scroll area's viewport, one more parent that
        // could cut the ring off.
        if (scrolled) {
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setWidget(page);
            windowLayout->addWidget(scroll);
        } else {
            windowLayout->addWidget(page);
        }
        window.resize(360, 260);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();

        auto *ring = window.findChild<VessaFocusRing *>();
        QVERIFY(ring && ring->isVisible());
        const auto expectRingAround = [&] {
            // Both rectangles are compared through windowRect, so ring and button are measured in
            // the same frame whatever their parents are.
            const QRect around = windowRect(button).adjusted(-3, -3, 3, 3);
            if (windowRect(ring) != around)
                return false;
            // Nothing of it is cut away, and the left stroke shows beside the button.
            if (ring->visibleRegion() != QRegion(ring->rect()))
                return false;
            const QImage image = window.grab().toImage();
            // The pixel 1 px inside the ring's left edge lies beside the button, where only the
            // ring's brand stroke can be.
            return sameRgb(image.pixelColor(around.left() + 1, around.center().y()), VessaTheme::brand());
        };
        QVERIFY(expectRingAround());
        // A taller label above pushes the card and its button down, and the ring must follow.
        above->setMinimumHeight(60);
        QApplication::processEvents();
        // A second pass handles anything the relayout posted before the ring is checked again.
        QApplication::processEvents();
        QVERIFY(expectRingAround());
    }

    void rowKeepsHoverWhilePressedOutside()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *row = new VessaRowButton;
        // A height of 26 puts y = 13 at the row's middle; y = 70 lies below it, over the label.
        row->setFixedHeight(26);
        layout->addWidget(row);
        layout->addWidget(new QLabel(QStringLiteral("pod")));
        window.resize(200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint inside(20, 13);
        const QPoint outside(20, 70);

        // Press inside, then drag out: the row is no longer down but still shows hover.
        QTest::mousePress(row, Qt::LeftButton, {}, inside);
        QTest::mouseMove(row, outside);
        QVERIFY(!row->isDown());
        QVERIFY(row->showsHover());
        const QImage pressed = row->grab().toImage();
        // The row's middle differs from the window background, so the hover is really painted.
        QVERIFY(!sameRgb(pressed.pixelColor(row->width() / 2, 13), window.palette().color(QPalette::Window)));

        QTest::mouseRelease(row, Qt::LeftButton, {}, outside);
        // Releasing outside ends the hover.
        QVERIFY(!row->showsHover());
    }
};

QTEST_MAIN(VessaButtonTest)
#include "tst_vessa_button.moc"
