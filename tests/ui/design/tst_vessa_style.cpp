/*
 * Checks that the application style draws scroll bars and input controls from the theme's tokens,
 * over a fixed desktop appearance. Each case picks an appearance in the shared preferences and
 * then builds a FixedDesktopAppearance and a VessaAppearanceRoot on the stack, so that look lasts
 * only for the case. initTestCase attaches an in-memory store to those preferences first. Widgets
 * are then shown and grabbed, and pixels at chosen spots are compared with token colours within a
 * tolerance. Style geometry is queried with options built by optionOf.
 */
#include "platform/memory_settings_store.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_style.h"
#include "ui/design/vessa_theme.h"
#include "support/ui/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <cmath>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;


namespace {

// Compares only red, green and blue, each within the tolerance, and ignores alpha. With the
// default of 3, (100,50,50) and (103,48,50) match, but they fail at a tolerance of 2. A tolerance
// of 0 demands equal channels.
bool vessaStyleNear(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Copies the bar's orientation, range, position and steps into a style option so that
// subControlRect and hitTestComplexControl see the bar's state. It reads the bar at call time, so
// after setValue a fresh option is needed.
QStyleOptionSlider optionOf(QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.upsideDown = bar->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return option;
}

} // namespace

class VessaStyleTest : public QObject {
    Q_OBJECT

    MemorySettingsStore m_store;

private Q_SLOTS:
    void initTestCase() { VessaAppearancePreferences::shared().attachStore(&m_store); }

    // One thin bar without arrow buttons for every scrolling area of the application, in
    // each appearance, whichever style the desktop has underneath.
    void scrollBarsAreThinAndTokenColoured_data()
    {
        // dark and contrast are what the fixed desktop reports, and choice is the appearance set
        // in the shared preferences.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("contrast");
        QTest::addColumn<VessaAppearance>("choice");
        QTest::newRow("light, desktop style") << false << false << VessaAppearance::System;
        QTest::newRow("dark") << true << false << VessaAppearance::Dark;
        QTest::newRow("high contrast light") << false << true << VessaAppearance::Light;
        QTest::newRow("high contrast dark") << false << true << VessaAppearance::Dark;
    }
    void scrollBarsAreThinAndTokenColoured()
    {
        QFETCH(bool, dark);
        QFETCH(bool, contrast);
        QFETCH(VessaAppearance, choice);
        VessaAppearancePreferences::shared().setAppearance(choice);
        FixedDesktopAppearance desktop(dark, contrast);
        VessaAppearanceRoot root(&desktop);
        // The root must have made VessaStyle the application style.
        QVERIFY(qobject_cast<VessaStyle *>(QApplication::style()));

        QScrollArea area;
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        // Sixty labels are far taller than the 200-pixel area, so the vertical bar must appear and
        // its capsule must be shorter than the bar.
        for (int i = 0; i < 60; ++i)
            column->addWidget(new QLabel(QStringLiteral("Řádek %1").arg(i)));
        area.setWidget(content);
        area.resize(300, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar *bar = area.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->width(), VessaStyle::scrollBarExtent);

        const QStyleOptionSlider option = optionOf(bar);
        QStyle *style = bar->style();
        // Empty add-line and sub-line rectangles mean the style lays out no arrow buttons.
        QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
        QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar).isEmpty());
        const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        QCOMPARE(slider.top(), 0); // at the top, with no arrow button above it
        // The capsule keeps its minimum length, yet stays shorter than the bar because only part
        // of the content is in view.
        QVERIFY(slider.height() >= VessaStyle::sliderMinimumLength && slider.height() < bar->height());

