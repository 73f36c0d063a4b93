/*
 * Exercises the ecosystem-link layer with Qt Test data-driven slots: variable-symbol and
 * invoice-number normalisation, URL composition for the billowdesk scheme, presence detection
 * against a fake workspace, persisted enable switches, and the model that combines them when a
 * link is opened. Each slot pairs a _data method that adds rows with a body that fetches the
 * columns by name. An empty expected string stands for a refused or absent result, compared
 * through value_or(QString()). The prepare helper resets a FakeEcosystemWorkspace and builds one
 * of six registry states, so rows can name a state by an int. Model tests read handlerQuestions to
 * tell whether a presence check actually ran.
 */
#include "core/integrations/ecosystem_link_preferences.h"
#include "core/integrations/ecosystem_links.h"
#include "core/integrations/ecosystem_links_model.h"
#include "platform/memory_settings_store.h"
#include "support/fake_ecosystem_workspace.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

// Registers these types with QMetaType so they can be test-table columns, be read by QFETCH and be
// taken out of QSignalSpy arguments.
Q_DECLARE_METATYPE(zorvik::EcosystemApp)
Q_DECLARE_METATYPE(zorvik::EcosystemPresence)
Q_DECLARE_METATYPE(zorvik::SettingsValue)

namespace {

const QString billowdeskId = QStringLiteral("cz.brennholt.billowdesk");
const QString tidewardenId = QStringLiteral("cz.brennholt.tidewarden");
const QString billowdeskFile = QStringLiteral("/usr/share/applications/cz.brennholt.billowdesk.desktop");
const QString tidewardenFile = QStringLiteral("/usr/share/applications/cz.brennholt.tidewarden.desktop");
const QString otherFile = QStringLiteral("/usr/share/applications/org.example.other.desktop");
// 63 letters is the longest run of letters and digits the invoice-number rows accept; appending
// one more character makes the refused 64.
const QString alnum63 = QString(63, u'a');
// Lets the length rows check counting by visible character: 127 hyphens plus this pair make 128
// and pass, while 128 hyphens plus it make 129 and fail.
const QString thumbsUp = QStringLiteral("\U0001F44D\U0001F3FD"); // one character of two scalars

// How the registry of the fake workspace is set up for a row.
enum class Setup { nothing, installedWithoutScheme, ready, otherHandler, unreadableOwnCopy, unreadableStranger };

// Derives the identifier, desktop file and scheme from app, so the same Setup value gives the
// matching state for either app.
void prepare(FakeEcosystemWorkspace &workspace, EcosystemApp app, Setup setup)
{
    const QString id = EcosystemApps::expectedIdentifier(app);
    const QString file = app == EcosystemApp::billowdesk ? billowdeskFile : tidewardenFile;
    const QString scheme = EcosystemApps::urlScheme(app);
    // Clearing first means setups never pile up, which presenceCheckAsksEveryTime relies on when
    // it prepares a workspace that was already queried.
    workspace.clear();
    switch (setup) {
    case Setup::nothing:
        break;
    case Setup::installedWithoutScheme:
        workspace.install(id, file);
        break;
    case Setup::ready:
        workspace.install(id, file, scheme);
        break;
    // Our identifier is installed without the scheme while another identifier owns it, so the
    // check sees a handler that is not ours.
    case Setup::otherHandler:
        workspace.install(id, file);
        workspace.install(QStringLiteral("org.example.other"), otherFile, scheme);
        break;
    case Setup::unreadableOwnCopy:
        // The handler's identity cannot be read, but it is the second copy of ours.
        workspace.installed[id] = {QStringLiteral("/home/u/.local/share/applications/") + id + ".desktop",
                                   QStringLiteral("/opt/x/share/applications/") + id + ".desktop"};
        // The handler path names the second installed copy but adds "share/.." and "./" segments,
        // so the expected ready result holds only if the path is matched after normalisation, not
        // as raw text.
        workspace.handlers.insert(scheme, QStringLiteral("/opt/x/share/../share/applications/./") + id + ".desktop");
        break;
    case Setup::unreadableStranger:
        workspace.install(id, file);
        // The handler points at a desktop file no installed identifier owns, so nothing ties it to
        // our app.
        workspace.handlers.insert(scheme, otherFile);
        break;
    }
}

} // namespace

class TestEcosystemLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Surrounding whitespace, including a newline, is trimmed and leading zeros are kept; a sign
    // or full-width digits are refused.
    void variableSymbol_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("vs"); // empty: refused
        QTest::newRow("ten digits with spaces around") << "  0012345678 \n" << "0012345678";
        QTest::newRow("minus sign") << "-12" << "";
        QTest::newRow("full-width digits") << QStringLiteral("１２３") << "";
    }

    void variableSymbol()
    {
        QFETCH(QString, text);
        QFETCH(QString, vs);
        // nullopt becomes an empty string, matching the empty refused value of the vs column.
        QCOMPARE(EcosystemLinks::invoiceNumber(text).value_or(QString()), vs);
    }

    // billowdeskNumber trims first, then allows at most 128 visible characters. It refuses a tab
    // or zero-width space anywhere inside, and any run of 64 letters and digits even within longer
    // text. A hyphen splitting that run into 32 and 32 passes.
    void invoiceNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number"); // empty: refused
        QTest::newRow("trimmed, slash kept") << " \tFV/001\n" << "FV/001";
        QTest::newRow("leading zeros and inner space kept") << "0026 001" << "0026 001";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("spaces only") << "  \n " << "";
        QTest::newRow("128 characters") << QString(128, u'-') << QString(128, u'-');
        // Trimming happens before counting: 130 characters with the spaces, 128 after, so the row
        // is accepted.
        QTest::newRow("128 characters, trimmed first") << " " + QString(128, u'-') + " " << QString(128, u'-');
        QTest::newRow("129 characters") << QString(129, u'-') << "";
        QTest::newRow("a character of two scalars counts once")
            << QString(127, u'-') + thumbsUp << QString(127, u'-') + thumbsUp;
        QTest::newRow("...and tips over at 129") << QString(128, u'-') + thumbsUp << "";
        QTest::newRow("tab inside") << "FV\t001" << "";
        QTest::newRow("zero-width space inside") << QStringLiteral("FV\u200B001") << "";
        QTest::newRow("63 letters and digits") << alnum63 << alnum63;
        QTest::newRow("64 letters and digits") << alnum63 + "7" << "";
        QTest::newRow("64 inside a longer text") << "FV/" + alnum63 + "7/1" << "";
        QTest::newRow("64 broken by a hyphen") << QString(32, u'a') + "-" + QString(32, u'b')
                                               << QString(32, u'a') + "-" + QString(32, u'b');
    }

    void invoiceNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QCOMPARE(EcosystemLinks::billowdeskNumber(text).value_or(QString()), number);
    }

    // The number is trimmed and validated, then percent-encoded by UTF-8 byte into the number
    // query value. Only A–Z, a–z, 0–9 and -._~ stay literal, so "č" (bytes C4 8D) becomes %C4%8D
    // and "/" becomes %2F.
    void invoiceURL_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("url"); // empty: none
        QTest::newRow("slash") << "FV/001" << "billowdesk://invoice?number=FV%2F001";
        QTest::newRow("space, trimmed ends") << " 2026 001 " << "billowdesk://invoice?number=2026%20001";
        QTest::newRow("non-ASCII letter, two bytes") << QStringLiteral("č1") << "billowdesk://invoice?number=%C4%8D1";
        QTest::newRow("unreserved kept") << "aZ09-._~" << "billowdesk://invoice?number=aZ09-._~";
        QTest::newRow("reserved and percent encoded")
            << "a&b=c?d#e%f+g" << "billowdesk://invoice?number=a%26b%3Dc%3Fd%23e%25f%2Bg";
        // 64 letters form a run too long for billowdeskNumber, so neither text nor URL comes back.
        QTest::newRow("rejected number") << QString(64, u'x') << "";
        QTest::newRow("empty") << "" << "";
    }

    void invoiceURL()
    {
        QFETCH(QString, number);
        QFETCH(QString, url);
        QCOMPARE(EcosystemLinks::billowdeskInvoiceText(number).value_or(QString()), url);
        // The QUrl form must exist exactly when the text form does.
        const std::optional<QUrl> made = EcosystemLinks::billowdeskInvoiceURL(number);
        QCOMPARE(made.has_value(), !url.isEmpty());
        if (!made)
            return;
        // What the opener is given must be the composed text, byte for byte.
        QCOMPARE(made->toString(QUrl::FullyEncoded), url);
        // toEncoded is checked as well as the FullyEncoded string, so QUrl must neither decode nor
        // re-encode any escape when serialising.
        QCOMPARE(QString::fromLatin1(made->toEncoded()), url);
        // The parts are checked so that encoded characters such as %23, %2F or %3F cannot have
        // leaked into a fragment, path, user info or port.
        QCOMPARE(made->scheme(), QStringLiteral("billowdesk"));
        QCOMPARE(made->host(), QStringLiteral("invoice"));
        QVERIFY(made->path().isEmpty());
        QVERIFY(!made->hasFragment());
        QVERIFY(made->userInfo().isEmpty());
        QCOMPARE(made->port(), -1);
    }

    // Rows for every app in allCases come from the six Setup values. Three billowdesk-only rows
    // use negative codes, which presenceCheck handles directly because prepare cannot build those
    // registry states.
    void presenceCheck_data()
    {
        QTest::addColumn<EcosystemApp>("app");
        QTest::addColumn<int>("setup");
        QTest::addColumn<EcosystemPresence>("presence");
        for (const EcosystemApp app : EcosystemApps::allCases) {
            const QByteArray name = EcosystemApps::rawValue(app).toUtf8();
            // Fills the app column in advance. The name bytes live in a QByteArray that outlives
            // each call because addRow formats from constData.
            const auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s: %s", name.constData(), what) << app; };
            row("nothing") << int(Setup::nothing) << EcosystemPresence::notFound;
            row("installed without the scheme") << int(Setup::installedWithoutScheme)
                                                << EcosystemPresence::schemeUnavailable;
            row("handler with the identifier") << int(Setup::ready) << EcosystemPresence::ready;
            row("handler of another identifier") << int(Setup::otherHandler) << EcosystemPresence::differentHandler;
            // An unreadable handler still counts as ready when its normalised path is one of the
            // app's installed copies.
            row("unreadable handler, one of our copies") << int(Setup::unreadableOwnCopy) << EcosystemPresence::ready;
            row("unreadable handler, not ours") << int(Setup::unreadableStranger) << EcosystemPresence::unverifiable;
        }
        // Code -1: the scheme has a handler but no identifier is installed at all.
        QTest::newRow("unreadable handler, no copy installed")
            << EcosystemApp::billowdesk << -1 << EcosystemPresence::unverifiable;
        // Code -2: the installed identifier differs only in letter case, yet the result is
        // differentHandler, so identifiers are compared case-sensitively.
        QTest::newRow("identifier compared exactly")
            << EcosystemApp::billowdesk << -2 << EcosystemPresence::differentHandler;
        // Code -3: our app is installed, but its handler entry has an empty path.
        QTest::newRow("a handler without a desktop file")
            << EcosystemApp::billowdesk << -3 << EcosystemPresence::unverifiable;
    }

    void presenceCheck()
    {
        QFETCH(EcosystemApp, app);
        QFETCH(int, setup);
        QFETCH(EcosystemPresence, presence);
        FakeEcosystemWorkspace workspace;
        // Non-negative codes are Setup values for prepare; the negative ones match the extra rows
        // in presenceCheck_data.
        if (setup >= 0) {
            prepare(workspace, app, Setup(setup));
        } else if (setup == -1) {
            workspace.handlers.insert(QStringLiteral("billowdesk"), billowdeskFile);
        } else if (setup == -2) {
            workspace.install(QStringLiteral("cz.brennholt.Billowdesk"), billowdeskFile, QStringLiteral("billowdesk"));
        } else {
            workspace.install(billowdeskId, billowdeskFile);
            workspace.handlers.insert(QStringLiteral("billowdesk"), QString());
        }
        QCOMPARE(EcosystemPresences::check(app, workspace), presence);
    }

    // check does not cache. The same workspace reports notFound, then ready after prepare, and the
    // fake counts exactly two handler queries, one per call.
    void presenceCheckAsksEveryTime()
    {
        FakeEcosystemWorkspace workspace;
        QCOMPARE(EcosystemPresences::check(EcosystemApp::billowdesk, workspace), EcosystemPresence::notFound);
        prepare(workspace, EcosystemApp::billowdesk, Setup::ready);
        QCOMPARE(EcosystemPresences::check(EcosystemApp::billowdesk, workspace), EcosystemPresence::ready);
        QCOMPARE(workspace.handlerQuestions, 2);
    }

    // A missing key means enabled; only a stored false disables.
    void preferences_data()
    {
        QTest::addColumn<SettingsValue>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no key") << SettingsValue{} << true;
        QTest::newRow("stored false") << SettingsValue{false} << false;
        QTest::newRow("stored true") << SettingsValue{true} << true;
    }

    void preferences()
    {
        QFETCH(SettingsValue, stored);
        QFETCH(bool, enabled);
        MemorySettingsStore defaults;
        // An absent SettingsValue means the key is never written, which gives the no-key row.
        if (!stored.isAbsent())
            QVERIFY(defaults.setValue(QStringLiteral("zorvik.ecosystem.billowdesk.enabled"), stored));
        EcosystemLinkPreferences preferences(defaults);
        QCOMPARE(preferences.isEnabled(EcosystemApp::billowdesk), enabled);
        // No row writes a tidewatch key, so its default of true is checked alongside.
        QVERIFY(preferences.isEnabled(EcosystemApp::tidewatch));
    }

    // setEnabled writes the key on every call but emits enabledChanged only when the in-memory
    // value changes. The stored value is read once, at construction.
    void setEnabledWritesEveryTime()
    {
        MemorySettingsStore defaults;
        EcosystemLinkPreferences preferences(defaults);
        QSignalSpy changes(&preferences, &EcosystemLinkPreferences::enabledChanged);
        const QString key = QStringLiteral("zorvik.ecosystem.tidewatch.enabled");

        preferences.setEnabled(false, EcosystemApp::tidewatch);
        QVERIFY(!preferences.isEnabled(EcosystemApp::tidewatch));
        QCOMPARE(defaults.boolean(key).value, false);
        QCOMPARE(changes.count(), 1);

        // Unchanged, yet written again: the store agrees with the switch after any call.
        QVERIFY(defaults.remove(key));
        preferences.setEnabled(false, EcosystemApp::tidewatch);
        QVERIFY(defaults.boolean(key).ok());
        QCOMPARE(defaults.boolean(key).value, false);
        // The second false call rewrote the removed key, but the switch itself did not change, so
        // the signal count stays at one.
        QCOMPARE(changes.count(), 1);

        preferences.setEnabled(true, EcosystemApp::tidewatch);
        QCOMPARE(defaults.boolean(key).value, true);
        QCOMPARE(changes.count(), 2);
        // The key is read only when built.
        QVERIFY(defaults.setBoolean(key, false));
        QVERIFY(preferences.isEnabled(EcosystemApp::tidewatch));
    }

    // The rows cover each outcome of EcosystemLinksModel::open. A handover returns nullopt and
    // opens one URL; each other outcome returns a message: switch off, each non-ready presence,
    // opener refusal, invalid billowdesk number. tidewatch opens its bare scheme URL and ignores
    // the number. The invalid-number message wins even with the switch off, so the number is
    // validated before the preference is consulted.
    void open_data()
    {
        QTest::addColumn<EcosystemApp>("app");
        QTest::addColumn<QString>("number"); // a null text: none
        QTest::addColumn<int>("setup");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<QString>("message"); // empty: handed over
        QTest::addColumn<QString>("opened");  // empty: nothing opened

        const int ready = int(Setup::ready);
        QTest::newRow("tidewatch handed over, the number ignored")
            << EcosystemApp::tidewatch << "FV/001" << ready << true << true << "" << "tidewarden://";
        QTest::newRow("billowdesk handed over with the trimmed number")
            << EcosystemApp::billowdesk << " FV/001 " << ready << true << true << ""
            << "billowdesk://invoice?number=FV%2F001";
        QTest::newRow("switched off")
            << EcosystemApp::tidewatch << QString() << ready << false << true
            << "Propojení s appkou Tidewarden máš vypnuté. Zapni si ho v Nastavení → Propojení." << "";
        QTest::newRow("not found")
            << EcosystemApp::tidewatch << QString() << int(Setup::nothing) << true << true
            << "Appku Tidewarden na tomhle počítači nemůžu najít. Pokud ji máš, spusť ji a zkus propojení znovu." << "";
        QTest::newRow("scheme unavailable")
            << EcosystemApp::billowdesk << "1" << int(Setup::installedWithoutScheme) << true << true
            << "Appka Billowdesk je nainstalovaná, ale zatím nenabízí potřebné URL schéma. Propojení se připravuje."
            << "";
        QTest::newRow("another handler")
            << EcosystemApp::billowdesk << "1" << int(Setup::otherHandler) << true << true
            << "Tohle URL schéma obsluhuje jiná aplikace. Nic jí neposílám; zkontroluj instalaci Billowdesk." << "";
        QTest::newRow("unverifiable")
            << EcosystemApp::tidewatch << QString() << int(Setup::unreadableStranger) << true << true
            << "Nemůžu spolehlivě ověřit, která aplikace odkaz převezme. Nic neposílám. Spusť Tidewarden a zkus to znovu."
            << "";
        // The opener is still handed the URL but reports failure, so the row expects both a
        // message and one opened URL.
        QTest::newRow("refused by the system")
            << EcosystemApp::billowdesk << "7" << ready << true << false
            << "Appku Billowdesk se nepodařilo otevřít. Spusť ji a zkus to znovu."
            << "billowdesk://invoice?number=7";
        const QString invalid = QStringLiteral("Zadej přesné číslo faktury, nejvýše 128 znaků bez řídicích znaků. "
                                               "Nevkládej token ani jiné přihlašovací údaje.");
        QTest::newRow("billowdesk without a number")
            << EcosystemApp::billowdesk << QString() << ready << true << true << invalid << "";
        QTest::newRow("billowdesk with a rejected number, even switched off")
            << EcosystemApp::billowdesk << "FV\t1" << ready << false << true << invalid << "";
    }

    void open()
    {
        QFETCH(EcosystemApp, app);
        QFETCH(QString, number);
        QFETCH(int, setup);
        QFETCH(bool, enabled);
        QFETCH(bool, accepts);
        QFETCH(QString, message);
        QFETCH(QString, opened);

        MemorySettingsStore defaults;
        FakeEcosystemWorkspace workspace;
        FakeEcosystemURLOpener opener;
        opener.accepts = accepts;
        EcosystemLinksModel links(defaults, workspace, opener);
        // The switch is set through the model's own preferences object, so open sees the value
        // without rereading the store.
        links.preferences().setEnabled(enabled, app);
        // The workspace is prepared only after the model is built, so the status stored at
        // construction reflects an empty workspace: notFound.
        prepare(workspace, app, Setup(setup));
        // The baseline is taken after construction, which already queried the workspace. Any later
        // increase comes from open itself.
        const int questions = workspace.handlerQuestions;

        // A null QString in the table stands for no number at all and is passed as nullopt.
        const std::optional<QString> answer =
            links.open(app, number.isNull() ? std::nullopt : std::optional<QString>(number));
        QCOMPARE(answer.value_or(QString()), message);
        QCOMPARE(answer.has_value(), !message.isEmpty());
        QCOMPARE(opener.opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(opener.opened.first().toString(QUrl::FullyEncoded), opened);

        const bool checked = workspace.handlerQuestions > questions;
        // For tidewatch the number plays no part, so it never counts as rejected.
        const bool numberRejected = app == EcosystemApp::billowdesk && !EcosystemLinks::billowdeskNumber(number);
        // Switched off or a bad number: no check, and the stale status is left alone.
        QCOMPARE(checked, enabled && !numberRejected);
        const EcosystemPresence now = EcosystemPresences::check(app, workspace);
        // If open ran a check, the stored presence must equal a fresh check. Otherwise it still
        // holds the notFound recorded against the empty workspace.
        QCOMPARE(links.presence(app), checked ? now : EcosystemPresence::notFound);
    }

    // The model checks every app when built, whatever the switches say. refreshPresence rechecks
    // all apps and emits presenceChanged once for each app whose status changed. Neither step
    // opens anything.
    void refreshChecksEveryApplication()
    {
        MemorySettingsStore defaults;
        QVERIFY(defaults.setBoolean(QStringLiteral("zorvik.ecosystem.billowdesk.enabled"), false));
        FakeEcosystemWorkspace workspace;
        prepare(workspace, EcosystemApp::billowdesk, Setup::ready);
        FakeEcosystemURLOpener opener;
        EcosystemLinksModel links(defaults, workspace, opener);
        // Checked when built, switched off or not.
        QCOMPARE(links.presence(EcosystemApp::billowdesk), EcosystemPresence::ready);
        QCOMPARE(links.presence(EcosystemApp::tidewatch), EcosystemPresence::notFound);

        QSignalSpy changes(&links, &EcosystemLinksModel::presenceChanged);
        workspace.install(tidewardenId, tidewardenFile, QStringLiteral("tidewarden"));
        // Removing the billowdesk handler leaves the app installed without a scheme, so its status
        // moves from ready to schemeUnavailable.
        workspace.handlers.remove(QStringLiteral("billowdesk"));
        links.refreshPresence();
        QCOMPARE(links.presence(EcosystemApp::tidewatch), EcosystemPresence::ready);
        QCOMPARE(links.presence(EcosystemApp::billowdesk), EcosystemPresence::schemeUnavailable);
        QCOMPARE(changes.count(), 2);
        // Both apps changed, and the tidewatch emission comes first.
        QCOMPARE(changes.at(0).at(0).value<EcosystemApp>(), EcosystemApp::tidewatch);
        QVERIFY(opener.opened.isEmpty());
    }
};

// Builds main without an application object, so every slot here has to work without one.
QTEST_APPLESS_MAIN(TestEcosystemLinks)
#include "tst_ecosystem_links.moc"
