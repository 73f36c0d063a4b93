#include "ui/design/demo_badge.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_theme.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

using namespace zorvik;
using A = VessaResolvedAppearance;

Q_DECLARE_METATYPE(zorvik::VessaResolvedAppearance)

namespace {
bool sameRgb(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}
} // namespace

class VessaPopoverTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { VessaTheme::setCurrent(A::Light); }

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
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTest::mouseClick(badge, Qt::LeftButton);
        auto *popover = qobject_cast<VessaPopover *>(badge->popover());
        QVERIFY(popover);
        QVERIFY(popover->windowFlags() & Qt::Popup);
        QVERIFY(QTest::qWaitForWindowExposed(popover));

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
};

QTEST_MAIN(VessaPopoverTest)
#include "tst_vessa_popover.moc"
