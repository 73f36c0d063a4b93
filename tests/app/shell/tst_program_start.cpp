/*
 * Starts the program against a temporary home whose configuration folder and settings files were
 * first loosened to modes 0755 and 0644. While the program runs, it checks that folders are 0700
 * and files 0600. It then stops the program with SIGTERM and reads back a setting written
 * beforehand. The settings store is written in its own scope, so the database file exists and is
 * closed before the modes change and the program opens it.
 */
#include "platform/sqlite_settings_store.h"
#include "support/app/program_home.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace zorvik;

class ProgramStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Loosened by hand or by an older version, the configuration folder and all it holds
    // are closed to others by the program's own start, and the settings read as they were.
    void theStartClosesTheConfigurationFolder()
    {
        ProgramHome home;
        QVERIFY(home.isValid());
        const QString older = home.configFolder() + QStringLiteral("/older");
        QVERIFY(QDir().mkpath(older));
        {
            SqliteSettingsStore settings(home.settingsPath());
            QVERIFY(settings.setText(QStringLiteral("kept"), QStringLiteral("as it was")));
        }
        QVERIFY(writePlainFile(older + QStringLiteral("/settings.ini"), "[General]\n"));
        for (const QString &folder : {home.configFolder(), older})
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        for (const QString &file : {home.settingsPath(), older + QStringLiteral("/settings.ini")})
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);

        QProcess program;
        home.start(program);
        // start records its failures in the current test rather than returning a status, so stop
        // here instead of checking the modes of a program that never came up.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fileMode(home.configFolder()), 0700);
        QCOMPARE(fileMode(older), 0700);
        QCOMPARE(fileMode(home.settingsPath()), 0600);
        QCOMPARE(fileMode(older + QStringLiteral("/settings.ini")), 0600);
        // The test needs exit code 0 within sixty seconds of SIGTERM before it reopens the
        // settings file and expects the value intact.
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);

        SqliteSettingsStore settings(home.settingsPath());
        QCOMPARE(settings.text(QStringLiteral("kept")).value, QStringLiteral("as it was"));
    }
};

QTEST_MAIN(ProgramStartTest)
#include "tst_program_start.moc"
