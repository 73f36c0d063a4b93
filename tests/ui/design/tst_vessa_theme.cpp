/*
 * Pins the theme's colour tokens in four resolved appearances. Base tokens must have exact RGB
 * values, derived tokens must have their base colour at a fixed opacity, and the palette must be
 * built from the tokens. The short accessors, the change signal and the balance gradient are
 * checked against the current appearance, which VessaTheme::setCurrent changes and which the cases
 * leave at Light. The file also pins which token CategoryPalette gives each category position.
 * Colours are compared with the alpha byte masked off.
 */
#include "ui/design/category_palette.h"
#include "ui/design/vessa_theme.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using T = VessaTheme::Token;
using A = VessaResolvedAppearance;


class VessaThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void baseTokens_data()
    {
        QTest::addColumn<T>("token");
        QTest::addColumn<QList<uint>>("values"); // light, dark, high-contrast light, high-contrast dark
        // Each row's four values follow the appearance order used in baseTokens, and each row is
        // named after its token.
        const auto row = [](T token, uint l, uint d, uint cl, uint cd) {
            QTest::newRow(qPrintable(VessaTheme::tokenName(token))) << token << QList<uint>{l, d, cl, cd};
        };
        row(T::Background, 0xF3F5FA, 0x141823, 0xF3F5FA, 0x141823);
        row(T::Sidebar, 0xEBEEF7, 0x1B2030, 0xEBEEF7, 0x1B2030);
        row(T::Surface, 0xFFFFFF, 0x212737, 0xFFFFFF, 0x212737);
        row(T::Inset, 0xEDF0F7, 0x2A3245, 0xEDF0F7, 0x2A3245);
        row(T::Brand, 0x6544B5, 0xC3ACFF, 0x4E2B9D, 0xDDCDFF);
        row(T::Blue, 0x315ABB, 0x8DAAFF, 0x315ABB, 0x8DAAFF);
        row(T::Steel, 0x53627C, 0xA7B4CB, 0x53627C, 0xA7B4CB);
        row(T::Income, 0x157247, 0x78D4A6, 0x157247, 0x78D4A6);
        row(T::Expense, 0xB3344A, 0xF394A3, 0xB3344A, 0xF394A3);
        row(T::Warning, 0x925B0B, 0xEDBC70, 0x925B0B, 0xEDBC70);
        row(T::Info, 0x2663AD, 0x8ABCF5, 0x2663AD, 0x8ABCF5);
        row(T::ChartPink, 0xA5458C, 0xDFA5D1, 0xA5458C, 0xDFA5D1);
        row(T::ChartSky, 0x3A6F98, 0x8BB5D5, 0x3A6F98, 0x8BB5D5);
        row(T::Cyan, 0x08768B, 0x67D6E8, 0x08768B, 0x67D6E8);
        row(T::Teal, 0x10786D, 0x6FD5C5, 0x10786D, 0x6FD5C5);
        row(T::SecondaryText, 0x5C6475, 0xB4BED2, 0x3E4657, 0xD9E1EF);
        row(T::Border, 0xDCE1ED, 0x3B465C, 0x7A8599, 0x8F9BB2);
        row(T::PrimaryFill, 0x6544B5, 0x7351BB, 0x4E2B9D, 0x62409F);
        row(T::DestructiveFill, 0xB3344A, 0xAA304A, 0x8B1430, 0x8B1430);
    }

    void baseTokens()
    {
        QFETCH(T, token);
        QFETCH(QList<uint>, values);
        const QList<A> appearances = {A::Light, A::Dark, A::HighContrastLight, A::HighContrastDark};
        for (int i = 0; i < appearances.size(); ++i) {
            const QColor c = VessaTheme::color(token, appearances[i]);
            // A plain RGB spec keeps rgb() reporting the stored channels, and full alpha means
            // base tokens are never translucent.
            QCOMPARE(c.spec(), QColor::Rgb);
            QCOMPARE(c.alpha(), 255);
            // Masking with 0xFFFFFF drops the alpha byte and leaves the 24-bit RGB from the table.
            QCOMPARE(c.rgb() & 0xFFFFFF, values[i]);
        }
    }

    void derivedTokens_data()
    {
        QTest::addColumn<T>("token");
        QTest::addColumn<T>("base");
        // opacity is the alpha the derived token must carry. A value of 1.0 means the derived
        // token is simply the base colour.
        QTest::addColumn<double>("opacity");
        QTest::newRow("expenseSoft") << T::ExpenseSoft << T::Expense << 0.14;
        QTest::newRow("warningSoft") << T::WarningSoft << T::Warning << 0.14;
        QTest::newRow("successSoft") << T::SuccessSoft << T::Income << 0.14;
        QTest::newRow("infoSoft") << T::InfoSoft << T::Info << 0.14;
        QTest::newRow("brandSoft") << T::BrandSoft << T::Brand << 0.13;
        QTest::newRow("success") << T::Success << T::Income << 1.0;
        QTest::newRow("muted") << T::Muted << T::SecondaryText << 1.0;
    }

    void derivedTokens()
    {
        QFETCH(T, token);
        QFETCH(T, base);
        QFETCH(double, opacity);
        // A derived token follows whichever value its base resolves to.
        for (A a : {A::Light, A::Dark, A::HighContrastLight, A::HighContrastDark}) {
            const QColor derived = VessaTheme::color(token, a);
            const QColor from = VessaTheme::color(base, a);
            QCOMPARE(derived.rgb() & 0xFFFFFF, from.rgb() & 0xFFFFFF);
            // Alpha is stored in steps, so it is compared within 0.001 rather than exactly.
            QVERIFY2(qAbs(derived.alphaF() - opacity) < 1e-3, qPrintable(QString::number(derived.alphaF())));
        }
    }

    // Hover is black in light and white in dark, both near 4.5% opacity, with a tolerance of
    // 0.002.
    void hoverIsThePrimaryForegroundFaintly()
    {
        const QColor light = VessaTheme::color(T::Hover, A::Light);
        const QColor dark = VessaTheme::color(T::Hover, A::Dark);
        QCOMPARE(light.rgb() & 0xFFFFFF, 0x000000u);
        QCOMPARE(dark.rgb() & 0xFFFFFF, 0xFFFFFFu);
        QVERIFY(qAbs(light.alphaF() - 0.045) < 2e-3);
        QVERIFY(qAbs(dark.alphaF() - 0.045) < 2e-3);
    }

    void textFollowsTheLabelColour()
    {
        // For text only lightness bounds are fixed, not exact values. High-contrast dark text must
        // also be fully opaque.
        QVERIFY(VessaTheme::color(T::Text, A::Light).lightnessF() < 0.2);
        QVERIFY(VessaTheme::color(T::Text, A::Dark).lightnessF() > 0.8);
        QCOMPARE(VessaTheme::color(T::Text, A::HighContrastDark).alpha(), 255);
    }

    // The gradient runs corner to corner of the given rectangle with two stops, and those stops
    // are unchanged in the dark appearance.
    void balanceGradientIsTheSameEverywhere()
    {
        const QLinearGradient g = VessaTheme::balanceGradient(QRectF(0, 0, 200, 100));
        QCOMPARE(g.start(), QPointF(0, 0));
        QCOMPARE(g.finalStop(), QPointF(200, 100));
        QCOMPARE(g.stops().size(), 2);
        QCOMPARE(g.stops().first().second.rgb() & 0xFFFFFF, 0x5B3EA6u);
        QCOMPARE(g.stops().last().second.rgb() & 0xFFFFFF, 0x304280u);
        VessaTheme::setCurrent(A::Dark);
        QCOMPARE(VessaTheme::balanceGradient(QRectF(0, 0, 200, 100)).stops(), g.stops());
        // Restores Light so later cases find the appearance the others use.
        VessaTheme::setCurrent(A::Light);
    }

    void shortAccessorsResolveForTheCurrentAppearance()
    {
        QSignalSpy spy(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged);
        VessaTheme::setCurrent(A::HighContrastDark);
        QCOMPARE(VessaTheme::brand().rgb() & 0xFFFFFF, 0xDDCDFFu);
        QCOMPARE(VessaTheme::background().rgb() & 0xFFFFFF, 0x141823u);
        VessaTheme::setCurrent(A::HighContrastDark);
        // Setting the same appearance again does not emit, so two calls give one signal.
        QCOMPARE(spy.count(), 1);
        VessaTheme::setCurrent(A::Light);
        QCOMPARE(VessaTheme::brand().rgb() & 0xFFFFFF, 0x6544B5u);
    }

    void paletteIsMadeOfTokens_data()
    {
        QTest::addColumn<A>("appearance");
        QTest::newRow("light") << A::Light;
        QTest::newRow("dark") << A::Dark;
        QTest::newRow("high-contrast-light") << A::HighContrastLight;
        QTest::newRow("high-contrast-dark") << A::HighContrastDark;
    }

    void paletteIsMadeOfTokens()
    {
        QFETCH(A, appearance);
        const QPalette p = VessaTheme::palette(appearance);
        QCOMPARE(p.color(QPalette::Window), VessaTheme::color(T::Background, appearance));
        QCOMPARE(p.color(QPalette::Base), VessaTheme::color(T::Surface, appearance));
        QCOMPARE(p.color(QPalette::WindowText), VessaTheme::color(T::Text, appearance));
        QCOMPARE(p.color(QPalette::Highlight), VessaTheme::color(T::PrimaryFill, appearance));
        // Disabled window text uses the secondary text token.
        QCOMPARE(p.color(QPalette::Disabled, QPalette::WindowText), VessaTheme::color(T::SecondaryText, appearance));
    }

    void categoryColourFollowsThePosition_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<VessaTheme::Token>("token");
        // Position 9 gives the same token as 0, and 17 the same as 8, so positions wrap every
        // nine. Position 14 lands on 14 - 9 = 5. A negative position gives Steel.
        QTest::newRow("no position") << -1 << VessaTheme::Token::Steel;
        QTest::newRow("first") << 0 << VessaTheme::Token::Info;
        QTest::newRow("second") << 1 << VessaTheme::Token::Warning;
        QTest::newRow("ninth") << 8 << VessaTheme::Token::Steel;
        QTest::newRow("wraps") << 9 << VessaTheme::Token::Info;
        QTest::newRow("fifteenth") << 14 << VessaTheme::Token::Income;
        QTest::newRow("eighteenth") << 17 << VessaTheme::Token::Steel;
    }

    void categoryColourFollowsThePosition()
    {
        QFETCH(int, index);
        QFETCH(VessaTheme::Token, token);
        QCOMPARE(CategoryPalette::color(index), token);
    }
};

QTEST_MAIN(VessaThemeTest)
#include "tst_vessa_theme.moc"