        // The capsule in the secondary text colour; on either side of it the bar shows
        // what lies behind, so no track and no arrows are drawn.
        const QImage image = bar->grab().toImage();
        // The capsule sits at the top and is shorter than the bar, so a pixel near the bottom
        // shows only what lies behind the bar.
        const QColor behind = image.pixelColor(0, bar->height() - 2);
        const QColor capsule = image.pixelColor(bar->width() / 2, slider.center().y());
        const QColor token = VessaTheme::secondaryText();
        // The capsule colour is the token blended over the background at 45%, or fully opaque in
        // high contrast. For example, a token channel of 0.4 over a background of 1.0 gives
        // 0.4*0.45 + 1.0*0.55 = 0.73.
        const qreal a = contrast ? 1.0 : 0.45;
        const QColor expected = QColor::fromRgbF(token.redF() * a + behind.redF() * (1 - a),
                                                 token.greenF() * a + behind.greenF() * (1 - a),
                                                 token.blueF() * a + behind.blueF() * (1 - a));
        QVERIFY2(vessaStyleNear(capsule, expected), qPrintable(capsule.name() + QLatin1Char(' ') + expected.name()));
        // Starting two rows below the capsule leaves room for its antialiased edge. Every pixel
        // beyond must equal the background exactly, which shows that no track is painted.
        for (int y = slider.bottom() + 2; y < bar->height(); ++y)
            for (int x = 0; x < bar->width(); ++x)
                QVERIFY2(vessaStyleNear(image.pixelColor(x, y), behind, 0), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // The capsule does not reach the bar's left edge, so that pixel beside its middle is
        // background too.
        QCOMPARE(image.pixelColor(0, slider.center().y()), behind);
    }

