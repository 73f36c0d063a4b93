// The desktop's application registry through GIO, over desktop files the test writes into
// temporary XDG folders. GIO reads those folders once per process, so each arrangement is
// probed by a child process of this executable that starts with its own environment.
#include "core/integrations/ecosystem_presence.h"
#include "platform/ecosystem/system_ecosystem_url_opener.h"
#include "platform/ecosystem/system_ecosystem_workspace.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

using namespace zorvik;

namespace {

// Set only in the child's environment by probeIn; main() checks it before anything else, so the
// child runs probe() and never the test suite.
const char *probeVariable = "ZORVIK_ECOSYSTEM_PROBE";
// Names the FIFO that the launched stub writes to; probe() opens the URL only when this is set,
// and probeIn sets it only when launch is true.
const char *receiverVariable = "ZORVIK_ECOSYSTEM_RECEIVER";
const QString billowdeskId = QStringLiteral("cz.brennholt.billowdesk");
// The test compares what the stub received with this exact string, so any change the opener makes
// to the URL, including its percent escape, fails the check.
const QString invoiceURL = QStringLiteral("billowdesk://invoice?number=FV%2F001");

// Gives the text the parent compares against for each presence; a value outside the switch yields
// an empty string, which matches no expected name.
QString presenceName(EcosystemPresence presence)
{
    switch (presence) {
    case EcosystemPresence::ready:
        return QStringLiteral("ready");
    case EcosystemPresence::notFound:
        return QStringLiteral("notFound");
    case EcosystemPresence::schemeUnavailable:
        return QStringLiteral("schemeUnavailable");
    case EcosystemPresence::differentHandler:
        return QStringLiteral("differentHandler");
    case EcosystemPresence::unverifiable:
        return QStringLiteral("unverifiable");
    }
    return QString();
}

// The child's side: what GIO says under the environment it was started with, one
// "name=value" line each.
int probe()
{
    // One workspace answers every question, so all lines describe the same GIO view of the
    // environment the child was started with.
    SystemEcosystemWorkspace workspace;
    QStringList lines;
    lines << QStringLiteral("presence=") + presenceName(EcosystemPresences::check(EcosystemApp::billowdesk, workspace));
    // A bare scheme URL is enough to ask for the scheme's handler; the tests expect the handler's
    // full desktop-file path here, and "-" stands for none.
    const std::optional<QString> handler = workspace.handlerForURL(QUrl(QStringLiteral("billowdesk://")));
    lines << QStringLiteral("handler=") + handler.value_or(QStringLiteral("-"));
    // handlerId is written only when a handler exists, so the parent's value() gives an empty
    // string for it when there is no handler.
    if (handler)
        lines << QStringLiteral("handlerId=") + workspace.identifierOfApplication(*handler).value_or(QStringLiteral("-"));
    lines << QStringLiteral("byId=") + workspace.applicationForIdentifier(billowdeskId).value_or(QStringLiteral("-"));
    // Every desktop file carrying the identifier, joined by '|'; the launch test expects the
    // user's copy first and the system copy second.
    lines << QStringLiteral("copies=") + workspace.applicationURLs(billowdeskId).join(u'|');
    const QString receiver = qEnvironmentVariable(receiverVariable);
    if (!receiver.isEmpty()) {
        SystemEcosystemURLOpener opener;
        const bool accepted = opener.open(QUrl(invoiceURL));
        lines << QStringLiteral("accepted=") + (accepted ? QStringLiteral("yes") : QStringLiteral("no"));
        // The FIFO is opened only after the opener accepted, because opening it for reading waits
        // for a writer, and with no launch none would ever come.
        if (accepted) {
            // Blocks until the launched application has written what it was given and closed.
            QFile pipe(receiver);
            // If the open fails, no received line is written and the parent's comparison sees an
            // empty string.
            if (pipe.open(QIODevice::ReadOnly))
                lines << QStringLiteral("received=") + QString::fromUtf8(pipe.readAll());
        }
    }
    // The whole report goes out in one write after the FIFO read, so the parent sees every line
    // once the child has exited.
    std::fputs(qPrintable(lines.join(u'\n') + u'\n'), stdout);
    return 0;
}

// One desktop entry to write: its path is folder/id.desktop, so id is also the identifier GIO
// reads from the file name.
struct DesktopFile {
    QString folder; // an applications folder
    QString id;
    QString mimeType; // empty: none
    // The default command exits at once; only the launch test replaces it with the recording stub.
    QString exec = QStringLiteral("true");
};

bool writeDesktopFile(const DesktopFile &file)
{
    // Name is simply the id; MimeType gets a trailing ';' because the entry's value is a
    // semicolon-terminated list.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + file.id + QStringLiteral("\nExec=")
                   + file.exec + u'\n';
    if (!file.mimeType.isEmpty())
        text += QStringLiteral("MimeType=") + file.mimeType + QStringLiteral(";\n");
    // The folder chain is created first; a failure in either step returns false to the caller's
    // QVERIFY.
    return QDir().mkpath(file.folder) && writePlainFile(file.folder + u'/' + file.id + QStringLiteral(".desktop"), text.toUtf8());
}

// Splits each line at its first '=', so a value that itself contains '=' stays whole; a repeated
// key keeps its last value.
QMap<QString, QString> parse(const QByteArray &output)
{
    QMap<QString, QString> values;
    for (const QString &line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

} // namespace

// Each test builds a fresh TempFolder tree and either probes it in a child through probeIn or, for
// identifiers, asks this process's GIO, whose folders main() fixed.
class TestGioEcosystemWorkspace : public QObject {
    Q_OBJECT

private:
    // Updates the scheme caches of the folders, as packages do on install, then probes.
    QMap<QString, QString> probeIn(const TempFolder &root, bool launch)
    {
        // Folders the test did not create are skipped; a failed update only warns, so the probe
        // still reports what GIO sees without a cache.
        for (const QString &folder : {dataHome(root), dataDir(root)}) {
            if (!QDir(folder).exists())
                continue;
            QProcess update;
            update.start(QStringLiteral("update-desktop-database"), {folder});
            if (!update.waitForFinished(60000) || update.exitCode() != 0)
                qWarning() << "update-desktop-database failed" << update.readAllStandardError();
        }
        // Starts from the real environment but points HOME and every XDG data and config location
        // into the temporary tree, so the user's own desktop files and mimeapps.list cannot affect
        // the answers.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(probeVariable), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), root.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.at(QStringLiteral("home-data")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), root.at(QStringLiteral("system-data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.at(QStringLiteral("home-config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), root.at(QStringLiteral("system-config")));
        // Without a current desktop name, desktop-specific mimeapps lists named after it are not
        // consulted, leaving only the plain list.
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        if (launch)
            env.insert(QString::fromLatin1(receiverVariable), root.at(QStringLiteral("received")));
        QProcess child;
        child.setProcessEnvironment(env);
        // The child is this same executable with no arguments; probeVariable sends it straight to
        // probe().
        child.start(QCoreApplication::applicationFilePath(), {});
        // A timeout or failed exit returns an empty map, so every later comparison fails on empty
        // values instead of the test hanging.
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            qWarning() << child.readAllStandardError();
            return {};
        }
        return parse(child.readAllStandardOutput());
    }

    // In the child, home-data is XDG_DATA_HOME and system-data is XDG_DATA_DIRS, so these are the
    // user and system applications folders.
    static QString dataHome(const TempFolder &root) { return root.at(QStringLiteral("home-data/applications")); }
    static QString dataDir(const TempFolder &root) { return root.at(QStringLiteral("system-data/applications")); }

private Q_SLOTS:
    void ownerOfTheSchemeIsReadyAndGetsTheURLUnchanged()
    {
        TempFolder root;
        // The application records the argument it is launched with into a pipe the probe reads.
        const QString script = root.at(QStringLiteral("billowdesk-stub"));
        // printf '%s' adds no newline, so the received text equals the URL exactly.
        QVERIFY(writePlainFile(script, QByteArrayLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"")
                                           + root.at(QStringLiteral("received")).toUtf8() + "\"\n"));
        QVERIFY(QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // A FIFO makes the probe's read wait until the stub has written and closed, instead of
        // racing the launch.
        QCOMPARE(::mkfifo(QFile::encodeName(root.at(QStringLiteral("received"))).constData(), 0600), 0);
        // %u in Exec makes the opened URL the stub's first argument.
        QVERIFY(writeDesktopFile({dataHome(root), billowdeskId, QStringLiteral("x-scheme-handler/billowdesk"),
                                  script + QStringLiteral(" %u")}));
        // A system copy the user's own shadows.
        QVERIFY(writeDesktopFile({dataDir(root), billowdeskId, QStringLiteral("x-scheme-handler/billowdesk")}));

        const QMap<QString, QString> seen = probeIn(root, true);
        const QString own = dataHome(root) + QStringLiteral("/cz.brennholt.billowdesk.desktop");
        QCOMPARE(seen.value(QStringLiteral("presence")), QStringLiteral("ready"));
        QCOMPARE(seen.value(QStringLiteral("handler")), own);
        QCOMPARE(seen.value(QStringLiteral("handlerId")), billowdeskId);
        QCOMPARE(seen.value(QStringLiteral("byId")), own);
        // User copy first, then the system copy it shadows.
        QCOMPARE(seen.value(QStringLiteral("copies")),
                 own + u'|' + dataDir(root) + QStringLiteral("/cz.brennholt.billowdesk.desktop"));
        QCOMPARE(seen.value(QStringLiteral("accepted")), QStringLiteral("yes"));
        QCOMPARE(seen.value(QStringLiteral("received")), invoiceURL);
    }

    void defaultOfAnotherApplicationIsADifferentHandler()
    {
        TempFolder root;
        QVERIFY(writeDesktopFile({dataHome(root), billowdeskId, QStringLiteral("x-scheme-handler/billowdesk")}));
        QVERIFY(writeDesktopFile({dataHome(root), QStringLiteral("org.example.other"),
                                  QStringLiteral("x-scheme-handler/billowdesk")}));
        // A Default Applications entry in the user's mimeapps.list picks the other application, so
        // although billowdesk declares the scheme, presence becomes differentHandler.
        QVERIFY(QDir().mkpath(root.at(QStringLiteral("home-config"))));
        QVERIFY(writePlainFile(root.at(QStringLiteral("home-config/mimeapps.list")),
                               "[Default Applications]\nx-scheme-handler/billowdesk=org.example.other.desktop\n"));

        const QMap<QString, QString> seen = probeIn(root, false);
        QCOMPARE(seen.value(QStringLiteral("presence")), QStringLiteral("differentHandler"));
        QCOMPARE(seen.value(QStringLiteral("handlerId")), QStringLiteral("org.example.other"));
    }

    void installedWithoutTheSchemeOrNotAtAll_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("presence");
        // A desktop file without MimeType is found by identifier yet handles nothing; with no file
        // at all the application is not found.
        QTest::newRow("installed without the scheme") << true << "schemeUnavailable";
        QTest::newRow("nothing installed") << false << "notFound";
    }

