/*
 * Tests the about view: its version label, its three links, its size and scrolling at the largest
 * text, and screenshots in every pair of text size and appearance. Each slot builds an
 * AccountsUiFixture before the view, which supplies setLook for the text size and appearance.
 * OpenedUrls makes itself the https handler of QDesktopServices, so addresses from activated links
 * land in its list instead of a browser.
 */
#include "ui/accounts/accounts_ui_fixture.h"

#include "core/integrations/zorvik_public_info.h"
#include "ui/integrations/about_zorvik_view.h"

#include <QDesktopServices>
#include <QScrollArea>
#include <QScrollBar>

using namespace zorvik;
using namespace zorvik::accountstest;

// Takes the addresses handed to the system instead of a browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // While this object lives, QDesktopServices::openUrl calls the open slot by name for any https
    // address. The handler is not owned and must be unset before the object is destroyed, which
    // the destructor does.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class AboutZorvikViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheVersionLine()
    {
        AccountsUiFixture f;
        // versionLine builds the text from the version and the build number, and the label shows
        // it under the object name about-version.
        AboutZorvikView view(ZorvikPublicInfo::versionLine(QStringLiteral("1.4"), QStringLiteral("27")));
        QCOMPARE(view.versionLabel()->objectName(), QStringLiteral("about-version"));
        QCOMPARE(view.versionLabel()->text(), QStringLiteral("Verze 1.4 (27)"));
    }

    void theLinksOpenTheProductPages()
    {
        AccountsUiFixture f;
        OpenedUrls opened;
        AboutZorvikView view(QStringLiteral("Verze 1.4 (27)"));
        view.show();
        for (const QString &identifier :
             {QStringLiteral("about-website"), QStringLiteral("about-support"), QStringLiteral("about-privacy")}) {
            auto *link = view.findChild<QLabel *>(identifier);
            QVERIFY2(link, qPrintable(identifier));
            // Each link label's tooltip holds its address. Emitting linkActivated with it acts as
            // a click, and the collected addresses must follow the three links in order.
            Q_EMIT link->linkActivated(link->toolTip());
        }
        QCOMPARE(opened.urls, (QList<QUrl>{ZorvikPublicInfo::website(), ZorvikPublicInfo::support(),
                                          ZorvikPublicInfo::privacyPolicy()}));
    }

    void keepsItsFrameAndScrollsAtTheLargestText()
    {
        AccountsUiFixture f;
        f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Largest, false});
        AboutZorvikView view(QStringLiteral("Verze 1.4 (27)"));
        view.show();
        QApplication::processEvents();
        // At the largest text the view keeps its 540 by 620 size, and its scroll area gains a
        // vertical range instead of the view growing.
        QCOMPARE(view.size(), QSize(540, 620));
        QVERIFY(view.scrollArea()->verticalScrollBar()->maximum() > 0);
        // The name label is found by its text, with the first QLabel as the fallback. At the
        // largest size its font measures 39 pixels.
        auto *name = view.findChild<QLabel *>();
        for (QLabel *label : view.findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Zorvik"))
                name = label;
        QCOMPARE(VessaTextPreferences::pixelSize(name->font()), 39.0);
    }

    void screenshots()
    {
        // Each of the four pairs gets a fresh fixture and view, and the screenshot is named by the
        // raw values of the size and the appearance.
        for (VessaTextSize size : {VessaTextSize::Standard, VessaTextSize::Largest}) {
            for (VessaAppearance appearance : {VessaAppearance::Light, VessaAppearance::Dark}) {
                AccountsUiFixture f;
                f.setLook({QString(), appearance, size, false});
                AboutZorvikView view(QStringLiteral("Verze 0.1.0 (—)"));
                view.show();
                QApplication::processEvents();
                test::saveScreenshot(&view, QStringLiteral("about-%1-%2")
                                                .arg(vessaTextSizeRawValue(size), vessaAppearanceRawValue(appearance)));
            }
        }
    }
};

QTEST_MAIN(AboutZorvikViewTest)
#include "tst_about_zorvik_view.moc"
