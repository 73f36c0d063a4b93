/*
 * Qt Test suite for the design widgets: how the appearance is resolved and repainted live,
 * text-size steps, button colours and focus rings, the privacy cover over sensitive widgets,
 * cards, and the donut ring. initTestCase attaches one in-memory settings store to the three
 * shared preference objects, and init resets them before every test function and data row, so each
 * test starts from Standard text, privacy off, System appearance and the Light theme. Most tests
 * build a window, wait until it is exposed or active, change a preference, pump events, and then
 * compare window geometry, grabbed pixels or accessibility state. The helpers in the anonymous
 * namespace sample pixels and compare colours with a tolerance of one per channel.
 */
#include "platform/memory_settings_store.h"
#include "ui/design/demo_badge.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/privacy_toggle.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_focus_ring.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace zorvik;
using A = VessaResolvedAppearance;

// These registrations let QTest::addColumn and QFETCH carry the enums, the resolved appearance and
// segment lists as values in data rows; without them those columns do not compile.
Q_DECLARE_METATYPE(zorvik::VessaAppearance)
Q_DECLARE_METATYPE(zorvik::VessaResolvedAppearance)
Q_DECLARE_METATYPE(zorvik::VessaTextSize)
Q_DECLARE_METATYPE(QList<zorvik::VessaDonutSegment>)

