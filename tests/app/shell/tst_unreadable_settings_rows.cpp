/*
 * Checks that settings rows this version cannot read survive a full run of the application. The
 * setup adds an account through one store, writes a row of an unknown type under every key that
 * keptKeys lists, then starts the application on the same file, selects each dashboard section and
 * closes the window. Afterwards the file is read straight through SQLite, apart from the settings
 * store. One test compares the keys found in the file with the list, so a key the application
 * writes but the list lacks fails. The other checks, key by key, that the row's type and bytes are
 * unchanged.
 */
#include "app/window_placement.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/backup/automatic_backup_settings.h"
#include "core/integrations/ecosystem_app.h"
#include "core/integrations/ecosystem_link_preferences.h"
#include "core/shell/dashboard_sidebar.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/tax/tax_set_aside_settings.h"
#include "foundation/json/record_json.h"
#include "platform/sqlite_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/loop_pass.h"
#include "support/settings_rows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace zorvik;

namespace {

// A row as a newer version might write it: a type this one does not know.
const QString foreignType = QStringLiteral("futureType");
// Compared byte for byte after the run, so any rewrite of the row, even one that keeps its type,
// fails the check.
const QByteArray foreignValue = QByteArrayLiteral("\x01kept\x00as found\xff");

// The type and value columns as SQLite holds them, with no conversion by the settings store.
struct RawRow {
    QString type;
    QByteArray value;
};

// Gives nullopt when the file does not open or no row has the key; the test reports that as a row
// that is gone.
std::optional<RawRow> rawRow(const QString &path, const QString &key)
{
    std::optional<RawRow> row;
    {
        // A connection name of its own, so this read never reuses the default connection or the
        // one rawKeys opens.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw-read"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT type, value FROM settings WHERE key = ?"));
            q.addBindValue(key);
            if (q.exec() && q.next())
                row = RawRow{q.value(0).toString(), q.value(1).toByteArray()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw-read"));
    return row;
}

// Every key of the file, rows that cannot be read included.
QStringList rawKeys(const QString &path)
{
    QStringList keys;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw-keys"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // Sorted, so the keys come out in the same order on every run.
            if (q.exec(QStringLiteral("SELECT key FROM settings ORDER BY key"))) {
                while (q.next())
                    keys.append(q.value(0).toString());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw-keys"));
    return keys;
}

// Keys the application keeps its settings under; those of the account end in its id.
QStringList keptKeys(const QString &account)
{
    // The tax keys appear both with the account's id and without it, so the migration of the
    // legacy owner's values is covered both ways.
    QStringList keys{
        SubscriptionDecisionStore::decisionsPrefix + account,
        SubscriptionDecisionStore::cadencesPrefix + account,
        SubscriptionDecisionStore::detailsPrefix + account,
        AutomaticBackupSettings::key,
        TaxSetAsideSettings::percentBaseKey + u'.' + account,
        TaxSetAsideSettings::basisBaseKey + u'.' + account,
        TaxSetAsideSettings::percentBaseKey,
        TaxSetAsideSettings::basisBaseKey,
        DashboardSidebarPreferences::favoritesKey,
        QStringLiteral("zorvik.sidebar.financeExpanded"),
        QStringLiteral("zorvik.sidebar.planningExpanded"),
        QStringLiteral("zorvik.sidebar.toolsExpanded"),
        windowPlacementKey,
        QStringLiteral("zorvik.settings.pane"),
        QStringLiteral("zorvik.overview.layout.v1"),
        QStringLiteral("zorvik.movements.table.columns.v1"),
        QStringLiteral("zorvik.movements.table.density.v1"),
        QStringLiteral("zorvik.currencies.alerts.v1"),
        QStringLiteral("zorvik.currencies.favorites"),
        QStringLiteral("zorvik.currencies.source"),
        QStringLiteral("zorvik.currencies.target"),
        QStringLiteral("zorvik.calendar.suggestExports"),
        QStringLiteral("zorvik.calendar.exportIdentifiers"),
        QStringLiteral("zorvik.calendar.alarmOption"),
        QStringLiteral("zorvik.calendar.createdCalendarID"),
        QStringLiteral("zorvik.calendar.fileCalendarID"),
        QStringLiteral("zorvik.historyImport.months"),
        QStringLiteral("zorvik.backup.lastExportAt"),
        QStringLiteral("zorvik.privacy.enabled"),
        QStringLiteral("zorvik.appearance"),
        QStringLiteral("zorvik.appearance.textSize"),
        QStringLiteral("zorvik.autoSyncEveryFiveMinutes"),
        QStringLiteral("zorvik.shortcuts.enabled"),
        QStringLiteral("zorvik.workspace.") + account,
        QStringLiteral("zorvik.movement.views.v1.") + account,
        QStringLiteral("zorvik.review.session.v1.") + account,
    };
    // One enabling key for each ecosystem app, however many the enumeration holds.
    for (const EcosystemApp app : EcosystemApps::allCases)
        keys.append(EcosystemLinkPreferences::enabledKey(app));
    return keys;
}

} // namespace

// Start, a walk through every section and quitting are no choice of the user's: a row this
// version cannot read stays under every key as it was found.
class UnreadableSettingsRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before any data or test function, so every row of rowStaysAsFound
    // checks the file after the same run.
    void initTestCase()
    {
        m_path = m_app.dataPath(QStringLiteral("config/settings.sqlite"));
        QString account;
        {
            // The first account is the legacy owner: its tax values are migrated at every start.
            auto store = std::make_unique<SqliteSettingsStore>(m_path);
            QVERIFY(store->isOpen());
            // While the override is set, the container uses this store instead of its own.
            m_app.settingsOverride = store.get();
            const QUuid id = m_app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
            QVERIFY(!id.isNull());
            // The account must be the legacy owner, the case in which its tax values are migrated
            // at start, so the migration meets the foreign rows.
            QCOMPARE(m_app.services().accounts()->registry()->document().legacyOwnerID, std::optional(id));
            account = recordjson::uuidText(id);
            // The container stops and drops the override before the store's block ends, so nothing
            // points at a destroyed store.
            m_app.stop();
            m_app.settingsOverride = nullptr;
        }
        // Built only now, because the per-account keys need the id of the account just added.
        m_keys = keptKeys(account);
        // One foreign row under each listed key, written directly into the file rather than
        // through the store.
        for (const QString &key : std::as_const(m_keys))
            insertSettingsRow(m_path, key, foreignType, foreignValue);

        // A second store on the same file; it lives past the application's block, so the
        // application never outlives it.
        SqliteSettingsStore store(m_path);
        QVERIFY(store.isOpen());
        m_app.settingsOverride = &store;
        {
            // The application lives in its own block, so its teardown has finished before the
            // override is cleared and the file is read.
            ZorvikApp zorvik(m_app.platform());
            ZorvikMainWindow *window = zorvik.mainWindow();
            window->present();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            // One loop pass per section lets the work that follows a selection run before the next
            // one is chosen.
            for (DashboardSection section : allDashboardSections()) {
                zorvik.navigation().setSelection(section);
                runOneLoopPass();
            }
            // Closing the window is the quitting step; one more pass lets what the close posted
            // run.
            window->close();
            runOneLoopPass();
        }
        m_app.settingsOverride = nullptr;
        m_written = rawKeys(m_path);
    }

    // The list above follows the application: a key it wrote that is not there fails here,
    // until the key is listed and its row checked below.
    void everyKeyWrittenIsListed()
    {
        // An empty list would mean the file could not be read, and the check below would then pass
        // with nothing checked.
        QVERIFY(!m_written.isEmpty());
        QStringList unlisted;
        for (const QString &key : std::as_const(m_written)) {
            if (!m_keys.contains(key))
                unlisted.append(key);
        }
        QCOMPARE(unlisted, QStringList());
    }

    void rowStaysAsFound_data()
    {
        QTest::addColumn<QString>("key");
        // One data row per key, named after the key, so a failure names the key whose row changed.
        for (const QString &key : std::as_const(m_keys))
            QTest::newRow(qPrintable(key)) << key;
    }
    void rowStaysAsFound()
    {
        QFETCH(QString, key);
        const std::optional<RawRow> row = rawRow(m_path, key);
        QVERIFY2(row, "the row is gone");
        QCOMPARE(row->type, foreignType);
        QCOMPARE(row->value, foreignValue);
    }

private:
    // Shared by initTestCase and the tests; it lives as long as the test object.
    TestAppContainer m_app;
    QString m_path;
    QStringList m_keys;
    QStringList m_written;
};

QTEST_MAIN(UnreadableSettingsRowsTest)
#include "tst_unreadable_settings_rows.moc"
