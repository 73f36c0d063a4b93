/*
 * Tests MovementCategoryPicker against the fixture's real VurSyncService. Choosing a menu entry
 * writes a manual category through the service, while the picker's title changes only when
 * setTransaction hands it the stored movement. A movement with a split shows a label in place of
 * the button and opens no menu. A picker without a service, or with an unavailable local store, is
 * disabled. Each test calls startService itself, and cleanup closes any popup left open so the
 * next test sees none.
 */
#include "movement_widgets_fixture.h"
#include "ui/categories/movement_category_picker.h"

#include <QLabel>
#include <QSignalSpy>

using namespace zorvik;
using namespace zorvik::movementtest;

class MovementCategoryPickerWidgetTest : public QObject, private MovementWidgetsFixture {
    Q_OBJECT

    VurTransaction stored(const QString &id) const
    {
        // Reads the movement back from the service each time, so it reflects assignments made
        // since; an unknown id returns a default VurTransaction.
        for (const VurTransaction &movement : service->transactions())
            if (movement.id == id)
                return movement;
        return {};
    }

    ViewEnvironment environment() const
    {
        ViewEnvironment environment;
        // Holds a raw pointer from service.get(), so it stays valid only until the next
        // startService replaces the service.
        environment.sync = service.get();
        return environment;
    }

private Q_SLOTS:
    void cleanup() { closeMenus(); }

    void choiceAssignsByHand_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("categoryID"); // empty: none

        QTest::newRow("a category") << QStringLiteral("Cestovné") << QStringLiteral("expense-travel");
        QTest::newRow("uncategorised") << QStringLiteral("Nezařazeno") << QString();
    }

    void choiceAssignsByHand()
    {
        QFETCH(QString, chosen);
        startService();
        // The last argument marks the assignment as manual, so the picker starts at Software and
        // the chosen row has something to change.
        service->assignCategory(QStringLiteral("2"), QStringLiteral("expense-software"), true);
        MovementCategoryPicker picker(stored(QStringLiteral("2")), environment());
        picker.show();
        QCOMPARE(picker.content().title(), QStringLiteral("Software"));
        QCOMPARE(picker.button()->accessibleName(), QStringLiteral("Kategorie pohybu Obchod 2"));
        QMenu *menu = picker.openMenu();
        QVERIFY(menu);
        // Triggering the action directly performs the choice without a mouse click on the menu;
        // only rows whose text equals the chosen title fire.
        for (QAction *action : menu->actions())
            if (action->text() == chosen)
                action->trigger();
        QFETCH(QString, categoryID);
        const VurTransaction after = stored(QStringLiteral("2"));
        QCOMPARE(after.categoryID.value_or(QString()), categoryID);
        // Both rows, including uncategorised, leave the category marked as set by hand.
        QVERIFY(after.isManualCategory);
        // The control shows what the owner hands in, not its own guess.
        QCOMPARE(picker.content().title(), QStringLiteral("Software"));
        picker.setTransaction(after);
        QCOMPARE(picker.content().title(), chosen);
    }

    void splitShowsItsLabel_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("valid") << true << QStringLiteral("Rozděleno do 2 kategorií") << VessaTheme::secondaryText();
        QTest::newRow("stale") << false << QStringLiteral("Rozdělení vyžaduje kontrolu") << VessaTheme::warning();
    }

    void splitShowsItsLabel()
    {
        QFETCH(bool, current);
        startService();
        VurTransaction movement = stored(QStringLiteral("1"));
        MovementSplit split;
        // The split is current when its original amount equals the movement's; -99 differs here,
        // so the picker treats the split as stale and uses the warning colour.
        split.originalAmount = current ? movement.amount : *Decimal::parse(QStringLiteral("-99"));
        split.currency = movement.currency;
        split.parts = {{QStringLiteral("expense-software"), *Decimal::parse(QStringLiteral("60"))},
                       {QStringLiteral("expense-travel"), *Decimal::parse(QStringLiteral("40"))}};
        movement.split = split;
        MovementCategoryPicker picker(movement, environment());
        picker.show();
        QVERIFY(picker.splitLabel()->isVisible());
        QVERIFY(!picker.button()->isVisible());
        QTEST(picker.splitLabel()->text(), "text");
        QTEST(picker.splitLabel()->palette().color(QPalette::WindowText), "color");
        QCOMPARE(picker.splitLabel()->toolTip(), QStringLiteral("Rozdělení upravíš v detailu pohybu."));
        // A split movement opens no menu even though a service is present, since splits are edited
        // elsewhere.
        QCOMPARE(picker.openMenu(), nullptr);
    }

    // Without a synchronisation service in its environment it offers nothing to choose.
    void disabledWithoutTheService()
    {
        // No startService call and a default ViewEnvironment mean no sync service at all.
        MovementCategoryPicker picker(TransactionBuilder(QStringLiteral("9")).amount("-5"), ViewEnvironment{});
        picker.show();
        QVERIFY(!picker.isEnabled());
        QCOMPARE(picker.openMenu(), nullptr);
    }

    void disabledWithoutTheLocalStore()
    {
        startService(false);
        QVERIFY(!service->localStoreAvailable());
        MovementCategoryPicker picker(TransactionBuilder(QStringLiteral("9")).amount("-5"), environment());
        picker.show();
        QVERIFY(!picker.isEnabled());
        QCOMPARE(picker.openMenu(), nullptr);
        QCOMPARE(openMenu(), nullptr);
    }
};

QTEST_MAIN(MovementCategoryPickerWidgetTest)
#include "tst_movement_category_picker_widget.moc"
