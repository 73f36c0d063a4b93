#include "platform/desktop_compositing.h"
#include "ui/design/demo_badge.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLayout>
#include <QTest>

using namespace zorvik;
using A = VessaResolvedAppearance;


namespace {
bool sameRgb(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

// Shows `window` and opens the explanation of its badge with a click; null when either
// never shows.
VessaPopover *openExplanation(QWidget &window, DemoBadge *badge)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    QTest::mouseClick(badge, Qt::LeftButton);
    auto *popover = qobject_cast<VessaPopover *>(badge->popover());
    return popover && QTest::qWaitForWindowExposed(popover) ? popover : nullptr;
}
} // namespace

class VessaPopoverTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        VessaTheme::setCurrent(A::Light);
        setDesktopCompositesOverride(std::nullopt);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    // The demo badge's explanation wears the shared look: a card-shaped surface with a
    // border outline and a shadow, standing out from a white card behind it.
    void popoverHasTheSharedLook_data()
    {
        QTest::addColumn<VessaResolvedAppearance>("appearance");
        for (const A a : {A::Light, A::Dark, A::HighContrastLight, A::HighContrastDark})
            QTest::newRow(qPrintable(vessaResolvedAppearanceName(a))) << a;
    }
    void popoverHasTheSharedLook()
    {
        QFETCH(VessaResolvedAppearance, appearance);
        VessaTheme::setCurrent(appearance);
        VessaCard card;
        card.setTitle(QStringLiteral("Zůstatek"));
        auto *badge = new DemoBadge;
        card.setAccessory(badge);
        card.resize(400, 200);
        VessaPopover *popover = openExplanation(card, badge);
        QVERIFY(popover);
        QVERIFY(popover->windowFlags() & Qt::Popup);

        const QRect surface = popover->surfaceRect();
        QCOMPARE(surface.width(), 300);
        // Content 12 inside the surface.
        const QMargins margins = popover->contentLayout()->contentsMargins();
        QCOMPARE(margins.left() - VessaPopover::shadowMargin, VessaPopover::padding);
        QCOMPARE(margins.top() - VessaPopover::shadowMargin, VessaPopover::padding);
        for (QLabel *label : popover->findChildren<QLabel *>())
            QVERIFY(surface.adjusted(12, 12, -12, -12).contains(label->geometry()));
        // The surface sits 6 below the badge, centred under it.
        const QPoint badgeBottom = badge->mapToGlobal(QPoint(badge->width() / 2, badge->height()));
        QCOMPARE(popover->mapToGlobal(surface.topLeft()).y(), badgeBottom.y() + 6);

        const QImage image = popover->grab().toImage();
        const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
        // Outline in `border`, filled with `surface` inside it.
        QVERIFY2(sameRgb(at(surface.center().x(), surface.top()), VessaTheme::border()),
                 qPrintable(at(surface.center().x(), surface.top()).name()));
        QVERIFY(sameRgb(at(surface.center().x(), surface.top() + 4), VessaTheme::surface()));
        // Rounded with the card's radius: the very corner of the surface is not painted.
        QVERIFY(at(surface.left() + 1, surface.top() + 1).alpha() < 60);
        QVERIFY(at(surface.left() + int(VessaCard::cornerRadius), surface.top()).alpha() == 255);
        // A shadow just outside the surface, fading to nothing at the window's edge.
        const int nearShadow = at(surface.center().x(), surface.bottom() + 2).alpha();
        QVERIFY2(nearShadow >= 20, qPrintable(QString::number(nearShadow)));
        QVERIFY(at(surface.center().x(), image.height() - 1).alpha() <= 2);
        QCOMPARE(at(0, 0).alpha(), 0);
        popover->close();
    }

    // Without a compositor nothing behind the window can show through its corners or its
    // shadow (they would be black): the window is cut to a square, opaque surface.
    void popoverIsOpaqueWithoutACompositor_data()
    {
        QTest::addColumn<bool>("composites");
        QTest::newRow("compositor") << true;
        QTest::newRow("no compositor") << false;
    }
    void popoverIsOpaqueWithoutACompositor()
    {
        QFETCH(bool, composites);
        setDesktopCompositesOverride(composites);
        QWidget window;
        auto *badge = new DemoBadge(&window);
        window.resize(400, 200);
        VessaPopover *popover = openExplanation(window, badge);
        QVERIFY(popover);

        const QRect surface = popover->surfaceRect();
        QCOMPARE(popover->testAttribute(Qt::WA_TranslucentBackground), composites);
        QCOMPARE(popover->mask(), composites ? QRegion() : QRegion(surface));
        const QImage image = popover->grab().toImage();
        const QColor corner = image.pixelColor(surface.topLeft());
        const QColor inside = image.pixelColor(surface.topLeft() + QPoint(2, 2));
        if (composites) {
            QVERIFY(corner.alpha() < 60);
        } else {
            QVERIFY2(corner.alpha() == 255 && sameRgb(corner, VessaTheme::border()), qPrintable(corner.name()));
            QVERIFY2(inside.alpha() == 255 && sameRgb(inside, VessaTheme::surface()), qPrintable(inside.name()));
        }
        popover->close();
    }

    // A popover of a fixed width is as tall as its wrapped lines at that width, at every
    // text size; where its own size is fixed, the content scrolls instead of squeezing.
    void popoverTakesTheHeightOfItsWrappedText_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::newRow("standard") << VessaTextSize::Standard;
        QTest::newRow("largest") << VessaTextSize::Largest;
    }
    void popoverTakesTheHeightOfItsWrappedText()
    {
        QFETCH(VessaTextSize, size);
        VessaTextPreferences::shared().setSize(size);
        QWidget window;
        auto *badge = new DemoBadge(&window);
        window.resize(400, 200);
        VessaPopover *popover = openExplanation(window, badge);
        QVERIFY(popover);
        const QList<QLabel *> labels = popover->findChildren<QLabel *>();
        QVERIFY(labels.size() >= 2);
        for (QLabel *label : labels) {
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1 px of %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
            QVERIFY(popover->surfaceRect().contains(QRect(label->mapTo(popover, QPoint(0, 0)), label->size())));
        }
        popover->close();

        VessaPopover fixed(&window);
        fixed.setFixedSize(200, 120);
        fixed.scrollContent();
        auto *text = new QLabel(DemoBadge::explanationText.repeated(3));
        text->setWordWrap(true);
        fixed.contentLayout()->addWidget(text);
        fixed.showBelow(badge);
        QVERIFY(QTest::qWaitForWindowExposed(&fixed));
        QCOMPARE(fixed.size(), QSize(200, 120));
        QVERIFY(text->height() >= text->heightForWidth(text->width()));
        auto *scroll = fixed.findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->verticalScrollBar()->maximum() > 0);
        // The card shows through the scrolling column.
        QVERIFY(!scroll->widget()->autoFillBackground() && !scroll->viewport()->autoFillBackground());
        QVERIFY(fixed.surfaceRect().contains(QRect(scroll->mapTo(&fixed, QPoint(0, 0)), scroll->size())));
    }

    // Every popover stays on its anchor's screen: below the anchor if it fits, else above,
    // shifted sideways at the edges; one taller than the room below and above goes where
    // there is more room and is pushed inside.
    void placementKeepsTheSurfaceOnTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("surface");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1280, 800);
        const QSize card(300, 200);
        QTest::newRow("middle") << screen << QRect(600, 300, 80, 30) << card << QRect(490, 336, 300, 200);
        QTest::newRow("right edge") << screen << QRect(1200, 100, 80, 30) << card << QRect(980, 136, 300, 200);
        QTest::newRow("left edge") << screen << QRect(0, 100, 40, 30) << card << QRect(0, 136, 300, 200);
        QTest::newRow("bottom edge") << screen << QRect(600, 760, 80, 30) << card << QRect(490, 554, 300, 200);
        QTest::newRow("bottom right corner")
            << screen << QRect(1240, 770, 40, 30) << card << QRect(980, 564, 300, 200);
        QTest::newRow("just fits below") << screen << QRect(600, 564, 80, 30) << card << QRect(490, 600, 300, 200);
        QTest::newRow("one pixel short below")
            << screen << QRect(600, 565, 80, 30) << card << QRect(490, 359, 300, 200);
        QTest::newRow("taller than both sides, more room below")
            << screen << QRect(1200, 20, 80, 30) << QSize(300, 760) << QRect(980, 40, 300, 760);
        QTest::newRow("taller than both sides, more room above")
            << screen << QRect(100, 700, 80, 30) << QSize(300, 760) << QRect(0, 0, 300, 760);
        QTest::newRow("second screen with a panel")
            << QRect(1280, 32, 1920, 1048) << QRect(1282, 40, 40, 24) << card << QRect(1280, 70, 300, 200);
    }
    void placementKeepsTheSurfaceOnTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, anchor);
        QFETCH(QSize, surface);
        QFETCH(QRect, expected);
        const int m = VessaPopover::shadowMargin;
        const QSize window = surface + QSize(2 * m, 2 * m);
        const QPoint at = VessaPopover::placement(anchor, window, available);
        const QRect placed(at + QPoint(m, m), surface);
        QCOMPARE(placed, expected);
        QVERIFY(available.contains(placed));
    }

    // The real popover is placed that way: a badge at the screen's bottom right opens its
    // explanation above it, inside the screen.
    void aPopoverAtTheScreensCornerOpensInside()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window(nullptr, Qt::FramelessWindowHint);
        auto *badge = new DemoBadge(&window);
        window.resize(badge->sizeHint());
        window.move(available.bottomRight() - QPoint(window.width() - 1, window.height() - 1));
        VessaPopover *popover = openExplanation(window, badge);
        QVERIFY(popover);
        const QRect surface(popover->mapToGlobal(popover->surfaceRect().topLeft()), popover->surfaceRect().size());
        QVERIFY2(available.contains(surface), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(surface.x())
                                                             .arg(surface.y())
                                                             .arg(surface.width())
                                                             .arg(surface.height())));
        QVERIFY(surface.bottom() < badge->mapToGlobal(QPoint(0, 0)).y());
        popover->close();
    }
};

QTEST_MAIN(VessaPopoverTest)
#include "tst_vessa_popover.moc"
