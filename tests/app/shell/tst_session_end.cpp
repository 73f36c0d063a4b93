#include "app/window_placement.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "platform/single_instance.h"
#include "platform/sqlite_settings_store.h"
#include "support/app/program_home.h"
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
        ProgramHome home;
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(home.configFolder()));
        const QString settingsPath = home.settingsPath();
        // Left maximised, its normal size below the window's minimum: the start raises it,
        // so what is stored afterwards was written by the program.
        const WindowPlacement left{QRect(40, 50, 300, 200), true};
        {
            SqliteSettingsStore settings(settingsPath);
            QVERIFY(storeWindowPlacement(settings, left));
        }

        QProcess program;
        home.start(program);
        if (QTest::currentTestFailed())
            return;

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
