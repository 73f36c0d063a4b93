/*
 * Exercises the section heading, its accent tile and the scrolling screen that stacks cards, by
 * rendering widgets and sampling their pixels or geometry. init resets the shared theme to Light
 * and the shared text size to Standard before every test, since the subtitle and screenshot tests
 * change both globally. Colour checks compare grabbed pixels with expected colours within 2 per
 * channel. The tile's background is predicted by blending the accent over the surface colour. The
 * last test saves one screenshot per appearance at the largest text size.
 */
#include "support/ui/screenshot.h"
#include "ui/design/dashboard_section_color.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_screen.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;
using S = DashboardSection;
using T = VessaTheme::Token;

// These metatypes let sections and optional titles be used as QTest data columns.
Q_DECLARE_METATYPE(zorvik::DashboardSection)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
QColor pixelAt(QWidget *widget, QPoint point)
{
    // Grabbing renders the widget into an image, so the colour read is what the widget itself
    // paints.
    return widget->grab().toImage().pixelColor(point);
}

// The tile paints the accent at 0.12 over what lies behind; over the surface this is it.
QColor washOver(const QColor &accent, const QColor &base)
{
    // The effective alpha is 0.12 times the accent's own alpha, and each channel is accent·a +
    // base·(1−a). Pure red over white gives red 1.0 and green and blue 0.88.
    const qreal a = 0.12 * accent.alphaF();
    return QColor::fromRgbF(accent.redF() * a + base.redF() * (1 - a), accent.greenF() * a + base.greenF() * (1 - a),
                            accent.blueF() * a + base.blueF() * (1 - a));
}

bool vessaScreenNear(const QColor &a, const QColor &b)
{
    // Allows up to 2 of difference per 8-bit channel to absorb blending and rounding. Alpha is not
    // compared.
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}
} // namespace

class VessaScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test slot, so every test starts from the same shared theme and text size.
    void init()
    {
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    void everySectionHasAnAccentAndASymbol()
    {
        // Every section's symbol must exist in the symbol set. A failure message names the
        // section's raw value.
        for (S section : allDashboardSections())
            QVERIFY2(VessaSymbols::contains(dashboardSectionSymbol(section)),
                     qPrintable(dashboardSectionRawValue(section)));
        // Accents may be shared: Categories and Rules both use ChartPink, and Currencies and
        // QrPayment both use Teal.
        QCOMPARE(dashboardSectionColor(S::Overview), T::Brand);
        QCOMPARE(dashboardSectionColor(S::Transactions), T::Blue);
        QCOMPARE(dashboardSectionColor(S::Categories), T::ChartPink);
        QCOMPARE(dashboardSectionColor(S::Review), T::Warning);
        QCOMPARE(dashboardSectionColor(S::Forecast), T::Cyan);
        QCOMPARE(dashboardSectionColor(S::Currencies), T::Teal);
        QCOMPARE(dashboardSectionColor(S::Rules), T::ChartPink);
        QCOMPARE(dashboardSectionColor(S::QrPayment), T::Teal);
    }

    void headingTileIsTintedWithTheAccent_data()
    {
        QTest::addColumn<DashboardSection>("section");
        QTest::addColumn<VessaTheme::Token>("accent");
        QTest::newRow("budgets") << S::Budgets << T::Income;
        QTest::newRow("settings") << S::Settings << T::Brand;
        QTest::newRow("taxes") << S::Taxes << T::Warning;
    }
    void headingTileIsTintedWithTheAccent()
    {
        QFETCH(DashboardSection, section);
        QFETCH(VessaTheme::Token, accent);
        QCOMPARE(dashboardSectionColor(section), accent);

        QWidget page;
        // The page is filled with the surface colour, so the tile's translucent wash blends over a
        // known colour.
        test::fillBackground(&page, VessaTheme::surface());
        auto *heading = new VessaSectionHeading(section, QStringLiteral("Podtitulek"), std::nullopt, &page);
        page.resize(480, 80);
        heading->resize(480, heading->sizeHint().height());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QWidget *tile = heading->tile();
        QCOMPARE(tile->size(), QSize(44, 44));
        // Sampled near the top edge at mid-width, outside the central area scanned for the symbol,
        // so only the wash shows there.
        const QColor corner = pixelAt(tile, QPoint(22, 4));
        QVERIFY2(vessaScreenNear(corner, washOver(VessaTheme::color(accent), VessaTheme::surface())),
                 qPrintable(corner.name()));
        // The symbol itself is drawn in the full accent somewhere in the middle.
        const QImage image = tile->grab().toImage();
        bool found = false;
        // Scans the central 20×20 square and stops at the first pixel close to the full accent.
        for (int y = 12; y < 32 && !found; ++y)
            for (int x = 12; x < 32 && !found; ++x)
                found = vessaScreenNear(image.pixelColor(x, y), VessaTheme::color(accent));
        QVERIFY(found);
    }

    void onlyAnAbsentTitleFallsBack_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QString>("shown");
        // Only an absent title falls back to the section's name. An empty string is shown as
        // given.
        QTest::newRow("absent") << std::optional<QString>() << QStringLiteral("Rozpočty");
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString();
        QTest::newRow("own") << std::optional<QString>(QStringLiteral("Měsíční rozpočet"))
                             << QStringLiteral("Měsíční rozpočet");
    }
    void onlyAnAbsentTitleFallsBack()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(QString, shown);
        VessaSectionHeading heading(S::Budgets, std::nullopt, title);
        QCOMPARE(heading.titleLabel()->text(), shown);
        // With no subtitle given, the heading has no subtitle label at all rather than an empty
        // one.
        QVERIFY(!heading.subtitleLabel());
        // At Standard size the title is 26 px, and accessibility tools see it as a heading.
        QCOMPARE(VessaTextPreferences::pixelSize(heading.titleLabel()->font()), 26.0);
        QCOMPARE(QAccessible::queryAccessibleInterface(heading.titleLabel())->role(), QAccessible::Heading);
    }

    void subtitleWrapsAndFollowsTheTextSize()
    {
        VessaSectionHeading heading(S::Reports, QStringLiteral("Přehled plateb za vybrané období rozdělený podle "
                                                               "kategorií, protistran a měn s možností exportu."));
        QVERIFY(heading.subtitleLabel()->wordWrap());
        // Changing the shared size updates an existing heading: the title goes from 26 to 39
        // (×1.5), and the subtitle reaches 18, matching a 12 px base × 1.5.
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        QCOMPARE(VessaTextPreferences::pixelSize(heading.titleLabel()->font()), 39.0);
        QCOMPARE(VessaTextPreferences::pixelSize(heading.subtitleLabel()->font()), 18.0);
        // Clearing the subtitle removes its label.
        heading.setSubtitle(std::nullopt);
        QVERIFY(!heading.subtitleLabel());
    }

    void screenScrollsWithTheMarginAroundItsCards()
    {
        VessaScreen screen;
        screen.resize(600, 400);
        QList<VessaCard *> cards;
        // Four cards of 180 each cannot fit a 400-high screen, so the vertical bar must get a
        // range.
        for (int i = 0; i < 4; ++i) {
            auto *label = new QLabel(QStringLiteral("Karta %1").arg(i + 1));
            cards.append(vessaCard(label, 180.0));
            screen.addContent(cards.last());
        }
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QCOMPARE(screen.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(screen.verticalScrollBar()->maximum() > 0);
        QCOMPARE(cards.first()->y(), VessaScreen::margin);
        // geometry().bottom() is y + height − 1, so adding 1 gives the exact gap between cards.
        QCOMPARE(cards.at(1)->y() - cards.first()->geometry().bottom() - 1, VessaScreen::spacing);
        QCOMPARE(screen.contentArea()->height() - cards.last()->geometry().bottom() - 1, VessaScreen::margin);
        // Cards take the full width between the margins.
        QCOMPARE(cards.first()->width(), screen.viewport()->width() - 2 * VessaScreen::margin);
        // Neither the viewport nor the content area paints its own background, so the window's
        // colour shows through.
        QVERIFY(!screen.viewport()->autoFillBackground());
        QVERIFY(!screen.contentArea()->autoFillBackground());
    }

    void screenshots()
    {
        // Each appearance is set globally before the window is built, so its widgets take that
        // theme's colours.
        for (auto appearance : {VessaResolvedAppearance::Light, VessaResolvedAppearance::Dark}) {
            VessaTheme::setCurrent(appearance);
            VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
            QWidget window;
            test::fillBackground(&window, VessaTheme::background());
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *screen = new VessaScreen;
            screen->addContent(new VessaSectionHeading(S::Budgets, QStringLiteral("Limity výdajů podle kategorií "
                                                                                   "pro březen 2026")));
            screen->addContent(new VessaSectionHeading(S::Settings));
            screen->addContent(vessaCard(new QLabel(QStringLiteral("Obsah první karty")), 140.0));
            layout->addWidget(screen);
            window.resize(760, 520);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The screenshot name carries the appearance name, giving one file per appearance.
            test::saveScreenshot(&window, QStringLiteral("screen-heading-%1").arg(vessaResolvedAppearanceName(appearance)));
        }
    }
};

QTEST_MAIN(VessaScreenTest)
#include "tst_vessa_screen.moc"
