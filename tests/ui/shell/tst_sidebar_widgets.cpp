/*
 * Tests the dashboard sidebar: which rows it lists for stored favourites and open groups, and
 * selection by clicks, arrow keys and the settings entry. It also checks which rows repaint on a
 * section change, transition guards, pinning through the context and favourites menus, attention
 * badges, the stored-balance summary and its fitted amount label, and the icons of the shell's
 * symbols. Each test builds a fresh TestAppContainer whose settings, navigation and services the
 * sidebar reads. The cleanup step resets the two shared preference singletons after every test so
 * masking and text size don't leak. PaintedRows records, through an application-wide event filter,
 * which "nav-" widgets paint.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/sidebar_attention.h"
#include "support/app/test_app_container.h"
#include "support/ui/screenshot.h"
#include "ui/accounts/account_picker.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/shell/dashboard_sidebar.h"
#include "ui/shell/dashboard_sidebar_row.h"
#include "ui/shell/sidebar_balance_summary.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QToolButton>

using namespace zorvik;

// Registers VessaTextSize as a metatype so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(zorvik::VessaTextSize)
using S = DashboardSection;
using G = DashboardSidebarGroup;

namespace {

// Gives the visible rows' object names in display order, each of the form "nav-<section>".
QStringList rowIdentifiers(const DashboardSidebar &sidebar)
{
    QStringList identifiers;
    for (DashboardSidebarRow *row : sidebar.visibleRows())
        identifiers.append(row->objectName());
    return identifiers;
}

// Separators are skipped, so an empty list means the menu has no real actions.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

// The sidebar's rows and its settings entry painted while it lives, by identifier.
class PaintedRows : public QObject {
public:
    // Installed on the application, so it sees paint events of every object; the destructor
    // removes it so it never outlives the test.
    PaintedRows() { qApp->installEventFilter(this); }
    ~PaintedRows() override { qApp->removeEventFilter(this); }
    // Sorting makes the result independent of paint order, the set drops repeated paints, and
    // clearing means each call reports only paints since the previous one.
    QStringList take()
    {
        QStringList painted(m_painted.begin(), m_painted.end());
        painted.sort();
        m_painted.clear();
        return painted;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Only the rows and the settings entry carry the "nav-" prefix.
        if (event->type() == QEvent::Paint && object->objectName().startsWith(QLatin1String("nav-")))
            m_painted.insert(object->objectName());
        // Returning false lets every paint go ahead; the filter only observes.
        return false;
    }

private:
    QSet<QString> m_painted;
};

} // namespace

class SidebarWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, so privacy masking and the Largest text size set by one test
    // do not reach the next.
    void cleanup()
    {
        PrivacyPreferences::shared().setEnabled(false);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    void listsTheSectionsWithTheFavoritesAndTheOpenGroups_data()
    {
        // "-" leaves the key unwritten; an empty string writes an empty favourites list.
        QTest::addColumn<QString>("stored"); // "-": nothing stored
        QTest::addColumn<bool>("toolsOpen");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("favoritesHeading");

        // With nothing stored, Transactions and Subscriptions are pinned by default, which puts
        // Subscriptions before Review; the closed Tools group adds no rows.
        QTest::newRow("first start")
            << "-" << false
            << QStringList{"nav-overview", "nav-transactions", "nav-subscriptions", "nav-review", "nav-categories",
                           "nav-currencies", "nav-budgets", "nav-forecast", "nav-calendar", "nav-taxes"}
            << true;
        // With no pins, sections follow plain group order, the open Tools group adds its four
        // rows, and there is no favourites heading.
        QTest::newRow("no favourites")
            << "" << true
            << QStringList{"nav-overview", "nav-transactions", "nav-review", "nav-categories", "nav-currencies",
                           "nav-subscriptions", "nav-budgets", "nav-forecast", "nav-calendar", "nav-taxes",
                           "nav-reports", "nav-ioExport", "nav-qrPayment", "nav-rules"}
            << false;
        // Pins keep their stored order, the unknown "nope" is dropped, and Overview stays first
        // without appearing twice.
        QTest::newRow("every tool pinned, unknown names skipped")
            << "rules,reports,nope,ioExport,qrPayment,overview" << true
            << QStringList{"nav-overview", "nav-rules", "nav-reports", "nav-ioExport", "nav-qrPayment",
                           "nav-transactions", "nav-review", "nav-categories", "nav-currencies", "nav-subscriptions",
                           "nav-budgets", "nav-forecast", "nav-calendar", "nav-taxes"}
            << true;
    }

    void listsTheSectionsWithTheFavoritesAndTheOpenGroups()
    {
        QFETCH(QString, stored);
        QFETCH(bool, toolsOpen);
        QFETCH(QStringList, rows);
        QFETCH(bool, favoritesHeading);

        TestAppContainer app;
        // The "-" case writes no key, so the sidebar sees a first start.
        if (stored != QStringLiteral("-"))
            QVERIFY(app.settings.setText(DashboardSidebarPreferences::favoritesKey, stored));
        QVERIFY(app.settings.setBoolean(QStringLiteral("zorvik.sidebar.toolsExpanded"), toolsOpen));
        DashboardSidebar sidebar(app.environment());
        QCOMPARE(rowIdentifiers(sidebar), rows);
        QCOMPARE(sidebar.favoritesHeading() != nullptr, favoritesHeading);
        // The groups are always there, with rows or without.
        for (G group : {G::Finance, G::Planning, G::Tools})
            QVERIFY(sidebar.groupHeader(group));
        // The Tools header's checked state mirrors the stored expansion.
        QCOMPARE(sidebar.groupHeader(G::Tools)->isChecked(), toolsOpen);
    }

    void clicksAndArrowsSelectThroughTheNavigation()
    {
        TestAppContainer app;
        DashboardSidebar sidebar(app.environment());
        sidebar.resize(240, 800);
        sidebar.show();
        sidebar.activateWindow();
        // Waits for activation so the later key events reach the focused row.
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        QVERIFY(sidebar.row(S::Overview)->isSelected());

        QTest::mouseClick(sidebar.row(S::Review), Qt::LeftButton);
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Review));
        QVERIFY(sidebar.row(S::Review)->isSelected());
        QVERIFY(!sidebar.row(S::Overview)->isSelected());
        // The selected row's title is DemiBold and the others stay Medium.
        QCOMPARE(sidebar.row(S::Review)->titleLabel()->font().weight(), QFont::DemiBold);
        QCOMPARE(sidebar.row(S::Overview)->titleLabel()->font().weight(), QFont::Medium);
        QVERIFY(sidebar.row(S::Review)->tile()->isSelected());

        sidebar.row(S::Review)->setFocus();
        // Down selects the next visible row and moves focus with it.
        QTest::keyClick(sidebar.row(S::Review), Qt::Key_Down);
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Categories));
        QVERIFY(sidebar.row(S::Categories)->hasFocus());
        QTest::keyClick(sidebar.row(S::Categories), Qt::Key_Up);
        // In the default order Review comes after Subscriptions, so two Ups from Categories land
        // on Subscriptions.
        QTest::keyClick(sidebar.row(S::Review), Qt::Key_Up);
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Subscriptions));
        // The first row stays first.
        sidebar.row(S::Overview)->setFocus();
        // Up on the first row changes nothing.
        QTest::keyClick(sidebar.row(S::Overview), Qt::Key_Up);
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Subscriptions));

        // Settings is the bar's entry, not a row: then no row is selected.
        QTest::mouseClick(sidebar.settingsEntry(), Qt::LeftButton);
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Settings));
        QCOMPARE(sidebar.settingsEntry()->objectName(), QStringLiteral("nav-settings"));
        QVERIFY(sidebar.settingsEntry()->isChecked());
        // While Settings is selected, no row shows as selected.
        for (DashboardSidebarRow *row : sidebar.visibleRows())
            QVERIFY(!row->isSelected());
        QTest::mouseClick(sidebar.row(S::Overview), Qt::LeftButton);
        // Selecting a row unchecks the settings entry again.
        QVERIFY(!sidebar.settingsEntry()->isChecked());
    }

    // Every row hears each change of section; repainting them all took a few
    // milliseconds of every section's opening.
    void aSectionChangeRepaintsOnlyWhatItMovesBetween()
    {
        TestAppContainer app;
        DashboardSidebar sidebar(app.environment());
        sidebar.resize(240, 800);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        // Flushes the paints from showing, so they are not counted once the filter is installed
        // below.
        QCoreApplication::sendPostedEvents();
        PaintedRows painted;

        const auto select = [&](DashboardSection section) {
            app.navigation.setSelection(section);
            QCoreApplication::sendPostedEvents(); // the update request paints
            return painted.take();
        };
        // Only the row losing the selection and the row gaining it repaint: from Overview to
        // Review, these two names.
        QCOMPARE(select(S::Review), (QStringList{QStringLiteral("nav-overview"), QStringLiteral("nav-review")}));
        QCOMPARE(select(S::Categories), (QStringList{QStringLiteral("nav-categories"), QStringLiteral("nav-review")}));
        // The settings entry takes part like a row when it gains or loses the selection.
        QCOMPARE(select(S::Settings), (QStringList{QStringLiteral("nav-categories"), QStringLiteral("nav-settings")}));
        QCOMPARE(select(S::Overview), (QStringList{QStringLiteral("nav-overview"), QStringLiteral("nav-settings")}));
    }

    void aGuardHoldsASidebarSelection()
    {
        TestAppContainer app;
        DashboardSidebar sidebar(app.environment());
        sidebar.show();
        // Receives the transition the guard holds back, to be run later.
        DashboardNavigation::Action held;
        // The guard gets the transition as an action instead of it running, so the click leaves
        // the selection unchanged.
        app.navigation.installTransitionGuard(QUuid::createUuid(),
                                              [&held](DashboardNavigation::Action action) { held = std::move(action); });
        QTest::mouseClick(sidebar.row(S::Budgets), Qt::LeftButton);
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Overview));
        QVERIFY(!sidebar.row(S::Budgets)->isSelected());
        // Running the held action completes the move to Budgets.
        held();
        QVERIFY(sidebar.row(S::Budgets)->isSelected());
    }

    void aSectionSelectedElsewhereOpensItsGroup()
    {
        TestAppContainer app;
        // Rules is selected before the sidebar exists, and its group, Tools, is closed.
        app.navigation.setSelection(S::Rules);
        DashboardSidebar sidebar(app.environment());
        QVERIFY(!sidebar.preferences()->isExpanded(G::Tools));
        sidebar.show();
        // Showing the sidebar opens the selected section's group.
        QVERIFY(sidebar.preferences()->isExpanded(G::Tools));
        QVERIFY(sidebar.row(S::Rules)->isSelected());

        // Closed by hand, it stays closed until a section of it is selected again.
        QTest::mouseClick(sidebar.groupHeader(G::Tools), Qt::LeftButton);
        QVERIFY(!sidebar.preferences()->isExpanded(G::Tools));
        // Closing by hand is persisted under the tools key.
        QCOMPARE(app.settings.boolean(QStringLiteral("zorvik.sidebar.toolsExpanded")).value, false);
        // A closed group gives no row, so row() returns null.
        QVERIFY(!sidebar.row(S::Rules));
        app.navigation.setSelection(S::Overview);
        QVERIFY(!sidebar.preferences()->isExpanded(G::Tools));
        // QR payment belongs to Tools, so showing it reopens the group and selects its row.
        app.navigation.showQRPayment(QRPrefillRequest{});
        QVERIFY(sidebar.preferences()->isExpanded(G::Tools));
        QVERIFY(sidebar.row(S::QrPayment)->isSelected());

        // A pinned section is visible without its group.
        sidebar.preferences()->setExpanded(G::Tools, false);
        // setPinned is given the current selection, which is why the pin can reopen the group for
        // it.
        sidebar.preferences()->setPinned(S::Reports, true, app.navigation.selection());
        QVERIFY(sidebar.preferences()->isExpanded(G::Tools)); // the pin revealed the selected QR payment
        sidebar.preferences()->setExpanded(G::Tools, false);
        app.navigation.setSelection(S::Reports);
        // A pinned section's row is visible already, so selecting it leaves its group closed.
        QVERIFY(!sidebar.preferences()->isExpanded(G::Tools));
    }

    void rowsAndTheFavoritesMenuPinAndUnpin()
    {
        TestAppContainer app;
        DashboardSidebar sidebar(app.environment());
        // The caller owns the returned menu, hence the unique_ptr; Overview offers no actions.
        QVERIFY(actionTexts(std::unique_ptr<QMenu>(sidebar.contextMenu(S::Overview)).get()).isEmpty());

        std::unique_ptr<QMenu> pin(sidebar.contextMenu(S::Categories));
        QCOMPARE(actionTexts(pin.get()), QStringList{DashboardSidebar::pinTitle});
        pin->actions().first()->trigger();
        QCOMPARE(app.settings.text(DashboardSidebarPreferences::favoritesKey).value,
                 QStringLiteral("transactions,subscriptions,categories"));
        // Right after Overview come the three pinned rows.
        QCOMPARE(rowIdentifiers(sidebar).mid(1, 3),
                 (QStringList{"nav-transactions", "nav-subscriptions", "nav-categories"}));

        std::unique_ptr<QMenu> unpin(sidebar.contextMenu(S::Transactions));
        QCOMPARE(actionTexts(unpin.get()), QStringList{DashboardSidebar::unpinTitle});
        unpin->actions().first()->trigger();
        // Unpinning removes only that name and keeps the order of the rest.
        QCOMPARE(sidebar.preferences()->storedFavorites(), QStringLiteral("subscriptions,categories"));

        // The menu lists every section but overview and settings, in section order,
        // ticked while pinned.
        QMenu *menu = sidebar.favoritesMenu();
        QCOMPARE(sidebar.favoritesButton()->objectName(), QStringLiteral("sidebar-favorites"));
        QCOMPARE(sidebar.favoritesButton()->toolTip(), QStringLiteral("Vyber sekce pro rychlý přístup"));
        // Emitting aboutToShow by hand lets the menu fill in its entries and ticks without being
        // shown.
        Q_EMIT menu->aboutToShow();
        QStringList titles;
        QStringList ticked;
        for (QAction *action : menu->actions()) {
            // Non-checkable actions, such as the pin title and separators, are skipped.
            if (!action->isCheckable())
                continue;
            titles.append(action->text());
            if (action->isChecked())
                ticked.append(action->text());
        }
        QStringList expected;
        for (S section : allDashboardSections()) {
            if (section != S::Overview && section != S::Settings)
                expected.append(dashboardSectionTitle(section));
        }
        QCOMPARE(titles, expected);
        // The first action carries the pin title and is not one of the section entries.
        QCOMPARE(menu->actions().first()->text(), DashboardSidebar::pinTitle);
        // Ticks follow the menu's section order, not the stored order "subscriptions,categories".
        QCOMPARE(ticked, (QStringList{QStringLiteral("Kategorie"), QStringLiteral("Předplatné")}));
        // Triggering each ticked entry unpins it, leaving an empty list and no heading.
        for (QAction *action : menu->actions()) {
            if (action->isCheckable() && action->isChecked())
                action->trigger();
        }
        QCOMPARE(app.settings.text(DashboardSidebarPreferences::favoritesKey).value, QString());
        QVERIFY(!sidebar.favoritesHeading());
    }

    void badgesCountWhatWaits()
    {
        TestAppContainer app;
        SidebarAttention *attention = app.services().attention();
        // An empty favourites list keeps Review in its own group's place.
        QVERIFY(app.settings.setText(DashboardSidebarPreferences::favoritesKey, QString()));
        DashboardSidebar sidebar(app.environment());
        sidebar.show();
        DashboardSidebarRow *review = sidebar.row(S::Review);
        // Review has a badge, hidden at a count of zero; Transactions has no badge at all.
        QVERIFY(review->badge() && !review->badge()->isVisible());
        QVERIFY(!sidebar.row(S::Transactions)->badge());

        attention->setCount(S::Review, 2);
        QVERIFY(review->badge()->isVisible());
        QCOMPARE(review->badge()->text(), QStringLiteral("2"));
        // The accessible name spells the count out with its meaning.
        QCOMPARE(review->badge()->accessibleName(), QStringLiteral("Otevřené podněty: 2"));
        attention->setCount(S::Subscriptions, 1);
        QCOMPARE(sidebar.row(S::Subscriptions)->badge()->accessibleName(), QStringLiteral("Služby k doplnění: 1"));
        attention->setCount(S::Review, 0);
        // Setting the count back to zero hides the badge again.
        QVERIFY(!review->badge()->isVisible());

        // A new list (after a pin) shows the current counts at once.
        attention->setCount(S::Review, 7);
        // Pinning rebuilds the rows; the new Review row must show the count set before the
        // rebuild.
        sidebar.preferences()->setPinned(S::Review, true, std::nullopt);
        QCOMPARE(sidebar.row(S::Review)->badge()->text(), QStringLiteral("7"));
        test::saveScreenshot(&sidebar, QStringLiteral("sidebar-badges"));
    }

    void theBalanceSummaryShowsTheStoredBalance()
    {
        TestAppContainer app;
        // Before any account exists, the balance is a dash placeholder.
        SidebarBalanceSummary empty(app.environment());
        QCOMPARE(empty.balanceText(), QStringLiteral("—"));
        QCOMPARE(empty.accessibleValue(), QStringLiteral("Zatím bez uloženého zůstatku"));
        // The accessible element has a fixed name, its value mirrors the balance state, and it
        // exposes no children.
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(empty.content());
        QCOMPARE(element->text(QAccessible::Name), QStringLiteral("Poslední uložený zůstatek"));
        QCOMPARE(element->text(QAccessible::Value), QStringLiteral("Zatím bez uloženého zůstatku"));
        QCOMPARE(element->childCount(), 0);

        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(app.runSync());
        const auto account = app.services().sync()->account();
        QVERIFY(account);
        // The same widget picks up the synced balance without being rebuilt.
        QVERIFY(empty.balanceText().endsWith(QStringLiteral("Kč")));
        QCOMPARE(empty.amountLabel()->text(), empty.balanceText());
        QCOMPARE(element->text(QAccessible::Value), empty.balanceText());

        PrivacyPreferences::shared().setEnabled(true);
        // With privacy on, the amount is masked and the mask cannot be dismissed.
        QVERIFY(empty.mask()->isMasking());
        QVERIFY(!empty.mask()->canDismiss());
    }

    // At the largest step a long balance first shrinks, then is cut; it stays on one line.
    void aLongBalanceShrinksThenIsCut_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << 400 << false;
        // A width of -1 means 90 % of the full width, computed in the test.
        QTest::newRow("shrinks") << -1 << false;
        QTest::newRow("cut") << 60 << true;
    }

    void aLongBalanceShrinksThenIsCut()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        FittedAmountLabel label;
        label.setText(QStringLiteral("−12 345 678,90 Kč"));
        // The width the whole text needs at scale 1.
        const int full = label.sizeHint().width();
        if (width < 0)
            width = int(full * 0.9);
        label.resize(width, label.sizeHint().height());
        // Whatever the width, the label stays exactly one line of its font.
        QCOMPARE(label.sizeHint().height(), QFontMetrics(label.font()).height());
        QCOMPARE(label.minimumSizeHint().height(), label.sizeHint().height());
        // Shrinking stops at minimumScale; below that, only cutting helps.
        QVERIFY(label.shownScale() >= FittedAmountLabel::minimumScale);
        QCOMPARE(label.shownText() != label.text(), cut);
        // A cut text ends with an ellipsis; a fitting one is shown whole.
        QCOMPARE(label.shownText().endsWith(QStringLiteral("…")), cut);
        if (width >= full)
            QCOMPARE(label.shownScale(), 1.0);
        else
            QVERIFY(label.shownScale() < 1.0);
    }

    // Where even the shrunk balance does not fit beside its caption, it goes under it whole.
    void aBalanceTooWideBesideItsCaptionGoesUnderIt_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("standard in the sidebar") << VessaTextSize::Standard << 198 << false;
        // At 198 px and the Largest size, the balance no longer fits beside its caption.
        QTest::newRow("largest in the sidebar") << VessaTextSize::Largest << 198 << true;
        QTest::newRow("largest with room") << VessaTextSize::Largest << 400 << false;
    }
    void aBalanceTooWideBesideItsCaptionGoesUnderIt()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, width);
        QFETCH(bool, stacked);
        TestAppContainer app;
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(app.runSync());
        VessaTextPreferences::shared().setSize(size);
        SidebarBalanceSummary summary(app.environment());
        QVERIFY(summary.balanceText().endsWith(QStringLiteral("Kč")));
        // Sizing and showing let the summary choose stacked or side by side.
        summary.resize(width, summary.sizeHint().height());
        summary.show();
        QVERIFY(QTest::qWaitForWindowExposed(&summary));
        QApplication::processEvents();
        QCOMPARE(summary.isStacked(), stacked);
        // Stacking changes the summary's height hint, so it is resized again to the new hint.
        summary.resize(width, summary.sizeHint().height());
        QApplication::processEvents();
        // The balance is shown whole, not cut, in either layout.
        QCOMPARE(summary.amountLabel()->shownText(), summary.balanceText());
        // The amount ends inside the summary, so the stacked layout is not clipped.
        QVERIFY(summary.amountLabel()->geometry().bottom() < summary.height());
    }

    void everySymbolOfTheShellHasAnIcon()
    {
        // Symbols the shell uses besides the sections' own.
        QStringList symbols{QStringLiteral("star"), QStringLiteral("lock.shield"), QStringLiteral("eye.slash"),
                            QStringLiteral("chevron.right"), QStringLiteral("chevron.down")};
        for (S section : allDashboardSections())
            symbols.append(dashboardSectionSymbol(section));
        for (const QString &symbol : symbols) {
            QVERIFY2(VessaSymbols::contains(symbol), qPrintable(symbol));
            // Each symbol must also render as a non-null 16 px pixmap.
            QVERIFY2(!VessaSymbols::pixmap(symbol, Qt::black, 16).toImage().isNull(), qPrintable(symbol));
        }
    }

    void looksFinishedAtTheLargestSize()
    {
        TestAppContainer app;
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(app.runSync());
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        // QR payment lies in the Tools group, near the end of the list at this size.
        app.navigation.setSelection(S::QrPayment);
        DashboardSidebar sidebar(app.environment());
        // Paints the theme's sidebar colour behind the widget for the screenshot.
        test::fillBackground(&sidebar, VessaTheme::sidebar());
        sidebar.resize(230, 900);
        sidebar.show();
        // The selected row is scrolled into view, however long the list.
        DashboardSidebarRow *selected = sidebar.row(S::QrPayment);
        // Polled, because scrolling follows layout; the row is fully in view when its visible
        // height equals its height.
        QTRY_VERIFY(selected->visibleRegion().boundingRect().height() == selected->height());
        // Every row keeps its title on one line inside the column.
        for (DashboardSidebarRow *row : sidebar.visibleRows()) {
            QVERIFY(row->height() >= DashboardSidebarRow::minimumHeight);
            QVERIFY(row->titleLabel()->geometry().right() <= row->width());
        }
        // The summary stays under about two and a half lines plus 20 px, so even a stacked balance
        // keeps it compact.
        QVERIFY(sidebar.balanceSummary()->height() < 2.5 * QFontMetrics(sidebar.balanceSummary()->font()).height() + 20);
        // The picker heads the column, the stored balance right under it.
        QVERIFY(sidebar.accountPicker()->isVisible());
        // The picker's bottom edge lies above the summary's top edge in sidebar coordinates.
        QVERIFY(sidebar.accountPicker()->geometry().bottom()
                < sidebar.balanceSummary()->mapTo(&sidebar, QPoint(0, 0)).y());
        test::saveScreenshot(&sidebar, QStringLiteral("sidebar-largest"));
    }
};

QTEST_MAIN(SidebarWidgetsTest)
#include "tst_sidebar_widgets.moc"