    void installedWithoutTheSchemeOrNotAtAll()
    {
        QFETCH(bool, installed);
        QFETCH(QString, presence);
        TempFolder root;
        // The folder exists even when nothing is installed, so probeIn still runs
        // update-desktop-database on it.
        QVERIFY(QDir().mkpath(dataHome(root)));
        if (installed)
            QVERIFY(writeDesktopFile({dataHome(root), billowdeskId, QString()}));

        const QMap<QString, QString> seen = probeIn(root, false);
        QCOMPARE(seen.value(QStringLiteral("presence")), presence);
        QCOMPARE(seen.value(QStringLiteral("handler")), QStringLiteral("-"));
        // byId must be "-" exactly when no desktop file was written.
        QCOMPARE(seen.value(QStringLiteral("byId")) != QStringLiteral("-"), installed);
    }

    void identifierComesFromTheApplicationsFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("identifier"); // empty: none
        QTest::newRow("top level") << "home-data/applications/cz.brennholt.billowdesk.desktop"
                                   << "cz.brennholt.billowdesk";
        // vendor/tool.desktop becomes vendor-tool: the folder separator below applications turns
        // into a dash; the empty rows expect no identifier.
        QTest::newRow("sub-folder becomes a dash") << "system-data/applications/vendor/tool.desktop" << "vendor-tool";
        QTest::newRow("dot segments resolved") << "home-data/applications/../applications/./a.desktop" << "a";
        QTest::newRow("outside the folders") << "elsewhere/applications/a.desktop" << "";
        QTest::newRow("missing file") << "home-data/applications/missing.desktop" << "";
    }

    void identifierComesFromTheApplicationsFolder()
    {
        QFETCH(QString, relative);
        QFETCH(QString, identifier);
        // Runs in this process: the folders are read from the environment set in main().
        const QString root = qEnvironmentVariable("ZORVIK_ECOSYSTEM_ROOT");
        // The same four files are written for every row; elsewhere is not one of the XDG data
        // folders set in main(), and missing.desktop is never created.
        for (const QString &file : {QStringLiteral("home-data/applications/cz.brennholt.billowdesk.desktop"),
                                    QStringLiteral("system-data/applications/vendor/tool.desktop"),
                                    QStringLiteral("home-data/applications/a.desktop"),
                                    QStringLiteral("elsewhere/applications/a.desktop")}) {
            const QString path = root + u'/' + file;
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(writePlainFile(path, "[Desktop Entry]\n"));
        }
        // value_or(QString()) turns "no identifier" into an empty string, matching the empty rows.
        QCOMPARE(SystemEcosystemWorkspace().identifierOfApplication(root + u'/' + relative).value_or(QString()),
                 identifier);
    }
};

int main(int argc, char **argv)
{
    // Checked before QCoreApplication is created so that a probe child never reaches the test
    // suite.
    if (qEnvironmentVariableIsSet(probeVariable))
        return probe();
    // This process's own GIO sees only a throw-away tree, fixed before GLib's first look.
    TempFolder root;
    // root is a local of main and so outlives qExec; its path travels through the environment
    // because test functions take no arguments.
    qputenv("ZORVIK_ECOSYSTEM_ROOT", QFile::encodeName(root.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.at(QStringLiteral("home-data"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root.at(QStringLiteral("system-data"))));
    QCoreApplication app(argc, argv);
    TestGioEcosystemWorkspace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gio_ecosystem_workspace.moc"
