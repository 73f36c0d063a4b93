#include "app/window_placement.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "platform/single_instance.h"
#include "platform/sqlite_settings_store.h"
#include "support/app/test_app_container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace zorvik;

class SessionEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The session manager asks before it ends the session: the placement is kept then,
    // and the window stays as it is, since the logout is not refused.
    void theSessionManagersRequestKeepsThePlacement()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        ZorvikMainWindow *window = zorvik.mainWindow();
        window->present();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->showMaximized();
        QCOMPARE(storedWindowPlacement(app.settings), std::nullopt);

        // The application's own manager, which the platform hands the request to.
        auto *manager = qApp->findChild<QSessionManager *>();
        QVERIFY(manager);
        Q_EMIT qApp->commitDataRequest(*manager);
        const auto saved = storedWindowPlacement(app.settings);
        QVERIFY(saved);
        QVERIFY(saved->maximized);
        QVERIFY(window->isVisible());
    }

    // The program ended by SIGTERM (a logout, systemd) quits normally and keeps the
    // placement of its maximised window for its next start.
    void aTerminatedProgramKeepsItsMaximisedWindow()
    {
        QTemporaryDir home;
        QTemporaryDir runtime;
        QVERIFY(home.isValid() && runtime.isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Where the program keeps its settings under XDG_CONFIG_HOME.
        const QString configFolder = home.filePath(QStringLiteral("config/Zorvik"));
        QVERIFY(QDir().mkpath(configFolder));
        const QString settingsPath = configFolder + QStringLiteral("/settings.sqlite");
        // Left maximised, its normal size below the window's minimum: the start raises it,
        // so what is stored afterwards was written by the program.
        const WindowPlacement left{QRect(40, 50, 300, 200), true};
        {
            SqliteSettingsStore settings(settingsPath);
            QVERIFY(storeWindowPlacement(settings, left));
        }

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Nothing leaves the machine.
        environment.insert(QStringLiteral("ZORVIK_VUR_API_BASE"), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(QStringLiteral("ZORVIK_CNB_BASE"), QStringLiteral("http://127.0.0.1:9"));
        program.setProcessEnvironment(environment);
        program.start(qEnvironmentVariable("ZORVIK_PROGRAM"), {});
        QVERIFY(program.waitForStarted(60000));

        // Once it holds its lock, an action's reply tells that its event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime.filePath(QStringLiteral("zorvik.lock"))), 60000);
        InstanceMessage ask;
        ask.action = InstanceAction{InstanceAction::Kind::OpenMovementsVS, std::nullopt, std::nullopt,
                                    QStringLiteral("1")};
        QVERIFY(SingleInstance::request(runtime.path(), ask, 60000, {}));

        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        SqliteSettingsStore settings(settingsPath);
        const auto saved = storedWindowPlacement(settings);
        QVERIFY(saved);
        QVERIFY(saved->maximized);
        QCOMPARE(saved->rect.topLeft(), left.rect.topLeft());
        QVERIFY2(saved->rect.width() > left.rect.width() && saved->rect.height() > left.rect.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(saved->rect.width()).arg(saved->rect.height())));
    }
};

QTEST_MAIN(SessionEndTest)
#include "tst_session_end.moc"
