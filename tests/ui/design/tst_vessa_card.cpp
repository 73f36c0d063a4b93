// Cards and the donut card: heights, headers, accents and the ring.
#include "design_widgets_fixture.h"
#include "support/ui/screenshot.h"

using namespace zorvik;
using namespace zorvik::designtest;
using A = VessaResolvedAppearance;

// Each test starts from m_fixture.reset() in init, so the text size changed by the donut rows does
// not carry over.
class VessaCardTest : public QObject {
    Q_OBJECT

    DesignWidgetsFixture m_fixture;

private Q_SLOTS:
    void init() { m_fixture.reset(); }

    void cardHeights_data()
    {
        QTest::addColumn<QVariant>("minHeight");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<int>("expectedMin");
        QTest::addColumn<int>("expectedMax");
        // An empty QVariant means the height is not given; a minimum or fixed height below 32 is
        // raised to 32, as the rows for 20 show.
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
        // Turns an empty QVariant into std::nullopt and any other into its double.
        const auto optional = [](const QVariant &v) { return v.isValid() ? std::optional<qreal>(v.toDouble()) : std::nullopt; };
        VessaCard *card = vessaCard(new QLabel(QStringLiteral("obsah")), optional(minHeight), optional(height));
        QCOMPARE(card->minimumHeight(), expectedMin);
        QCOMPARE(card->maximumHeight(), expectedMax);
        // The card has no parent, so it must be deleted here.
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
        QVERIFY(!card.headerRow());
        // Without a title there is no header row, and the content starts at the top padding of 16.
        QCOMPARE(content->y(), 16);
        // An empty string still creates a header; only std::nullopt removes it.
        card.setTitle(QString());
        QVERIFY(card.headerRow());
        QApplication::processEvents();
        QVERIFY(card.headerRow()->height() >= 26);
        // The content then starts below the padding, a header at least 26 high and a gap of 12.
        QVERIFY(content->y() >= 16 + 26 + 12);
        // Setting an accent first shows that it does not keep the header once the title is
        // removed.
        card.setAccent(VessaTheme::Token::Warning);
        card.setTitle(std::nullopt);
        QVERIFY(!card.headerRow());
    }

