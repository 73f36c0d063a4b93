// The appearance root and text sizes: resolving, live switches and font steps.
#include "design_widgets_fixture.h"

using namespace zorvik;
using namespace zorvik::designtest;
using A = VessaResolvedAppearance;

// Each test starts from m_fixture.reset() in init, so a preference changed in one test does not
// carry into the next.
class VessaAppearanceTest : public QObject {
    Q_OBJECT

    DesignWidgetsFixture m_fixture;

private Q_SLOTS:
    void init() { m_fixture.reset(); }

    // The desktop's dark setting counts only for System, while desktop contrast is kept whatever
    // the user chose, as the forced-dark row shows.
    void resolve_data()
    {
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
        // resolve is called statically, so no root or desktop object is needed for this table.
        QCOMPARE(VessaAppearanceRoot::resolve(choice, desktopDark, contrast), expected);
    }

    void liveAppearanceSwitchRepaints()
    {
        // A light desktop without contrast; set() changes both later, as if the desktop itself had
        // switched.
        FixedDesktopAppearance desktop(false, false);
        VessaAppearanceRoot root(&desktop);
        const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
        VessaCard card;
        card.resize(200, 120);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // Light appearance paints the card's surface white.
        QVERIFY(sameRgb(centrePixel(&card), QColor(0xFFFFFF)));

        // Forcing dark on a light desktop: every window turns dark, on our own palette.
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::Dark);
        QCOMPARE(root.resolvedAppearance(), A::Dark);
        // A forced choice unlike the desktop's makes the root install its own palette, whose
        // window colour is checked next.
        QVERIFY(root.usesOwnPalette());
        QVERIFY(sameRgb(centrePixel(&card), QColor(0x212737)));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x141823));

        // Back to the desktop's choice, then the desktop itself goes dark.
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::System);
        QVERIFY(sameRgb(centrePixel(&card), QColor(0xFFFFFF)));
        // Following the desktop again hands back the desktop palette captured before dark was
        // forced.
        QVERIFY(!root.usesOwnPalette());
        QCOMPARE(QApplication::palette().color(QPalette::Window), desktopWindow);
        // A desktop change alone re-resolves the appearance and repaints the card, with no
        // preference touched.
        desktop.set(true, false);
        QCOMPARE(root.resolvedAppearance(), A::Dark);
        QVERIFY(sameRgb(centrePixel(&card), QColor(0x212737)));
        // Restores a light desktop.
        desktop.set(false, false);
    }

    void highContrastComesFromTheDesktop()
    {
        FixedDesktopAppearance desktop(false, true);
        VessaAppearanceRoot root(&desktop);
        // Contrast from the desktop already applies at construction, before any preference
        // changes.
        QCOMPARE(VessaTheme::current(), A::HighContrastLight);
        QCOMPARE(VessaTheme::brand(), QColor(0x4E2B9D));
        // Forcing dark keeps the desktop's contrast and gives HighContrastDark.
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::Dark);
        QCOMPARE(VessaTheme::current(), A::HighContrastDark);
        QCOMPARE(VessaTheme::destructiveFill(), QColor(0x8B1430));
    }

    void fontSizesFollowTheStep_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<qreal>("body");
        QTest::addColumn<qreal>("title");
        QTest::addColumn<int>("buttonHeight");
        // Larger scales every value by 1.25 (14 to 17.5, 16 to 20, 36 to 45) and Largest by 1.5
        // (14 to 21, 16 to 24, 36 to 54).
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
        QCOMPARE(VessaTextPreferences::pixelSize(QApplication::font()), body);
        QCOMPARE(button.sizeHint().height(), buttonHeight);
        QCOMPARE(VessaTextPreferences::pixelSize(card.titleLabel()->font()), title);
        // The title keeps its DemiBold weight at every size.
        QCOMPARE(card.titleLabel()->font().weight(), QFont::DemiBold);
    }
};

QTEST_MAIN(VessaAppearanceTest)
#include "tst_vessa_appearance.moc"
