/*
 * Checks the merchant icon widget. The tests cover its fixed size and tooltip, the brand colour
 * painted near the top of a branded icon, and the generic fallback on the inset colour with a
 * symbol drawn inside. They also check that the icon is hidden from accessibility, and they save a
 * grid of every brand for light and dark. init() puts back the light theme before each slot, since
 * screenshots changes the shared current theme.
 */
#include "support/ui/screenshot.h"
#include "ui/design/merchant_icon.h"
#include "ui/design/vessa_theme.h"

#include <QAccessible>
#include <QGridLayout>
#include <QTest>

using namespace zorvik;
using B = MerchantBrand;

class MerchantIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { VessaTheme::setCurrent(VessaResolvedAppearance::Light); }

    void brandsShowTheirMonogramAndName()
    {
        MerchantIcon icon(B::Netflix, 32);
        QCOMPARE(icon.size(), QSize(32, 32));
        QCOMPARE(icon.toolTip(), QStringLiteral("Netflix"));
        const auto mark = MerchantIcon::monogram(B::Netflix);
        QVERIFY(mark);
        icon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&icon));
        const QImage image = icon.grab().toImage();
        // Reads a point three pixels from the top on the vertical centre line of the 32-pixel
        // icon, and it must match the theme colour of the brand's monogram.
        QCOMPARE(image.pixelColor(16, 3).rgb(), VessaTheme::color(mark->color).rgb());

        icon.setBrand(B::Spotify);
        QCOMPARE(icon.toolTip(), QStringLiteral("Spotify"));
        // Every brand except Generic must have a monogram; a failure message names the brand's raw
        // value.
        for (B brand : allMerchantBrands())
            if (brand != B::Generic)
                QVERIFY2(MerchantIcon::monogram(brand), qPrintable(merchantBrandRawValue(brand)));
    }

    void genericFallsBackToTheCardOnAnInsetCircle()
    {
        QVERIFY(!MerchantIcon::monogram(B::Generic));
        MerchantIcon icon(B::Generic, 40);
        icon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&icon));
        QCOMPARE(icon.toolTip(), QStringLiteral("Obchodník"));
        const QImage image = icon.grab().toImage();
        // The 40-pixel generic icon shows the inset colour at the top. The scan over the square
        // from (12,12) to (27,27) succeeds once any pixel differs from inset, proving a symbol is
        // drawn.
        QCOMPARE(image.pixelColor(20, 3).rgb(), VessaTheme::inset().rgb());
        bool symbol = false;
        for (int y = 12; y < 28 && !symbol; ++y)
            for (int x = 12; x < 28 && !symbol; ++x)
                symbol = image.pixelColor(x, y).rgb() != VessaTheme::inset().rgb();
        QVERIFY(symbol);
    }

    void hiddenFromAccessibility()
    {
        MerchantIcon icon(B::Claude, 24);
        icon.show();
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&icon);
        QVERIFY(node);
        // The invisible state and an empty name keep screen readers from announcing the decorative
        // icon.
        QVERIFY(node->state().invisible);
        QVERIFY(node->text(QAccessible::Name).isEmpty());
    }

    void screenshots()
    {
        for (auto appearance : {VessaResolvedAppearance::Light, VessaResolvedAppearance::Dark}) {
            VessaTheme::setCurrent(appearance);
            QWidget window;
            test::fillBackground(&window, VessaTheme::surface());
            auto *grid = new QGridLayout(&window);
            int i = 0;
            for (B brand : allMerchantBrands()) {
                // Lays out eleven icons per row: index 13 goes to row 1, column 2.
                grid->addWidget(new MerchantIcon(brand, 36), i / 11, i % 11);
                ++i;
            }
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // One file per appearance, named after the appearance so the light and dark grids
            // don't overwrite each other.
            test::saveScreenshot(&window, QStringLiteral("merchant-icons-%1").arg(vessaResolvedAppearanceName(appearance)));
        }
    }
};

QTEST_MAIN(MerchantIconTest)
#include "tst_merchant_icon.moc"
