#include "platform/memory_settings_store.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/privacy_toggle.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

using namespace zorvik;
using A = VessaResolvedAppearance;


namespace {

// `top` laid over `below`, as the painter blends them.
QColor over(const QColor &top, const QColor &below)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

// Height of the painted symbol: the rows holding a pixel of the label colour's hue.
int inkHeight(PrivacyToggle &toggle)
{
    const QImage image = toggle.grab().toImage();
    const QColor background = image.pixelColor(image.width() / 2, 3);
    int top = -1;
    int bottom = -1;
    // Columns clear of the rounded outline.
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (!near(image.pixelColor(x, y), background)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace

class PrivacyToggleTest : public QObject {
    Q_OBJECT

    MemorySettingsStore m_store;

private Q_SLOTS:
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&m_store);
        PrivacyPreferences::shared().attachStore(&m_store);
    }

    void init()
    {
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        PrivacyPreferences::shared().setEnabled(false);
        VessaTheme::setCurrent(A::Light);
    }

    // Beside the buttons of a toolbar the toggle is exactly as tall as they are, and
    // follows a change of the text size made while it is shown.
    void asTallAsTheButtonsBesideIt_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<int>("height");
        QTest::newRow("standard") << VessaTextSize::Standard << 36;
        QTest::newRow("larger") << VessaTextSize::Larger << 45;
        QTest::newRow("largest") << VessaTextSize::Largest << 54;
    }
    void asTallAsTheButtonsBesideIt()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, height);
        QWidget bar;
        auto *row = new QHBoxLayout(&bar);
        auto *button = new VessaSecondaryButton(QStringLiteral("Synchronizovat"));
        auto *iconOnly = new PrivacyToggle(true);
        auto *labelled = new PrivacyToggle(false);
        row->addWidget(button, 0, Qt::AlignVCenter);
        row->addWidget(iconOnly, 0, Qt::AlignVCenter);
        row->addWidget(labelled, 0, Qt::AlignVCenter);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        VessaTextPreferences::shared().setSize(size);
        // A toolbar gives its buttons the room they ask for.
        bar.resize(bar.sizeHint());
        QApplication::processEvents();
        QCOMPARE(button->height(), height);
        QCOMPARE(iconOnly->height(), height);
        QCOMPARE(labelled->height(), height);
        // The icon-only toggle keeps a symbol and no text; the labelled one names the action.
        QVERIFY(iconOnly->text().isEmpty());
        QCOMPARE(labelled->text(), PrivacyToggle::hideTitle);
    }

    void symbolGrowsWithTheText()
    {
        PrivacyToggle toggle(true);
        toggle.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toggle));
        const int standard = inkHeight(toggle);
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        QApplication::processEvents();
        toggle.adjustSize();
        const int largest = inkHeight(toggle);
        QVERIFY2(standard >= 8, qPrintable(QString::number(standard)));
        const qreal ratio = qreal(largest) / standard;
        QVERIFY2(ratio > 1.35 && ratio < 1.65, qPrintable(QStringLiteral("%1 -> %2").arg(standard).arg(largest)));
    }

    // Off it looks like any secondary button; on it keeps the brand tint and outline. All
    // of it comes from the theme, in every appearance.
    void drawnFromTheTokens_data()
    {
        QTest::addColumn<VessaResolvedAppearance>("appearance");
        QTest::addColumn<bool>("on");
        for (const A a : {A::Light, A::Dark, A::HighContrastLight, A::HighContrastDark})
            for (const bool on : {false, true})
                QTest::addRow("%s %s", qPrintable(vessaResolvedAppearanceName(a)), on ? "on" : "off") << a << on;
    }
    void drawnFromTheTokens()
    {
        QFETCH(VessaResolvedAppearance, appearance);
        QFETCH(bool, on);
        VessaTheme::setCurrent(appearance);
        PrivacyPreferences::shared().setEnabled(on);
        // Keyboard focus elsewhere, as when the toggle is clicked with the mouse.
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *field = new QLineEdit;
        auto *toggle = new PrivacyToggle(true);
        row->addWidget(field);
        row->addWidget(toggle);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
        QVERIFY(!toggle->hasFocus());
        QCOMPARE(toggle->isChecked(), on);
        QCOMPARE(toggle->fill(), on ? VessaTheme::brandSoft() : VessaTheme::surface());
        QCOMPARE(toggle->border(), on ? VessaTheme::brand() : VessaTheme::border());
        QCOMPARE(toggle->foreground(), VessaTheme::brand());

        // Painted as reported: the fill (and any hover wash) just inside the outline, over
        // the window behind.
        const QImage image = toggle->grab().toImage();
        const QColor behind = toggle->palette().color(QPalette::Window);
        const QColor wash = VessaTheme::withOpacity(VessaTheme::brand(), toggle->washOpacity());
        const QColor painted = image.pixelColor(4, image.height() / 2);
        QVERIFY2(near(painted, over(wash, over(toggle->fill(), behind))), qPrintable(painted.name()));
        const QColor outline = image.pixelColor(image.width() / 2, 0);
        QVERIFY2(near(outline, over(toggle->border(), behind)), qPrintable(outline.name()));
    }
};

QTEST_MAIN(PrivacyToggleTest)
#include "tst_privacy_toggle.moc"
