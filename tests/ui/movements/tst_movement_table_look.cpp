/*
 * Takes screenshots of the movements table over a year of synced movements, once for each
 * situation. initTestCase syncs the history, adds notes, document counts, up to two counterparty
 * aliases and some hand-assigned categories, then fill loads them into the browser. shoot builds a
 * fresh table in a light window and then a dark one, turns on the note and tags columns, and saves
 * each. The screenshots test calls shoot once per variant, changing the density, the search text,
 * the text size or privacy in between, and puts each setting back afterwards.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_table_model.h"
#include "movement_widgets_fixture.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/ui/screenshot.h"
#include "ui/movements/movement_table.h"

#include <QVBoxLayout>

using namespace zorvik;

// The table over a year of the fake bank's movements with notes, tags, documents and
// aliases, as screenshots in both appearances, both densities, with a search, at the
// largest text size and under privacy.
class MovementTableLookTest : public QObject {
    Q_OBJECT

    TestAppContainer app;
    // Backs the text and privacy preferences so that size and privacy changes stay inside this
    // test.
    MemorySettingsStore designStore;
    MovementBrowser browser;
    // Keyed by movement id, like documents; aliases instead is keyed by a counterparty identity's
    // id.
    QHash<QString, MovementNote> notes;
    QHash<QString, int> documents;
    QHash<QString, QString> aliases;

    // Rebuilds the browser from the service's current transactions with the decorations above;
    // with no argument the search is empty.
    void fill(const QString &searchText = {})
    {
        VurSyncService *sync = app.services().sync();
        MovementFilter filter;
        filter.searchText = searchText;
        browser.update(sync->transactions(), sync->categories(), TransferExclusionSet({}, sync->account()), filter,
                       {{MovementRowKey::date, true}}, aliases, documents, notes);
    }

    void shoot(const QString &name, MovementTableDensity density, const QSet<QString> &selection = {})
    {
        // Light first, then dark. Each pass sets the theme before building widgets so they are
        // created under it.
        for (auto appearance : {VessaResolvedAppearance::Light, VessaResolvedAppearance::Dark}) {
            VessaTheme::setCurrent(appearance);
            // A stack window is destroyed at the end of each pass, and the table goes with it
            // because the window is its parent.
            QWidget window;
            window.setPalette(VessaTheme::palette(appearance));
            test::fillBackground(&window, VessaTheme::surface());
            auto *layout = new QVBoxLayout(&window);
            auto *table = new MovementTable(&browser, app.services().sync(), &window);
            layout->addWidget(table);
            // The customisation turns on the note and tags columns, so the seeded notes and tags
            // appear in the shot.
            MovementColumnCustomization columns;
            columns.setToggle(MovementTableColumn::note, true);
            columns.setToggle(MovementTableColumn::tags, true);
            table->setCustomization(columns);
            table->setDensity(density);
            table->setSortOrder({{MovementRowKey::date, true}});
            table->setSelection(selection);
            // The width scales with the text size, while the 720 height stays fixed, so the
            // largest text shows fewer rows.
            window.resize(qRound(1280 * VessaTextPreferences::shared().factor()), 720);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            test::saveScreenshot(&window, QStringLiteral("movement-table-%1-%2").arg(name, vessaResolvedAppearanceName(appearance)));
        }
        // Returns to light, so the tests after this one do not inherit the dark theme.
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
    }

private Q_SLOTS:
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        PrivacyPreferences::shared().attachStore(&designStore);
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::twelveMonths));
        const auto movements = app.services().sync()->transactions();
        QVERIFY2(movements.size() >= 200, qPrintable(QString::number(movements.size())));
        const QStringList texts{QStringLiteral("Oběd s klientem, účtenka v šanonu"), QStringLiteral("Vrátit do konce měsíce"),
                                QStringLiteral("Servis auta")};
        // Decorations follow each row's position. For example, i = 20 gets a note, with text 20 %
        // 3 = 2 ("Servis auta") and the single tag because 20 is even. It also gets 20 % 3 + 1 = 3
        // documents.
        for (int i = 0; i < movements.size(); ++i) {
            const VurTransaction &movement = movements[i];
            if (i % 5 == 0) {
                MovementNote note;
                note.text = texts[i % texts.size()];
                note.tags = i % 2 ? QStringList{QStringLiteral("firma"), QStringLiteral("daně")} : QStringList{QStringLiteral("domácnost")};
                notes.insert(movement.id, note);
            }
            // Every fourth movement gets a document count between 1 and 3.
            if (i % 4 == 0)
                documents.insert(movement.id, i % 3 + 1);
            // Candidates come at i = 0, 9, 18 and so on, and no more than two aliases are ever
            // stored. Two movements with the same identity share one key, so a later one
            // overwrites the alias and the count does not grow.
            if (i % 9 == 0 && aliases.size() < 2)
                aliases.insert(CounterpartyIdentity(movement).id, QStringLiteral("Můj dodavatel %1").arg(aliases.size() + 1));
            // Categorised by hand: the first category whose kind takes the amount.
            if (i < 40 && i % 3 != 2) {
                const auto categories = app.services().sync()->categories();
                for (qsizetype c = i % 4; c < categories.size(); ++c)
                    if (accepts(categories[c].kind, movement.amount)) {
                        app.services().sync()->assignCategory(movement.id, categories[c].id, true);
                        break;
                    }
            }
        }
        fill();
        // Makes sure at least one hand assignment reached the browser, so category cells appear in
        // the shots.
        QVERIFY(std::any_of(browser.rows().begin(), browser.rows().end(),
                            [](const auto &row) { return row.transaction.categoryID.has_value(); }));
    }

    void screenshots()
    {
        QVERIFY(browser.rows().size() >= 200);
        // Rows 1 and 2 are selected for the comfortable shot only; the other shots show no
        // selection.
        const QSet<QString> selection{browser.rows()[1].id(), browser.rows()[2].id()};
        shoot(QStringLiteral("comfortable"), MovementTableDensity::comfortable, selection);
        shoot(QStringLiteral("compact"), MovementTableDensity::compact);
        // The search shot needs at least one match, which the next check confirms.
        fill(QStringLiteral("praha"));
        QVERIFY(!browser.rows().isEmpty());
        shoot(QStringLiteral("search"), MovementTableDensity::comfortable);
        fill();
        // Each setting is put back before the next shot, so every shot changes only one thing.
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        shoot(QStringLiteral("largest"), MovementTableDensity::comfortable);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        PrivacyPreferences::shared().setEnabled(true);
        shoot(QStringLiteral("privacy"), MovementTableDensity::comfortable);
        PrivacyPreferences::shared().setEnabled(false);
    }
};

QTEST_MAIN(MovementTableLookTest)
#include "tst_movement_table_look.moc"