    // Check boxes and fields wear the theme in every appearance: a field is a rounded
    // surface with the border token around it (date pickers too); a check box's outline
    // stands out from the window, and a ticked one is filled with the brand.
    void controlsWearTheTheme_data() { scrollBarsAreThinAndTokenColoured_data(); }
    void controlsWearTheTheme()
    {
        QFETCH(bool, dark);
        QFETCH(bool, contrast);
        QFETCH(VessaAppearance, choice);
        VessaAppearancePreferences::shared().setAppearance(choice);
        FixedDesktopAppearance desktop(dark, contrast);
        VessaAppearanceRoot root(&desktop);

        QWidget window;
        // The window paints its palette's Window colour, which serves later as the colour behind
        // the check box.
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("Ruční nastavení"), QStringLiteral("Jiné")});
        auto *field = new QLineEdit(QStringLiteral("Text"));
        auto *date = new QDateEdit(QDate(2026, 12, 12));
        date->setCalendarPopup(true);
        auto *unticked = new QCheckBox(QStringLiteral("Po uložení synchronizovat"));
        auto *ticked = new QCheckBox(QStringLiteral("Zapnuto"));
        ticked->setChecked(true);
        for (QWidget *w : std::initializer_list<QWidget *>{combo, field, date, unticked, ticked})
            column->addWidget(w);
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // High contrast outlines fields in the text colour instead of the border token.
        const QColor outline = contrast ? VessaTheme::text() : VessaTheme::border();

        for (QWidget *w : std::initializer_list<QWidget *>{combo, field, date}) {
            const QImage image = w->grab().toImage();
            // Four pixels in from the left at mid-height lies inside the rounded frame, so that
            // pixel must be the surface token.
            const int middle = image.height() / 2;
            QVERIFY2(vessaStyleNear(image.pixelColor(4, middle), VessaTheme::surface()),
                     qPrintable(w->metaObject()->className() + QStringLiteral(" inside ")
                                + image.pixelColor(4, middle).name()));
            // The focused one shows the brand around it.
            const QColor expectedEdge = w->hasFocus() ? VessaTheme::primaryFill() : outline;
            // The tolerance of 40 per channel absorbs antialiasing on the edge pixel.
            QVERIFY2(vessaStyleNear(image.pixelColor(0, middle), expectedEdge, 40),
                     qPrintable(w->metaObject()->className() + QStringLiteral(" edge ")
                                + image.pixelColor(0, middle).name()));
            // Rounded: the very corner is not the field.
            QVERIFY(!vessaStyleNear(image.pixelColor(0, 0), VessaTheme::surface()));
        }

        // Asks the style where it places the indicator, so the sampled pixels follow the style's
        // own layout rather than a fixed offset.
        const auto indicatorOf = [](QCheckBox *box) {
            QStyleOptionButton option;
            option.initFrom(box);
            return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        };
        const QRect tickedRect = indicatorOf(ticked);
        const QImage tickedImage = ticked->grab().toImage();
        // Three pixels in from the indicator's top-left corner clears its rounding and lands on
        // the brand fill.
        QVERIFY2(vessaStyleNear(tickedImage.pixelColor(tickedRect.left() + 3, tickedRect.top() + 3), VessaTheme::primaryFill(), 12),
                 qPrintable(tickedImage.pixelColor(tickedRect.left() + 3, tickedRect.top() + 3).name()));
        const QRect untickedRect = indicatorOf(unticked);
        const QImage untickedImage = unticked->grab().toImage();
        // On a dark card the box is not the card's own colour: it takes the inset colour.
        const bool darkLook = vessaIsDark(VessaTheme::current());
        const QColor inside = untickedImage.pixelColor(untickedRect.center());
        QVERIFY2(vessaStyleNear(inside, darkLook ? VessaTheme::inset() : VessaTheme::surface()), qPrintable(inside.name()));
        // The outline differs clearly from the window behind it.
        const QColor behind = window.palette().color(QPalette::Window);
        // Scans the middle row from the indicator's left edge to its centre and keeps the pixel
        // whose grey level differs most from the window. That pixel must differ by at least 60
        // grey levels.
        int difference = 0;
        QColor strongest = behind;
        for (int x = untickedRect.left(); x <= untickedRect.center().x(); ++x) {
            const QColor pixel = untickedImage.pixelColor(x, untickedRect.center().y());
            if (qAbs(qGray(pixel.rgb()) - qGray(behind.rgb())) > difference) {
                difference = qAbs(qGray(pixel.rgb()) - qGray(behind.rgb()));
                strongest = pixel;
            }
        }
        QVERIFY2(difference >= 60, qPrintable(behind.name() + QLatin1Char(' ') + QString::number(difference)));
        // In the dark look the outline stands out from a card's surface as plainly as
        // text would (a contrast of at least 4.5 : 1).
        if (darkLook) {
            const auto luminance = [](const QColor &color) {
                // Linearises each sRGB channel and weights the results into relative luminance.
                // The ratio adds 0.05 to both sides: a luminance of 0.4 over a surface of 0.02
                // gives 0.45/0.07 ≈ 6.4, which passes.
                const auto channel = [](qreal c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
                return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
            };
            const qreal ratio = (luminance(strongest) + 0.05) / (luminance(VessaTheme::surface()) + 0.05);
            QVERIFY2(ratio >= 4.5, qPrintable(strongest.name() + QLatin1Char(' ') + QString::number(ratio)));
        }
        // Saves the window under a name that carries the data row's tag.
        test::saveScreenshot(&window, QStringLiteral("vessa-style-controls-") + QTest::currentDataTag());
    }

    // The capsule's place and length follow the value and the page; the track pages on.
    void sliderFollowsTheValue()
    {
        FixedDesktopAppearance desktop;
        VessaAppearanceRoot root(&desktop);
        QScrollBar bar(Qt::Horizontal);
        bar.setRange(0, 300);
        bar.setPageStep(100);
        bar.resize(400, VessaStyle::scrollBarExtent);
        QStyle *style = bar.style();
        bar.setValue(0);
        QStyleOptionSlider option = optionOf(&bar);
        const QRect first = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
        // Range 0..300 with a page of 100 spans 400 units, of which 100 are shown. On a 400-pixel
        // bar the capsule is therefore 400*100/400 = 100 pixels long and starts at 0. At the
        // maximum value it ends at the bar's end, starting at 400 - 100 = 300.
        QCOMPARE(first, QRect(0, 0, 100, VessaStyle::scrollBarExtent));
        bar.setValue(300);
        option = optionOf(&bar);
        const QRect last = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
        QCOMPARE(last, QRect(300, 0, 100, VessaStyle::scrollBarExtent));
        // A click on the track beyond the capsule pages on.
        bar.setValue(0);
        option = optionOf(&bar);
        // With the capsule covering x 0..99, the point x=350 is on the track beyond it and must
        // hit the add-page area.
        QCOMPARE(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(350, 5), &bar),
                 QStyle::SC_ScrollBarAddPage);
    }
};

// Creates the QApplication that widgets and styles need, then runs each private slot in order.
QTEST_MAIN(VessaStyleTest)
#include "tst_vessa_style.moc"