    void cardAccentWashAndBalance()
    {
        VessaCard card;
        card.resize(200, 100);
        card.setAccent(VessaTheme::Token::Expense);
        // Surface with 4.5 % of the accent over it.
        const QColor washed = centrePixel(&card);
        QVERIFY(!sameRgb(washed, QColor(0xFFFFFF)));
        QVERIFY(washed.red() > 240 && washed.green() > 230);
        const QColor surface = VessaTheme::surface();
        const QColor accent = VessaTheme::color(VessaTheme::Token::Expense);
        // Moves each channel 4.5 % of the way toward the accent; e.g. a surface of 255 and an
        // accent of 0 give 255 - 11.475 = 243.5.
        const auto mixed = [](int under, int over) { return under + (over - under) * 0.045; };
        QVERIFY(qAbs(washed.red() - mixed(surface.red(), accent.red())) <= 1);
        QVERIFY(qAbs(washed.green() - mixed(surface.green(), accent.green())) <= 1);
        QVERIFY(qAbs(washed.blue() - mixed(surface.blue(), accent.blue())) <= 1);
        card.setBalance(true);
        // The balance gradient, no wash, at its middle.
        const QColor mid = centrePixel(&card);
        // Half way between the gradient's ends: red (91 + 48) / 2 = 69 and blue (166 + 128) / 2 =
        // 147, within 3.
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
        // Thirty rows are far taller than the legend area, which must keep its height and not
        // stretch the card.
        for (int i = 0; i < 30; ++i)
            rows->addWidget(new QLabel(QStringLiteral("Řádek %1").arg(i)));
        auto *accessory = new QWidget;
        auto *accessoryRow = new QHBoxLayout(accessory);
        accessoryRow->setContentsMargins(0, 0, 0, 0);
        accessoryRow->addWidget(new QLabel(QStringLiteral("Kč")));
        accessoryRow->addWidget(new DemoBadge);
        // Ten repeats are more than two lines can hold; the tooltip must keep the full text.
        const QString footer = QStringLiteral("Velmi dlouhá věta pod grafem, ").repeated(10);
        VessaDonutCard card(QStringLiteral("Výdaje podle kategorie"), footer, accessory, new VessaDonutRing, legend);
        // Wide enough for a one-line title at every size; a wrapped title is the screen's to avoid.
        card.resize(560, 600);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QApplication::processEvents();
        // At every text size the legend area stays 140 high and the footer box 26.
        QCOMPARE(card.legendArea()->height(), 140);
        QCOMPARE(card.footerLabel()->height(), 26);
        QCOMPARE(card.footerLabel()->toolTip(), footer);

        // Chart, legend and footer box follow one another inside the padding; nothing is cut.
        const auto inCard = [&](QWidget *w) { return QRect(w->mapTo(&card, QPoint(0, 0)), w->size()); };
        const QRect chart = inCard(card.chart());
        const QRect legendArea = inCard(card.legendArea());
        const QRect footerBox = inCard(card.footerLabel());
        QCOMPARE(chart.size(), QSize(144, 144));
        QVERIFY(chart.top() >= inCard(card.headerRow()).bottom() + 12);
        // The + 1 is there because QRect::bottom() is top + height - 1, so the gap between the
        // boxes is exactly 16.
        QCOMPARE(legendArea.top(), chart.bottom() + 1 + 16);
        QCOMPARE(footerBox.top(), legendArea.bottom() + 1 + 16);
        QVERIFY(footerBox.bottom() < card.height() - 16);
        // The chart is not clipped by anything around it.
        QVERIFY(card.chart()->visibleRegion() == QRegion(card.chart()->rect()));
        // 432 high, unless the two lines need more than the box and half the bottom padding.
        const qreal lineSpacing = QFontMetricsF(VessaTextPreferences::shared().font(12)).lineSpacing();
        // The card is 432 high unless two footer lines plus 8 px, started at the box's top, reach
        // further, in which case the card grows to that.
        QCOMPARE(card.height(), qMax(432, int(std::ceil(footerBox.top() + 2 * lineSpacing + 8))));
        if (size == VessaTextSize::Standard)
            QCOMPARE(card.height(), 432);

        // Two lines are painted, the second one below the first, whatever the box holds.
        const int lineHeight = QFontMetrics(VessaTextPreferences::shared().font(12)).lineSpacing();
        const QImage image = card.grab().toImage();
        // Looks for any pixel other than the surface colour in rows top up to bottom - 1, across
        // the footer box's width.
        const auto inked = [&](int top, int bottom) {
            for (int y = top; y < bottom; ++y)
                for (int x = footerBox.left(); x <= footerBox.right(); ++x)
                    if (!sameRgb(image.pixelColor(x, y), VessaTheme::surface()))
                        return true;
            return false;
        };
        QVERIFY(inked(footerBox.top(), footerBox.top() + lineHeight));
        QVERIFY(inked(footerBox.top() + lineHeight, footerBox.top() + 2 * lineHeight));
        // Nothing is painted from the end of the second line down to the card's last row but one.
        QVERIFY(!inked(footerBox.top() + 2 * lineHeight, card.height() - 1));
    }

