/*
 * Qt Test case for the status message and the status badge. It checks that each message kind picks
 * a symbol and a colour token, that long text wraps to its full height in both views, and that the
 * badge's tint is partly transparent and its title is its accessible name. It also saves
 * screenshots of all the views in light and dark. init puts the theme back to Light and the text
 * size back to Standard before each slot, since screenshots ends on Dark and Largest.
 */
#include "support/ui/screenshot.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;
using K = VessaStatusMessage::Kind;
using T = VessaTheme::Token;

// Registers Kind with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(zorvik::VessaStatusMessage::Kind)

namespace {
// Long enough to wrap over more than three lines at the widths used below.
const QString longText = QStringLiteral(
    "Token se nepodařilo ověřit, protože banka odpověděla chybou. Zkontrolujte, že je token platný a že má "
    "oprávnění ke čtení pohybů, a zkuste to znovu za několik minut.");

// The widget laid out at `width` inside a window, as a screen would hold it.
void layOut(QWidget &window, QWidget *widget, int width)
{
    // Zero margins make the widget as wide as the window. The stretch takes the spare height, so
    // the widget keeps its height-for-width height. A failed QVERIFY here returns only from this
    // helper, though the test is still marked as failed.
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    layout->addStretch(1);
    window.resize(width, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}
} // namespace

class VessaStatusViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    void messageKindsBySymbolAndColour_data()
    {
        QTest::addColumn<VessaStatusMessage::Kind>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<VessaTheme::Token>("color");
        // Warning and error share one symbol and differ only in colour token.
        QTest::newRow("information") << K::Information << QStringLiteral("info.circle") << T::SecondaryText;
        QTest::newRow("success") << K::Success << QStringLiteral("checkmark.circle.fill") << T::Income;
        QTest::newRow("warning") << K::Warning << QStringLiteral("exclamationmark.triangle.fill") << T::Warning;
        QTest::newRow("error") << K::Error << QStringLiteral("exclamationmark.triangle.fill") << T::Expense;
    }
    void messageKindsBySymbolAndColour()
    {
        QFETCH(VessaStatusMessage::Kind, kind);
        QFETCH(QString, symbol);
        QFETCH(VessaTheme::Token, color);
        VessaStatusMessage message(QStringLiteral("Token je uložený."), kind);
        QCOMPARE(message.symbol(), symbol);
        QVERIFY(VessaSymbols::contains(symbol));
        QCOMPARE(message.symbolView()->color(), color);
        // The label's text colour comes from the same token as the symbol.
        QCOMPARE(message.label()->palette().color(QPalette::WindowText), VessaTheme::color(color));
        QCOMPARE(message.accessibleName(), QStringLiteral("Token je uložený."));

        // Changing the kind afterwards must update both the symbol's colour and the label's
        // colour.
        message.setKind(K::Information);
        QCOMPARE(message.symbolView()->color(), T::SecondaryText);
        QCOMPARE(message.label()->palette().color(QPalette::WindowText), VessaTheme::secondaryText());
    }

    void longTextsWrapToTheirFullHeight()
    {
        QWidget window;
        auto *message = new VessaStatusMessage(longText, K::Error);
        layOut(window, message, 300);
        QLabel *label = message->label();
        QVERIFY(label->wordWrap());
        // At least its height for its width, so no wrapped line is clipped.
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        // More than three line heights proves the text really wrapped.
        QVERIFY(label->height() > 3 * QFontMetrics(label->font()).height());

        QWidget badgeWindow;
        auto *badge = new VessaStatusBadge(longText, QStringLiteral("exclamationmark.triangle.fill"), T::Warning);
        layOut(badgeWindow, badge, 260);
        QLabel *title = badge->content()->label();
        QVERIFY(badge->width() <= 260);
        QVERIFY(title->height() >= title->heightForWidth(title->width()));
        QVERIFY(title->height() > 3 * QFontMetrics(title->font()).height());
        // The tinted background holds all of it, padding included.
        QCOMPARE(badge->height(), title->height() + 2 * int(VessaStatusBadge::verticalPadding));
    }

    void badgeIsTintedAndSpeaksItsTitle()
    {
        VessaStatusBadge badge(QStringLiteral("Aktivní"), QStringLiteral("checkmark.circle.fill"), T::Income);
        badge.show();
        QVERIFY(QTest::qWaitForWindowExposed(&badge));
        QCOMPARE(badge.accessibleName(), QStringLiteral("Aktivní"));
        QCOMPARE(VessaTextPreferences::pixelSize(badge.content()->label()->font()), 12.0);
        QCOMPARE(badge.content()->label()->font().weight(), QFont::DemiBold);
        // Rendered without the window behind it, the tint keeps its own opacity.
        QImage image(badge.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Rendered with DrawChildren but without DrawWindowBackground onto a transparent image, so
        // the sampled pixel is the tint alone. Its alpha must lie within 2 of 255 × tintOpacity;
        // for an opacity of 0.2 that means 49 to 53.
        badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor tint = image.pixelColor(badge.width() / 2, 2);
        QVERIFY2(qAbs(tint.alpha() - qRound(255 * VessaStatusBadge::tintOpacity)) <= 2, qPrintable(QString::number(tint.alpha())));
        // The tint's green channel must be within 3 of the income colour's.
        QVERIFY(qAbs(tint.green() - VessaTheme::income().green()) <= 3);
    }

    void screenshots()
    {
        // For each appearance, the theme and the Largest text size are set, and every message
        // kind, the badges and a long badge are laid out in one window.
        for (auto appearance : {VessaResolvedAppearance::Light, VessaResolvedAppearance::Dark}) {
            VessaTheme::setCurrent(appearance);
            VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
            QWidget window;
            test::fillBackground(&window, VessaTheme::surface());
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(new VessaStatusMessage(QStringLiteral("Poslední synchronizace proběhla v pořádku."),
                                                     K::Success));
            layout->addWidget(new VessaStatusMessage(QStringLiteral("Záloha je starší než 30 dní."), K::Warning));
            layout->addWidget(new VessaStatusMessage(longText, K::Error));
            layout->addWidget(new VessaStatusMessage(QStringLiteral("Token se ukládá jen na tomto počítači."),
                                                     K::Information));
            auto *badges = new QHBoxLayout;
            badges->addWidget(new VessaStatusBadge(QStringLiteral("Aktivní"), QStringLiteral("checkmark.circle.fill"),
                                                   T::Income));
            badges->addWidget(new VessaStatusBadge(QStringLiteral("Čeká na kontrolu"),
                                                   QStringLiteral("exclamationmark.triangle.fill"), T::Warning));
            badges->addStretch(1);
            layout->addLayout(badges);
            layout->addWidget(new VessaStatusBadge(longText, QStringLiteral("info.circle"), T::Blue));
            layout->addStretch(1);
            window.resize(560, 560);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The file name carries the appearance's name, so the light and dark shots do not
            // overwrite each other.
            test::saveScreenshot(&window, QStringLiteral("status-views-%1").arg(vessaResolvedAppearanceName(appearance)));
        }
    }
};

QTEST_MAIN(VessaStatusViewsTest)
#include "tst_vessa_status_views.moc"