namespace {
// Renders the widget with grab() and reads the pixel at the integer centre of the image, for
// example (100, 60) for a 200×120 card. The image size follows the widget's current size.
QColor centrePixel(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Where a widget lies in its window.
QRect windowRect(const QWidget *widget)
{
    // Maps the widget's origin to top-level coordinates, so rectangles of widgets with different
    // parents, such as a cover and the value it hides, can be compared directly.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Alpha is ignored and each channel may differ by one, which absorbs rounding from blending and
// scaling. For example (255, 254, 255) matches 0xFFFFFF, but (253, 255, 255) does not.
bool sameRgb(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1;
}
} // namespace

// m_store lives as long as the test object, so it outlives every test function that writes
// preferences through it.
class TestVessaWidgets : public QObject {
    Q_OBJECT

    MemorySettingsStore m_store;

private Q_SLOTS:
    void initTestCase()
    {
        // This runs once, before any test changes a preference, so every later setSize, setEnabled
        // and setAppearance reads and writes through m_store.
        VessaTextPreferences::shared().attachStore(&m_store);
        PrivacyPreferences::shared().attachStore(&m_store);
        VessaAppearancePreferences::shared().attachStore(&m_store);
    }

    void init()
    {
        // init runs before every test function and before every data row, so a row that switches
        // on privacy or Largest text cannot leak into the next one.
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        PrivacyPreferences::shared().setEnabled(false);
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::System);
        // The theme is set directly as well, so tests that build no VessaAppearanceRoot still see
        // Light colours.
        VessaTheme::setCurrent(A::Light);
    }

    void resolve_data()
    {
        // The rows check precedence. An explicit Light or Dark overrides the desktop's dark flag,
        // and the contrast flag upgrades whichever base was chosen to its high-contrast variant.
        QTest::addColumn<VessaAppearance>("choice");
        QTest::addColumn<bool>("desktopDark");
        QTest::addColumn<bool>("contrast");
        QTest::addColumn<A>("expected");
        QTest::newRow("system follows light") << VessaAppearance::System << false << false << A::Light;
        QTest::newRow("system follows dark") << VessaAppearance::System << true << false << A::Dark;
        QTest::newRow("forced dark on light desktop") << VessaAppearance::Dark << false << false << A::Dark;
        QTest::newRow("forced light on dark desktop") << VessaAppearance::Light << true << false << A::Light;
        QTest::newRow("contrast kept when forced dark") << VessaAppearance::Dark << false << true << A::HighContrastDark;
        QTest::newRow("contrast on light") << VessaAppearance::System << false << true << A::HighContrastLight;
    }

    void resolve()
    {
        QFETCH(VessaAppearance, choice);
        QFETCH(bool, desktopDark);
        QFETCH(bool, contrast);
        QFETCH(A, expected);
        // resolve is called statically, so this checks the mapping alone, with no root, desktop or
        // widget involved.
        QCOMPARE(VessaAppearanceRoot::resolve(choice, desktopDark, contrast), expected);
    }

    void liveAppearanceSwitchRepaints()
    {
        // The constructor flags are (dark, contrast), as the rows of resolve and the set(true,
        // false) call below show.
        FixedDesktopAppearance desktop(false, false);
        VessaAppearanceRoot root(&desktop);
        // The application palette is captured before anything is forced, so the test can later
        // check that returning to System restores it exactly.
        const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
        VessaCard card;
        card.resize(200, 120);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // On a light desktop the card's surface is expected to be plain white at its centre.
        QVERIFY(sameRgb(centrePixel(&card), QColor(0xFFFFFF)));

        // Forcing dark on a light desktop: every window turns dark, on our own palette.
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::Dark);
        // No events are pumped after setAppearance, so the root must resolve and apply the new
        // palette within that call.
        QCOMPARE(root.resolvedAppearance(), A::Dark);
        QVERIFY(root.usesOwnPalette());
        QVERIFY(sameRgb(centrePixel(&card), QColor(0x212737)));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x141823));

        // Back to the desktop's choice, then the desktop itself goes dark.
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::System);
        // Back on System with a light desktop, the root drops its own palette, and the application
        // palette must equal the one captured at the start.
        QVERIFY(sameRgb(centrePixel(&card), QColor(0xFFFFFF)));
        QVERIFY(!root.usesOwnPalette());
        QCOMPARE(QApplication::palette().color(QPalette::Window), desktopWindow);
        desktop.set(true, false);
        // A change on the desktop side alone, with the preference still on System, is expected to
        // re-resolve and repaint the existing card.
        QCOMPARE(root.resolvedAppearance(), A::Dark);
        QVERIFY(sameRgb(centrePixel(&card), QColor(0x212737)));
        // The fake desktop is returned to light before it and the root go out of scope at the end
        // of the test.
        desktop.set(false, false);
    }

    void highContrastComesFromTheDesktop()
    {
        // The desktop reports light with high contrast. The expected brand colour differs from the
        // standard brand 0x6544B5 used in buttonLooks.
        FixedDesktopAppearance desktop(false, true);
        VessaAppearanceRoot root(&desktop);
        QCOMPARE(VessaTheme::current(), A::HighContrastLight);
        QCOMPARE(VessaTheme::brand(), QColor(0x4E2B9D));
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::Dark);
        // Forcing Dark keeps the desktop's contrast flag, so the high-contrast dark tokens apply.
        QCOMPARE(VessaTheme::current(), A::HighContrastDark);
        QCOMPARE(VessaTheme::destructiveFill(), QColor(0x8B1430));
    }

    void fontSizesFollowTheStep_data()
    {
        // Body and title sizes scale by 1.25 and 1.5: body 14 → 17.5 → 21, title 16 → 20 → 24. The
        // button height scales the same way: 36 → 45 → 54.
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<qreal>("body");
        QTest::addColumn<qreal>("title");
        QTest::addColumn<int>("buttonHeight");
        QTest::newRow("standard") << VessaTextSize::Standard << 14.0 << 16.0 << 36;
        QTest::newRow("larger") << VessaTextSize::Larger << 17.5 << 20.0 << 45;
        QTest::newRow("largest") << VessaTextSize::Largest << 21.0 << 24.0 << 54;
    }

    void fontSizesFollowTheStep()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(qreal, body);
        QFETCH(qreal, title);
        QFETCH(int, buttonHeight);
        FixedDesktopAppearance desktop;
        VessaAppearanceRoot root(&desktop);
        VessaPrimaryButton button(QStringLiteral("OK"));
        VessaCard card;
        card.setTitle(QStringLiteral("Výdaje"));
        // Applied live, to widgets that already exist.
        VessaTextPreferences::shared().setSize(size);
        // The application font itself follows the step, not only fonts of Vessa widgets.
        QCOMPARE(VessaTextPreferences::pixelSize(QApplication::font()), body);
        // The button already existed when the size changed, so its size hint must be recomputed
        // from the new font.
        QCOMPARE(button.sizeHint().height(), buttonHeight);
        QCOMPARE(VessaTextPreferences::pixelSize(card.titleLabel()->font()), title);
        // The title keeps its DemiBold weight at every step; only its size changes.
        QCOMPARE(card.titleLabel()->font().weight(), QFont::DemiBold);
    }

    void longButtonLabelWrapsAndGrows()
    {
        VessaSecondaryButton button(QStringLiteral("Velmi dlouhý popisek, který se na úzké tlačítko nevejde na jeden řádek"));
        // At 2000 pixels the label fits on one line, which gives the standard one-line height of
        // 36.
        const int oneLine = button.heightForWidth(2000);
        QCOMPARE(oneLine, 36);
        // At 150 pixels the label wraps onto at least two lines, so the height must exceed 46.
        // This only holds if the button reports height-for-width to layouts.
        QVERIFY(button.heightForWidth(150) > oneLine + 10);
    }

    void buttonLooks_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("label");
        QTest::addColumn<QColor>("border");
        // A primary button has a transparent border, yet buttonLooks still expects borderWidth()
        // to be 1.0 for it.
        const QColor clear = Qt::transparent;
        QTest::newRow("primary") << true << false << true << QColor(0x6544B5) << QColor(Qt::white) << clear;
        QTest::newRow("secondary") << false << false << true << QColor(0xFFFFFF) << QColor(0x6544B5) << QColor(0xDCE1ED);
        QTest::newRow("primary destructive") << true << true << true << QColor(0xB3344A) << QColor(Qt::white) << clear;
        // The soft destructive fill is taken from the theme token rather than written as a
        // literal.
        QTest::newRow("secondary destructive")
            << false << true << true << VessaTheme::color(VessaTheme::Token::ExpenseSoft, A::Light) << QColor(0xB3344A)
            << QColor(0xDCE1ED);
        // Both disabled rows expect the same inset fill, muted label and outline, whatever the
        // kind or role; the secondary disabled row is also destructive.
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
        // The role and enabled state are set before the colour getters are read, so those getters
        // must reflect later changes.
        button.setEnabled(enabled);
        QCOMPARE(button.fill(), fill);
        QCOMPARE(button.foreground(), label);
        QCOMPARE(button.border(), border);
        QCOMPARE(button.borderWidth(), 1.0);
        // Pressing adds a wash of 0.10 opacity only while the button is enabled; a disabled button
        // reports 0.0 even when down.
        button.setDown(true);
        QCOMPARE(button.washOpacity(), enabled ? 0.10 : 0.0);
    }

    void disabledPrimaryButtonIsPaintedInset()
    {
        VessaPrimaryButton button(QStringLiteral("Načíst historii"));
        button.setEnabled(false);
        button.setDown(true);
        button.resize(160, 36);
        // (6, 18) lies inside the left edge at mid height of the 160×36 button, and (80, 0) lies
        // on the top edge at mid width, where the outline is drawn.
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
        // The line edit gives focus somewhere to go, so the test can see the ring disappear when
        // focus leaves the button.
        auto *other = new QLineEdit(&window);
        auto *button = new VessaPrimaryButton(QStringLiteral("OK"), &window);
        layout->addWidget(other);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Before focus, a primary button has no visible border.
        QCOMPARE(button->border(), QColor(Qt::transparent));
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        QCOMPARE(button->border(), QColor(0x6544B5));
        // With focus, the border switches to the brand colour and thickens from 1 to 2 pixels.
        QCOMPARE(button->borderWidth(), 2.0);
        auto *ring = window.findChild<VessaFocusRing *>();
        QVERIFY(ring);
        QVERIFY(ring->isVisible());
        // The ring sits 3 pixels outside the button on every side; a 100×36 button at (20, 60)
        // gives a ring of 106×42 at (17, 57). Both rectangles are in the window's coordinates,
        // because here the button is a direct child of the window.
        QCOMPARE(ring->geometry(), button->geometry().adjusted(-3, -3, 3, 3));
        other->setFocus(Qt::TabFocusReason);
        QVERIFY(!ring->isVisible());
    }

    // A button flush with its parent's edge: the ring must still show all round, and keep
    // to the button when the widgets around it move.
    void focusRingReachesPastTheParent_data()
    {
        // "in a card" places the page straight in the window; "in a scrolled page" puts it inside
        // a resizable QScrollArea, which adds a viewport between the page and the window.
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("in a card") << false;
        QTest::newRow("in a scrolled page") << true;
    }

    void focusRingReachesPastTheParent()
    {
        QFETCH(bool, scrolled);
        QWidget window;
        auto *windowLayout = new QVBoxLayout(&window);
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
        // With zero body margins and left alignment, the button touches the left edge of its
        // parent, so the left part of a 3-pixel outset ring lies outside that parent.
        bodyLayout->addWidget(button, 0, Qt::AlignLeft);
        pageLayout->addWidget(vessaCard(body));
        pageLayout->addStretch(1);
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
        // Events are pumped so that any geometry the ring computes after the focus change has been
        // applied before it is measured.
        QApplication::processEvents();

        auto *ring = window.findChild<VessaFocusRing *>();
        QVERIFY(ring && ring->isVisible());
        const auto expectRingAround = [&] {
            // The ring is compared with the button in window coordinates, because it may be
            // parented higher in the hierarchy than the button.
            const QRect around = windowRect(button).adjusted(-3, -3, 3, 3);
            if (windowRect(ring) != around)
                return false;
            // Nothing of it is cut away, and the left stroke shows beside the button.
            if (ring->visibleRegion() != QRegion(ring->rect()))
                return false;
            // A column just inside the ring's left edge at its vertical centre must show brand
            // colour. That is the stroke lying outside the button's parent.
            const QImage image = window.grab().toImage();
            return sameRgb(image.pixelColor(around.left() + 1, around.center().y()), VessaTheme::brand());
        };
        QVERIFY(expectRingAround());
        // A taller label above moves the card down; the ring must follow the button there.
        above->setMinimumHeight(60);
        // Two passes let the layout update and any repositioning it triggers both run before the
        // check.
        QApplication::processEvents();
        QApplication::processEvents();
        QVERIFY(expectRingAround());
    }

    void maskHidesAndRestoresContent()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *amount = new QLabel(QStringLiteral("12 480,00 Kč"), &window);
        auto *below = new QLabel(QStringLiteral("pod"), &window);
        auto *alreadyDisabled = new QLabel(QStringLiteral("vypnuto"), &window);
        alreadyDisabled->setEnabled(false);
        layout->addWidget(amount);
        layout->addWidget(below);
        layout->addWidget(alreadyDisabled);
        // Each vessaSensitive call returns the cover created for that widget; the test keeps the
        // cover pointers to inspect them.
        VessaSensitive *cover = vessaSensitive(amount);
        VessaSensitive *otherCover = vessaSensitive(alreadyDisabled);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Geometry is taken while the mode is off, so the covered and restored states can be
        // compared with the plain layout.
        const QRect amountGeometry = windowRect(amount);
        const QRect belowGeometry = below->geometry();
        // With the mode off, the cover exists but is hidden.
        QVERIFY(!cover->isVisible());

        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();
        // When masked, the value is both hidden and disabled, so it can neither show nor take
        // input.
        QVERIFY(!amount->isVisible());
        QVERIFY(!amount->isEnabled());
        QVERIFY(cover->isVisible());
        // The cover takes exactly the value's rectangle, and the label below keeps its geometry,
        // so masking changes nothing in the layout.
        QCOMPARE(windowRect(cover), amountGeometry);
        QCOMPARE(below->geometry(), belowGeometry);
        // A cover without a close action lets mouse events pass and has no close button.
        QVERIFY(cover->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!cover->closeButton());
        // The bullets label is found by its object name "privacy-bullets" and carries its own
        // accessible name.
        auto *bullets = cover->findChild<QLabel *>(QStringLiteral("privacy-bullets"));
        QCOMPARE(bullets->text(), QStringLiteral("••••"));
        QCOMPARE(bullets->accessibleName(), QStringLiteral("Soukromé údaje jsou skryté"));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(amount);
        QVERIFY(accessible);
        // The hidden value must also be hidden from assistive tools, so its text cannot be read
        // out through accessibility.
        QVERIFY(accessible->state().invisible);
        // The cover paints the theme's inset colour over its area.
        QVERIFY(sameRgb(centrePixel(cover), VessaTheme::inset()));

        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        QVERIFY(amount->isVisible());
        QVERIFY(amount->isEnabled());
        QVERIFY(!cover->isVisible());
        // Turning the mode off puts the value back in its original rectangle.
        QCOMPARE(windowRect(amount), amountGeometry);
        QCOMPARE(below->geometry(), belowGeometry);
        QVERIFY(!QAccessible::queryAccessibleInterface(amount)->state().invisible);
        // What the screen had disabled stays disabled.
        QVERIFY(!alreadyDisabled->isEnabled());
        QVERIFY(!otherCover->isVisible());
    }

    // The screen keeps showing, enabling and hiding its widgets while the mode is on; none
    // of that may bring a masked value back.
    void maskHoldsAgainstTheScreen_data()
    {
        // hiddenFirst hides the field before the window is shown; privacyAtStart switches the mode
        // on before the cover is created. Each row ends by turning the mode on after the window is
        // active.
        QTest::addColumn<bool>("hiddenFirst");
        QTest::addColumn<bool>("privacyAtStart");
        QTest::newRow("value shown when loaded") << true << false;
        QTest::newRow("value shown when loaded, mode on from start") << true << true;
        QTest::newRow("visible value shown and enabled again") << false << false;
        QTest::newRow("visible value, mode on from start") << false << true;
    }

    void maskHoldsAgainstTheScreen()
    {
        QFETCH(bool, hiddenFirst);
        QFETCH(bool, privacyAtStart);
        PrivacyPreferences::shared().setEnabled(privacyAtStart);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Číslo účtu"), &window));
        auto *field = new QLineEdit(QStringLiteral("CZ65 0800 0000 1920 0014 5399"), &window);
        layout->addWidget(field);
        layout->addWidget(new QLineEdit(&window));
        VessaSensitive *cover = vessaSensitive(field);
        // A field hidden by its screen before showing should still be masked once the screen shows
        // it again.
        if (hiddenFirst)
            field->hide();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();

        // show(), setVisible(true) and setEnabled(true) each try to bring the masked field back;
        // after events are processed none of them may have taken effect.
        field->show();
        field->setVisible(true);
        field->setEnabled(true);
        QApplication::processEvents();
        QVERIFY(!field->isVisible());
        QVERIFY(!field->isEnabled());
        // The accessible state must also stay invisible after those calls.
        QVERIFY(QAccessible::queryAccessibleInterface(field)->state().invisible);
        QVERIFY(cover->isVisible());
        // The cover's rectangle is kept to check that the field takes the same place once
        // unmasked.
        const QRect covered = windowRect(cover);

        // Neither focus nor the clipboard reach the number.
        QApplication::clipboard()->setText(QStringLiteral("prázdné"));
        // The field is disabled, so setFocus is expected to leave it without focus.
        field->setFocus(Qt::TabFocusReason);
        QVERIFY(!field->hasFocus());
        // Ctrl+A and Ctrl+C go to the window. Because the field never has focus, the clipboard
        // must still hold the marker text set above.
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("prázdné"));

        // With the mode off the screen's own wish holds: shown and enabled.
        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        // The last show and setEnabled calls were made while the mode was on; they are applied
        // now, so even a field first hidden by the screen ends up visible and enabled.
        QVERIFY(field->isVisible());
        QVERIFY(field->isEnabled());
        QVERIFY(!cover->isVisible());
        // The field takes the rectangle its cover held, so masking moved nothing.
        QCOMPARE(windowRect(field), covered);
    }

    void turningOffKeepsWhatTheScreenChanged()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *pending = new QLabel(QStringLiteral("Čeká na zaúčtování: 1 200 Kč"), &window);
        auto *save = new VessaPrimaryButton(QStringLiteral("Uložit"), &window);
        layout->addWidget(pending);
        layout->addWidget(save);
        VessaSensitive *pendingCover = vessaSensitive(pending);
        // The button's cover is not kept; the test only checks the button's own state afterwards.
        vessaSensitive(save);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();

        // While the mode is on, the screen hides one value and disables the other. Both changes
        // must survive turning the mode off.
        pending->hide();
        save->setEnabled(false);
        QApplication::processEvents();
        // A value the screen removed takes its cover with it.
        QVERIFY(!pendingCover->isVisible());

        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        // The hidden value stays hidden, and the disabled button is shown again but stays
        // disabled.
        QVERIFY(!pending->isVisible());
        QVERIFY(save->isVisible());
        QVERIFY(!save->isEnabled());
    }

    // Measured on a real show: the cover must lie exactly where the value stands once the
    // mode is off again, whatever happened to the layout meanwhile.
    void coverLiesOverTheValue_data()
    {
        // privacyAtStart switches the mode on before the cover exists; change is empty, "layout"
        // (the rows above grow and the window resizes) or "value" (the label's text grows while
        // masked).
        QTest::addColumn<bool>("privacyAtStart");
        QTest::addColumn<QString>("change");
        QTest::newRow("mode on from start") << true << QString();
        QTest::newRow("mode on from start, layout grows") << true << QStringLiteral("layout");
        QTest::newRow("layout grows while masked") << false << QStringLiteral("layout");
        QTest::newRow("value grows while masked") << false << QStringLiteral("value");
    }

    void coverLiesOverTheValue()
    {
        QFETCH(bool, privacyAtStart);
        QFETCH(QString, change);
        PrivacyPreferences::shared().setEnabled(privacyAtStart);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *above = new QLabel(QStringLiteral("Zůstatek"), &window);
        layout->addWidget(above);
        auto *amount = new QLabel(QStringLiteral("0 Kč"), &window);
        // Left alignment gives the label its size hint as its width, so the final check that size
        // equals sizeHint is meaningful.
        layout->addWidget(amount, 0, Qt::AlignLeft);
        layout->addWidget(new QLabel(QStringLiteral("pod"), &window));
        layout->addStretch(1);
        VessaSensitive *cover = vessaSensitive(amount);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Each row ends with the mode on before the change, so the cover must track a layout or
        // value change made while the value is hidden.
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();

        if (change == QLatin1String("layout")) {
            above->setMinimumHeight(80);
            window.resize(500, 300);
        } else if (change == QLatin1String("value")) {
            // "0 Kč" becomes a much longer text, so the label's size hint grows while it is
            // hidden.
            amount->setText(QStringLiteral("84 213 480,00 Kč"));
        }
        // Two passes let the layout react to the change and the cover follow it before the cover's
        // rectangle is read.
        QApplication::processEvents();
        QApplication::processEvents();
        const QRect covered = windowRect(cover);

        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        // Once unmasked, the value stands exactly where the cover was, and at its own size hint.
        QCOMPARE(covered, windowRect(amount));
        QCOMPARE(amount->size(), amount->sizeHint());
    }

    // A masked value that changes size moves its neighbours exactly as an unmasked one
    // does, and as soon.
    void maskedValueResizesLikeAPlainOne_data()
    {
        // true steps the text size to Largest; false triples the label's text. Either way the
        // label becomes taller through word wrap.
        QTest::addColumn<bool>("textSize");
        QTest::newRow("text size step") << true;
        QTest::newRow("longer value") << false;
    }

    void maskedValueResizesLikeAPlainOne()
    {
        QFETCH(bool, textSize);
        // Page builds identical windows: the labels are created without a parent and are adopted
        // by the layout, and the window member owns them. The window is declared first, so it
        // exists before the labels are added to its layout.
        struct Page {
            QWidget window;
            QLabel *amount = new QLabel(QStringLiteral("12 480,00 Kč, z toho blokováno 1 200 Kč"));
            QLabel *below = new QLabel(QStringLiteral("pod"));
            explicit Page(bool masked)
            {
                auto *layout = new QVBoxLayout(&window);
                amount->setWordWrap(true);
                // The label's font is bound to the text-size preference, so a step change resizes
                // the already shown label.
                VessaTextPreferences::bindFont(amount, 26);
                layout->addWidget(amount);
                layout->addWidget(below);
                layout->addStretch(1);
                if (masked)
                    vessaSensitive(amount);
                window.resize(300, 400);
                window.show();
            }
        };
        // The mode is on before either page is built, so the masked page's value is covered from
        // its first show.
        PrivacyPreferences::shared().setEnabled(true);
        Page plain(false);
        Page masked(true);
        QVERIFY(QTest::qWaitForWindowExposed(&plain.window));
        QVERIFY(QTest::qWaitForWindowExposed(&masked.window));
        // With the cover in place, the label below sits where it does in the unmasked page.
        QCOMPARE(masked.below->geometry(), plain.below->geometry());

        if (textSize) {
            VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        } else {
            plain.amount->setText(plain.amount->text().repeated(3));
            masked.amount->setText(masked.amount->text().repeated(3));
        }
        const int start = plain.below->y();
        // The geometries must match after each of three passes, not only at the end, so the masked
        // layout may not lag the plain one by even one event pass.
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
            QCOMPARE(masked.below->geometry(), plain.below->geometry());
        }
        // The label below must really have moved; otherwise the equality checks would hold
        // trivially.
        QVERIFY(plain.below->y() > start);
    }

    void maskFollowsValueIntoItsLayout()
    {
        PrivacyPreferences::shared().setEnabled(true);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Zůstatek"), &window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The value gets its cover before it has a parent or layout, while the mode is already on.
        auto *amount = new QLabel(QStringLiteral("12 480,00 Kč"));
        VessaSensitive *cover = vessaSensitive(amount);
        layout->addWidget(amount);
        amount->show();
        // The cover appears only after the value is reparented and shown, so QTRY_VERIFY waits for
        // it.
        QTRY_VERIFY(cover->isVisible());
        QVERIFY(!amount->isVisible());
        const QRect covered = windowRect(cover);
        PrivacyPreferences::shared().setEnabled(false);
        QApplication::processEvents();
        QVERIFY(amount->isVisible());
        QCOMPARE(windowRect(amount), covered);
        // The cover goes with its value.
        const QPointer<VessaSensitive> watched = cover;
        delete amount;
        // QTRY_VERIFY allows for the cover being deleted later rather than during the value's
        // destructor.
        QTRY_VERIFY(watched.isNull());
    }

    void dismissableMaskExplainsAndCloses()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *sheet = new QLabel(QStringLiteral("CZ65 0800 0000 1920 0014 5399"), &window);
        sheet->setMinimumHeight(200);
        layout->addWidget(sheet);
        int dismissed = 0;
        // The second argument makes the cover dismissable, and the callback counts how often it is
        // dismissed.
        VessaSensitive *cover = vessaSensitive(sheet, true, [&] { ++dismissed; });
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        PrivacyPreferences::shared().setEnabled(true);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Unlike a plain cover, a dismissable one takes mouse events, so clicks do not reach the
        // value beneath.
        QVERIFY(!cover->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(cover->explanationLabel()->text(), QStringLiteral("Údaje jsou skryté režimem soukromí."));
        // At Largest the explanation is 18 pixels, which matches 12 scaled by the Largest factor
        // of 1.5.
        QCOMPARE(VessaTextPreferences::pixelSize(cover->explanationLabel()->font()), 18.0);
        // The bullets keep the desktop's body size whatever the step.
        QCOMPARE(VessaTextPreferences::pixelSize(cover->findChild<QLabel *>(QStringLiteral("privacy-bullets"))->font()), 13.0);
        VessaButton *close = cover->closeButton();
        QVERIFY(close && close->isEnabled() && close->isVisible());
        QCOMPARE(close->text(), QStringLiteral("Zavřít"));
        // A mouse click calls the callback at once; the count is checked without waiting.
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(dismissed, 1);
        // A shortcut press animates the click, which lands a moment later.
        QTest::keyClick(&window, Qt::Key_Escape);
        // The callback runs once per dismissal: Escape brings the count from 1 to 2, not more.
        QTRY_COMPARE(dismissed, 2);
    }

    void dismissWithoutActionClosesTheWindow()
    {
        QDialog sheet;
        auto *layout = new QVBoxLayout(&sheet);
        auto *body = new QLabel(QStringLiteral("Import historie"), &sheet);
        body->setMinimumHeight(160);
        layout->addWidget(body);
        // No callback is given, so closing the cover falls back to rejecting the dialog that
        // contains it.
        VessaSensitive *cover = vessaSensitive(body, true);
        PrivacyPreferences::shared().setEnabled(true);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::mouseClick(cover->closeButton(), Qt::LeftButton);
        QVERIFY(!sheet.isVisible());
        // The dialog is hidden with the Rejected result, as reject() would leave it.
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
    }

    void privacyOnTakesFocusOutOfTextFields()
    {
        FixedDesktopAppearance desktop;
        // A root is present as in the application. The field is not wrapped in a cover, so losing
        // focus comes from the mode change itself.
        VessaAppearanceRoot root(&desktop);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QVERIFY(field->hasFocus());
        PrivacyPreferences::shared().setEnabled(true);
        // No events are pumped, so focus must be taken during setEnabled(true).
        QVERIFY(!field->hasFocus());
        field->setFocus();
        PrivacyPreferences::shared().setEnabled(false);
        // The second setFocus is made while the mode is on; the test only requires that the field
        // holds focus once the mode is off again.
        QVERIFY(field->hasFocus());
    }

    void privacyToggleNamesItsState_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        // The title names the action the toggle would perform, and the value names the current
        // state.
        QTest::newRow("off") << false << QStringLiteral("Skrýt soukromé údaje") << QStringLiteral("Vypnuto, údaje viditelné");
        QTest::newRow("on") << true << QStringLiteral("Zobrazit soukromé údaje") << QStringLiteral("Zapnuto, údaje skryté");
    }

    void privacyToggleNamesItsState()
    {
        QFETCH(bool, on);
        QFETCH(QString, title);
        QFETCH(QString, value);
        // The toggle is built before the preference changes, so its text, check state and
        // accessibility must update live.
        PrivacyToggle toggle;
        PrivacyPreferences::shared().setEnabled(on);
        QCOMPARE(toggle.objectName(), QStringLiteral("privacy-toggle"));
        QCOMPARE(toggle.isChecked(), on);
        QCOMPARE(toggle.text(), title);
        // The tooltip is the title followed by the keyboard shortcut.
        QCOMPARE(toggle.toolTip(), title + QStringLiteral(" · Ctrl+Shift+H"));
        // Assistive tools hear the name, then the state as the value and the checked flag.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&toggle);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Režim soukromí"));
        QCOMPARE(accessible->text(QAccessible::Value), value);
        // The description may not repeat the value, so a screen reader does not announce the state
        // twice.
        QVERIFY(!accessible->text(QAccessible::Description).contains(value));
        QVERIFY(accessible->state().checkable);
        QCOMPARE(bool(accessible->state().checked), on);

        // Switching it through the accessibility action works like a click.
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // The accessibility toggle action must change the shared preference, not only the toggle's
        // check state.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(PrivacyPreferences::shared().isEnabled(), !on);
        QCOMPARE(bool(accessible->state().checked), !on);
    }

    // Decorations say nothing to assistive tools; the card title next to the bar still does.
    void decorationsAreSilent()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *mark = new VessaMark(64);
        auto *card = new VessaCard;
        card->setTitle(QStringLiteral("Výdaje"));
        // Setting an accent is what gives the header a bar.
        card->setAccent(VessaTheme::Token::Warning);
        auto *divider = new VessaDivider;
        layout->addWidget(mark);
        layout->addWidget(card);
        layout->addWidget(divider);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<QWidget *> decorations = {mark, divider};
        // The bar is the header's 4-pixel-wide child.
        for (auto *child : card->headerRow()->findChildren<QWidget *>())
            if (child->isVisible() && child->width() == 4)
                decorations << child;
        // Exactly three decorations are expected: the mark, the divider and one visible 4-pixel
        // child in the header. A count of 2 means the bar was not found.
        QCOMPARE(decorations.size(), 3);
        for (QWidget *decoration : std::as_const(decorations)) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(decoration);
            QVERIFY(accessible);
            // The object name is printed on failure, so a failing decoration can be identified.
            QVERIFY2(accessible->state().invisible, qPrintable(decoration->objectName()));
            QVERIFY(accessible->text(QAccessible::Name).isEmpty());
        }
        QAccessibleInterface *title = QAccessible::queryAccessibleInterface(card->titleLabel());
        // The title label next to the bar stays visible to assistive tools and keeps its text as
        // its name.
        QVERIFY(!title->state().invisible);
        QCOMPARE(title->text(QAccessible::Name), QStringLiteral("Výdaje"));
    }

    void rowKeepsHoverWhilePressedOutside()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *row = new VessaRowButton;
        row->setFixedHeight(26);
        layout->addWidget(row);
        layout->addWidget(new QLabel(QStringLiteral("pod")));
        window.resize(200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // (20, 13) is the vertical middle of the 26-pixel row; (20, 70) lies below it, over the
        // label underneath.
        const QPoint inside(20, 13);
        const QPoint outside(20, 70);

        QTest::mousePress(row, Qt::LeftButton, {}, inside);
        QTest::mouseMove(row, outside);
        // Dragging outside releases the down state, as a Qt button does, yet the row keeps its
        // hover look.
        QVERIFY(!row->isDown());
        QVERIFY(row->showsHover());
        const QImage pressed = row->grab().toImage();
        // The middle of the row must differ from the window background, so the hover fill is
        // really painted.
        QVERIFY(!sameRgb(pressed.pixelColor(row->width() / 2, 13), window.palette().color(QPalette::Window)));

        QTest::mouseRelease(row, Qt::LeftButton, {}, outside);
        // Releasing outside ends the press and clears the hover look.
        QVERIFY(!row->showsHover());
    }

    void cardHeights_data()
    {
        QTest::addColumn<QVariant>("minHeight");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<int>("expectedMin");
        QTest::addColumn<int>("expectedMax");
        // 32 is the floor: a minimum or fixed height under it is raised, 20 → 32, because the card
        // cannot be shorter than its padding. Without a request the maximum stays QWIDGETSIZE_MAX.
        QTest::newRow("free") << QVariant() << QVariant() << 0 << QWIDGETSIZE_MAX;
        QTest::newRow("minimum 120") << QVariant(120.0) << QVariant() << 120 << QWIDGETSIZE_MAX;
        QTest::newRow("minimum below padding") << QVariant(20.0) << QVariant() << 32 << QWIDGETSIZE_MAX;
        QTest::newRow("fixed 200") << QVariant() << QVariant(200.0) << 200 << 200;
        QTest::newRow("fixed below padding") << QVariant() << QVariant(20.0) << 32 << 32;
    }

    void cardHeights()
    {
        QFETCH(QVariant, minHeight);
        QFETCH(QVariant, height);
        QFETCH(int, expectedMin);
        QFETCH(int, expectedMax);
        // An invalid QVariant in the data row becomes std::nullopt, so "no request" can be told
        // apart from a value.
        const auto optional = [](const QVariant &v) { return v.isValid() ? std::optional<qreal>(v.toDouble()) : std::nullopt; };
        VessaCard *card = vessaCard(new QLabel(QStringLiteral("obsah")), optional(minHeight), optional(height));
        QCOMPARE(card->minimumHeight(), expectedMin);
        QCOMPARE(card->maximumHeight(), expectedMax);
        // The card has no parent, so it is deleted here; the label passed to vessaCard is a child
        // and goes with it.
        delete card;
    }

    void cardHeaderOnlyWithTitle()
    {
        VessaCard card;
        auto *content = new QLabel(QStringLiteral("obsah"));
        card.setContent(content);
        card.resize(300, 200);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // With no title set, no header row exists, and the content starts at the 16-pixel top
        // padding.
        QVERIFY(!card.headerRow());
        QCOMPARE(content->y(), 16);
        // An empty string is still a title: the header is created. Only std::nullopt removes it.
        card.setTitle(QString());
        QVERIFY(card.headerRow());
        QApplication::processEvents();
        QVERIFY(card.headerRow()->height() >= 26);
        // The header is at least 26 pixels high, and a gap of 12 follows it, so the content starts
        // at 54 or lower.
        QVERIFY(content->y() >= 16 + 26 + 12);
        card.setAccent(VessaTheme::Token::Warning);
        // Clearing the title removes the header even while an accent is set.
        card.setTitle(std::nullopt);
        QVERIFY(!card.headerRow());
    }

    void cardAccentWashAndBalance()
    {
        VessaCard card;
        card.resize(200, 100);
        // The card is not shown; grab() still renders it at its 200×100 size.
        card.setAccent(VessaTheme::Token::Expense);
        // Surface with 4.5 % of the accent over it.
        const QColor washed = centrePixel(&card);
        QVERIFY(!sameRgb(washed, QColor(0xFFFFFF)));
        // The light accent wash keeps red above 240 and green above 230 while moving the colour
        // off pure white.
        QVERIFY(washed.red() > 240 && washed.green() > 230);
        card.setBalance(true);
        // The balance gradient, no wash, at its middle.
        const QColor mid = centrePixel(&card);
        // With balance on, the centre is the mean of the gradient's end channels: red (0x5B +
        // 0x30) / 2 = 69 and blue (0xA6 + 0x80) / 2 = 147, each within ±3.
        QVERIFY(qAbs(mid.red() - (0x5B + 0x30) / 2) <= 3);
        QVERIFY(qAbs(mid.blue() - (0xA6 + 0x80) / 2) <= 3);
    }

    void donutCardKeepsItsHeight_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::newRow("standard") << VessaTextSize::Standard;
        QTest::newRow("larger") << VessaTextSize::Larger;
        QTest::newRow("largest") << VessaTextSize::Largest;
    }

    void donutCardKeepsItsHeight()
    {
        QFETCH(VessaTextSize, size);
        VessaTextPreferences::shared().setSize(size);
        auto *legend = new QWidget;
        auto *rows = new QVBoxLayout(legend);
        // Thirty rows need far more than 140 pixels, so the legend area must keep its 140 height
        // however long the legend is.
        for (int i = 0; i < 30; ++i)
            rows->addWidget(new QLabel(QStringLiteral("Řádek %1").arg(i)));
        auto *accessory = new QWidget;
        auto *accessoryRow = new QHBoxLayout(accessory);
        accessoryRow->setContentsMargins(0, 0, 0, 0);
        accessoryRow->addWidget(new QLabel(QStringLiteral("Kč")));
        accessoryRow->addWidget(new DemoBadge);
        // The footer text is repeated ten times, so it cannot fit in the 26-pixel footer box at
        // any step.
        const QString footer = QStringLiteral("Velmi dlouhá věta pod grafem, ").repeated(10);
        VessaDonutCard card(QStringLiteral("Výdaje podle kategorie"), footer, accessory, new VessaDonutRing, legend);
        // Wide enough for a one-line title at every size; a wrapped title is the screen's to avoid.
        card.resize(560, 600);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QApplication::processEvents();
        QCOMPARE(card.legendArea()->height(), 140);
        QCOMPARE(card.footerLabel()->height(), 26);
        // The tooltip carries the whole footer text, whatever the box shows.
        QCOMPARE(card.footerLabel()->toolTip(), footer);

        // Chart, legend and footer box follow one another inside the padding; nothing is cut.
        const auto inCard = [&](QWidget *w) { return QRect(w->mapTo(&card, QPoint(0, 0)), w->size()); };
        const QRect chart = inCard(card.chart());
        const QRect legendArea = inCard(card.legendArea());
        const QRect footerBox = inCard(card.footerLabel());
        // Chart, legend and footer are stacked with 16-pixel gaps, and the chart starts at least
        // 12 pixels below the header. bottom() + 1 is used because QRect::bottom() is the last row
        // inside the rectangle.
        QCOMPARE(chart.size(), QSize(144, 144));
        QVERIFY(chart.top() >= inCard(card.headerRow()).bottom() + 12);
        QCOMPARE(legendArea.top(), chart.bottom() + 1 + 16);
        QCOMPARE(footerBox.top(), legendArea.bottom() + 1 + 16);
        QVERIFY(footerBox.bottom() < card.height() - 16);
        // The chart's whole rectangle must be visible, so no part of it is clipped by the card.
        QVERIFY(card.chart()->visibleRegion() == QRegion(card.chart()->rect()));
        // 432 high, unless the two lines need more than the box and half the bottom padding.
        const qreal lineSpacing = QFontMetricsF(VessaTextPreferences::shared().font(12)).lineSpacing();
        // For example, if the footer box starts at 380 with a line spacing of 27, ceil(380 + 54 +
        // 8) = 442 exceeds 432, so the card grows to 442.
        QCOMPARE(card.height(), qMax(432, int(std::ceil(footerBox.top() + 2 * lineSpacing + 8))));
        if (size == VessaTextSize::Standard)
            QCOMPARE(card.height(), 432);

        // Two lines are painted, the second one below the first, whatever the box holds.
        const int lineHeight = QFontMetrics(VessaTextPreferences::shared().font(12)).lineSpacing();
        // lineHeight is the integer line spacing used to split the footer into bands of painted
        // rows.
        const QImage image = card.grab().toImage();
        // inked reports whether any pixel in rows [top, bottom) within the footer box's columns
        // differs from the surface colour.
        const auto inked = [&](int top, int bottom) {
            for (int y = top; y < bottom; ++y)
                for (int x = footerBox.left(); x <= footerBox.right(); ++x)
                    if (!sameRgb(image.pixelColor(x, y), VessaTheme::surface()))
                        return true;
            return false;
        };
        QVERIFY(inked(footerBox.top(), footerBox.top() + lineHeight));
        QVERIFY(inked(footerBox.top() + lineHeight, footerBox.top() + 2 * lineHeight));
        // Nothing is painted below the second line down to the card's last row, so the footer
        // stops at two lines.
        QVERIFY(!inked(footerBox.top() + 2 * lineHeight, card.height() - 1));
    }

    // Unusable values count as nothing; the rest still make a ring, even when their sum
    // would not fit in a double.
    void donutRingSkipsUnusableValues_data()
    {
        using S = VessaDonutSegment;
        using T = VessaTheme::Token;
        // Infinity, NaN and negative values are treated as empty slices; the rows use them to
        // check what remains.
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QList<VessaDonutSegment>>("segments");
        QTest::addColumn<int>("at90");
        QTest::addColumn<int>("at300");
        // The infinite slice is dropped, so the Brand slice at index 1 fills the whole ring, at
        // 90° and at 300°.
        QTest::newRow("an infinite slice") << QList<S>{{inf, T::Teal}, {30, T::Brand}} << 1 << 1;
        // 1e308 + 1e308 overflows to infinity, yet the ring must still split into two equal
        // halves: index 0 at 90°, index 1 at 300°.
        QTest::newRow("total overflows") << QList<S>{{1e308, T::Teal}, {1e308, T::Brand}} << 0 << 1;
        QTest::newRow("not a number and negative")
            << QList<S>{{nan, T::Teal}, {-10, T::Cyan}, {30, T::Brand}, {10, T::Warning}} << 2 << 3;
        // No value is usable, so nothing is drawn and no point hits a segment; the data row marks
        // this with -1.
        QTest::newRow("nothing usable") << QList<S>{{inf, T::Teal}, {-inf, T::Brand}, {nan, T::Cyan}} << -1 << -1;
    }

    void donutRingSkipsUnusableValues()
    {
        QFETCH(QList<VessaDonutSegment>, segments);
        QFETCH(int, at90);
        QFETCH(int, at300);
        VessaDonutRing ring;
        ring.resize(144, 144);
        ring.setSegments(segments);
        const QImage image = ring.grab().toImage();
        // The corner lies outside the ring, so its pixel is used as the unpainted colour.
        const QColor empty = image.pixelColor(0, 0);
        // Clockwise from twelve o'clock, half way across the ring.
        const auto check = [&](qreal degrees, int expected) {
            const qreal radians = qDegreesToRadians(degrees);
            // A point at radius 62 from the centre (72, 72); at 90° it is (134, 72), and at 300°
            // it is about (18.3, 41).
            const QPointF point(72 + 62 * std::sin(radians), 72 - 62 * std::cos(radians));
            const std::optional<int> hit = ring.segmentAt(point);
            if (expected < 0)
                return !hit && image.pixelColor(point.toPoint()) == empty;
            // A hit must return the expected index, and the pixel there must have that segment's
            // theme colour, so hit testing and painting agree.
            return hit == expected
                && sameRgb(image.pixelColor(point.toPoint()), VessaTheme::color(segments[expected].color));
        };
        // In the NaN row only 30 and 10 count, out of 40: index 2 covers 0–270° and index 3 covers
        // 270–360°, so 90° gives 2 and 300° gives 3.
        QVERIFY(check(90, at90));
        QVERIFY(check(300, at300));
    }

    void donutRingHitTesting()
    {
        VessaDonutRing ring;
        ring.resize(144, 144);
        ring.setSegments({{25, VessaTheme::Token::Brand}, {75, VessaTheme::Token::Teal}});
        // Right of centre on the ring: a quarter of the way round, the boundary goes to the next.
        QCOMPARE(ring.segmentAt(QPointF(72 + 65, 72.0)), std::optional<int>(1));
        // (102, 12) lies about 67 pixels from the centre at roughly 27°, inside the first 90° held
        // by the 25 share, so it hits index 0.
        QCOMPARE(ring.segmentAt(QPointF(72 + 30, 72 - 60)), std::optional<int>(0));
        // The centre lies in the hole, and (2, 2), about 99 pixels out, lies beyond the ring;
        // neither hits a segment.
        QCOMPARE(ring.segmentAt(QPointF(72, 72)), std::nullopt);
        QCOMPARE(ring.segmentAt(QPointF(2, 2)), std::nullopt);
    }
};

// QTEST_MAIN creates the QApplication that the widgets, the clipboard and the palette need. The
// moc include is required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestVessaWidgets)
#include "tst_vessa_widgets.moc"