    // One category leaves its legend row in the middle of the legend's area, not above an
    // empty band; a long legend still starts at the top and scrolls.
    void aShortDonutLegendSitsInTheMiddle()
    {
        // A single legend row, as for one category.
        auto *legend = new QLabel(QStringLiteral("Nezařazeno · 100 %"));
        VessaDonutCard card(QStringLiteral("Výdaje podle kategorie"), QStringLiteral("Pohyby: 15."), nullptr,
                            new VessaDonutRing, legend);
        card.resize(560, 432);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QApplication::processEvents();
        const QRect area(card.legendArea()->mapTo(&card, QPoint(0, 0)), card.legendArea()->size());
        const QRect row(legend->mapTo(&card, QPoint(0, 0)), legend->size());
        // The row's centre must be within 1 px of the area's centre.
        QVERIFY2(qAbs(row.center().y() - area.center().y()) <= 1,
                 qPrintable(QStringLiteral("%1 in %2").arg(row.center().y()).arg(area.center().y())));
        test::saveScreenshot(&card, QStringLiteral("donut-card-short-legend"));
    }

    // Unusable values count as nothing; the rest still make a ring, even when their sum
    // would not fit in a double.

    void donutRingSkipsUnusableValues_data()
    {
        using S = VessaDonutSegment;
        using T = VessaTheme::Token;
        // Infinity, NaN and negative values are the unusable ones.
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QList<VessaDonutSegment>>("segments");
        QTest::addColumn<int>("at90");
        QTest::addColumn<int>("at300");
        // The ints are the expected segment at 90 and 300 degrees, or -1 for none. With the
        // infinite slice dropped, 30 fills the whole ring. Two values of 1e308 overflow to
        // infinity when added, yet split the ring in halves: 0 at 90, 1 at 300. In the third row
        // only 30 and 10 count: segment 2 spans 0 to 270 degrees and segment 3 spans 270 to 360.
        QTest::newRow("an infinite slice") << QList<S>{{inf, T::Teal}, {30, T::Brand}} << 1 << 1;
        QTest::newRow("total overflows") << QList<S>{{1e308, T::Teal}, {1e308, T::Brand}} << 0 << 1;
        QTest::newRow("not a number and negative")
            << QList<S>{{nan, T::Teal}, {-10, T::Cyan}, {30, T::Brand}, {10, T::Warning}} << 2 << 3;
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
        // The corner lies outside the ring, so it holds the unpainted background.
        const QColor empty = image.pixelColor(0, 0);
        // Clockwise from twelve o'clock, half way across the ring.
        const auto check = [&](qreal degrees, int expected) {
            const qreal radians = qDegreesToRadians(degrees);
            // A point 62 px from the centre (72, 72), clockwise from the top; e.g. 90 degrees
            // gives (134, 72).
            const QPointF point(72 + 62 * std::sin(radians), 72 - 62 * std::cos(radians));
            const std::optional<int> hit = ring.segmentAt(point);
            if (expected < 0)
                return !hit && image.pixelColor(point.toPoint()) == empty;
            return hit == expected
                && sameRgb(image.pixelColor(point.toPoint()), VessaTheme::color(segments[expected].color));
        };
        QVERIFY(check(90, at90));
        QVERIFY(check(300, at300));
    }

    void donutRingHitTesting()
    {
        VessaDonutRing ring;
        ring.resize(144, 144);
        // Shares of 25 and 75 make segment 0 span 0 to 90 degrees and segment 1 span 90 to 360.
        ring.setSegments({{25, VessaTheme::Token::Brand}, {75, VessaTheme::Token::Teal}});
        // Right of centre on the ring: a quarter of the way round, the boundary goes to the next.
        QCOMPARE(ring.segmentAt(QPointF(72 + 65, 72.0)), std::optional<int>(1));
        // (102, 12) is about 26.6 degrees round and 67 px out, so it falls on segment 0.
        QCOMPARE(ring.segmentAt(QPointF(72 + 30, 72 - 60)), std::optional<int>(0));
        // The centre is the ring's hole, and (2, 2) lies outside the ring.
        QCOMPARE(ring.segmentAt(QPointF(72, 72)), std::nullopt);
        QCOMPARE(ring.segmentAt(QPointF(2, 2)), std::nullopt);
    }
};

QTEST_MAIN(VessaCardTest)
#include "tst_vessa_card.moc"
