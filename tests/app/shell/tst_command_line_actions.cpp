/*
 * Tests the command line on two levels. CommandLineActions::parse is checked against a table of
 * argument lists. The built program, started by runProgram, is checked against a live instance
 * that the test itself hosts. RunningZorvik claims the single-instance channel in a private
 * runtime folder, passes each message it receives to ZorvikApp::answer and counts them, so a test
 * can tell whether a command reached the instance at all. The program prints the instance's reply
 * on standard output, and its exit code is 0 when accepted, 1 when refused and 2 when malformed.
 * One test starts the program with no instance listening and inspects the process it leaves
 * behind.
 */
#include "app/command_line_actions.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "core/integrations/shortcut_intent_error.h"
#include "core/integrations/shortcut_intent_planner.h"
#include "core/integrations/shortcuts_preferences.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/single_instance.h"
#include "support/app/test_app_container.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace zorvik;

// These types are registered so they can sit in QTest data columns, and so the QSignalSpy below
// can give back an InstanceMessage through QVariant::value.
Q_DECLARE_METATYPE(zorvik::CommandLineRequest::Kind)
Q_DECLARE_METATYPE(std::optional<zorvik::InstanceAction>)
Q_DECLARE_METATYPE(zorvik::InstanceMessage)

namespace {

using K = CommandLineRequest::Kind;
using A = InstanceAction::Kind;

// If the process failed to start or did not finish in time, exitCode stays -1 and both texts stay
// empty, so any comparison against a real result fails.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program as a script would, while this thread's event loop keeps the
// instance of the test answering.
Run runProgram(const QStringList &arguments, const QString &runtimeFolder, const QString &home = QString(),
               const QString &program = qEnvironmentVariable("ZORVIK_PROGRAM"))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_RUNTIME_DIR at the test's folder is what makes the child find the test's
    // channel and lock file instead of one belonging to a real session.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    // When a home is given, config, data and cache all move under it, so an instance the child
    // starts reads a fresh installation. Without one, the child keeps the caller's home.
    if (!home.isEmpty()) {
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    }
    process.setProcessEnvironment(environment);
    // The spy is attached before start so a quick exit is not missed. Its wait spins this thread's
    // event loop, which is what lets the test's own SingleInstance accept and answer the child
    // meanwhile.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(program, arguments);
    // The limits are 10 s to start and 60 s to finish. On either timeout the default Run, with
    // exit code -1, is returned.
    if (!process.waitForStarted(10000) || !finished.wait(60000))
        return {};
    // Output is read only after the child exits, so each stream is decoded as UTF-8 in one piece.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The running Zorvik of a test: the application object over the test container, holding
// the instance channel in a temporary runtime folder.
struct RunningZorvik {
    // Members are built in declaration order. The runtime folder must exist before the instance
    // listens in it, and the container must exist before the app takes its platform.
    QTemporaryDir runtime;
    TestAppContainer app;
    ZorvikApp zorvik{app.platform(), ScreenFactory(), nullptr, true};
    SingleInstance instance{runtime.path()};
    // This counts the messages passed to the handler. Tests compare it with 0 or 1 to show whether
    // a command got past the command line.
    int actions = 0;

    RunningZorvik()
    {
        // The folder is narrowed to owner-only access before claim, so the channel is created in a
        // folder only this user can enter.
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Without the primary role the child would find no test instance and every later check
        // would be meaningless, so the run stops here.
        if (instance.claim({}) != SingleInstance::Role::Primary)
            qFatal("the test instance could not listen");
        // Each message is counted before ZorvikApp::answer turns it into the reply the child
        // prints.
        instance.setActionHandler([this](const InstanceMessage &message) {
            ++actions;
            return zorvik.answer(message);
        });
        // Shown at start as the program does, then closed to the tray: whatever comes
        // forward later was brought by the channel.
        zorvik.presentMainWindow();
        // Closing only hides the window. The app object and the channel stay alive.
        zorvik.mainWindow()->close();
    }
};

} // namespace

class TestCommandLineActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an argument list with the expected kind and, for Action, the expected
    // InstanceAction. Its positions are the kind, the name, the amount and the variable symbol. An
    // option left out is nullopt, while one given as an empty string becomes an empty QString.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLineRequest::Kind>("kind");
        QTest::addColumn<std::optional<InstanceAction>>("action");
        // 1000 characters is the longest value accepted: long1000 passes, and long1000 plus one
        // character is Malformed.
        const QString long1000(1000, u'a');
        const std::optional<InstanceAction> none;
        QTest::newRow("no arguments") << QStringList{} << K::Launch << none;
        QTest::newRow("link") << QStringList{"zorvik://taxes"} << K::Launch << none;
        QTest::newRow("help") << QStringList{"--help"} << K::Help << none;
        // --help decides the kind even when an action stands beside it, whatever the order.
        QTest::newRow("help wins") << QStringList{"--open-qr-template", "--help"} << K::Help << none;
        QTest::newRow("qr bare") << QStringList{"--open-qr-template"} << K::Action
                                 << std::optional(InstanceAction{A::OpenQRTemplate, std::nullopt, std::nullopt, {}});
        // Values are not trimmed or checked here. The spaces around the name are kept, and so is
        // the empty amount.
        QTest::newRow("qr values raw, empty kept")
            << QStringList{"--amount", "", "--open-qr-template", "--name", " Nájem "} << K::Action
            << std::optional(InstanceAction{A::OpenQRTemplate, QStringLiteral(" Nájem "), QString(), {}});
        QTest::newRow("value of 1000") << QStringList{"--open-qr-template", "--name", long1000} << K::Action
                                       << std::optional(InstanceAction{A::OpenQRTemplate, long1000, std::nullopt, {}});
        // The argument after an option that takes a value is always its value, even if it starts
        // with dashes, so "--name" becomes the variable symbol.
        QTest::newRow("value that looks like an option")
            << QStringList{"--open-movements-vs", "--name"} << K::Action
            << std::optional(InstanceAction{A::OpenMovementsVS, std::nullopt, std::nullopt, QStringLiteral("--name")});
        QTest::newRow("vs raw") << QStringList{"--open-movements-vs", " 0012 "} << K::Action
                                << std::optional(InstanceAction{A::OpenMovementsVS, std::nullopt, std::nullopt,
                                                                QStringLiteral(" 0012 ")});
        // Anything but a single well-formed action is Malformed. That covers an unknown option, a
        // second action or the same one twice, a missing or repeated value, an option the action
        // does not take, a value option with no action, and a link or stray word beside an action.
        QTest::newRow("unknown option") << QStringList{"--open-qr-template", "--note", "x"} << K::Malformed << none;
        QTest::newRow("unknown option alone") << QStringList{"-x"} << K::Malformed << none;
        QTest::newRow("two actions") << QStringList{"--open-qr-template", "--open-movements-vs", "1"} << K::Malformed
                                     << none;
        QTest::newRow("same action twice") << QStringList{"--open-qr-template", "--open-qr-template"} << K::Malformed
                                           << none;
        QTest::newRow("missing vs") << QStringList{"--open-movements-vs"} << K::Malformed << none;
        QTest::newRow("missing name") << QStringList{"--open-qr-template", "--name"} << K::Malformed << none;
        QTest::newRow("name twice") << QStringList{"--open-qr-template", "--name", "a", "--name", "b"} << K::Malformed
                                    << none;
        QTest::newRow("value over 1000") << QStringList{"--open-qr-template", "--amount", long1000 + "1"}
                                         << K::Malformed << none;
        QTest::newRow("name for vs") << QStringList{"--open-movements-vs", "1", "--name", "a"} << K::Malformed << none;
        QTest::newRow("name without action") << QStringList{"--name", "a"} << K::Malformed << none;
        QTest::newRow("link beside action") << QStringList{"--open-qr-template", "zorvik://taxes"} << K::Malformed
                                            << none;
        QTest::newRow("stray word beside action") << QStringList{"--open-movements-vs", "1", "2"} << K::Malformed
                                                  << none;
        // Qt's own options are the application's to take.
        QTest::newRow("session restore") << QStringList{"-session", "1234_5678"} << K::Launch << none;
        // Qt options are accepted with one or two dashes and in the -style=value form, and they
        // may stand beside a link.
        QTest::newRow("platform") << QStringList{"-platform", "xcb"} << K::Launch << none;
        QTest::newRow("Qt options with two dashes and a link")
            << QStringList{"--platform", "offscreen", "-style=Fusion", "zorvik://taxes"} << K::Launch << none;
        // A Qt flag beside an action is set aside, and the action is parsed as if it stood alone.
        QTest::newRow("a Qt flag beside an action")
            << QStringList{"-reverse", "--open-movements-vs", "1"} << K::Action
            << std::optional(InstanceAction{A::OpenMovementsVS, std::nullopt, std::nullopt, QStringLiteral("1")});
        // A Qt option still needs its value: -session alone is Malformed, not a launch.
        QTest::newRow("Qt option without its value") << QStringList{"-session"} << K::Malformed << none;
        // The program's own --name is not accepted with one dash, so this is Malformed.
        QTest::newRow("our --name with one dash") << QStringList{"--open-qr-template", "-name", "Nájem"}
                                                  << K::Malformed << none;
    }

    // The action is compared whole, so a row expecting nullopt also fails if the parser builds an
    // action for a Launch, Help or Malformed request.
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLineRequest::Kind, kind);
        QFETCH(std::optional<InstanceAction>, action);
        const CommandLineRequest request = CommandLineActions::parse(arguments);
        QCOMPARE(request.kind, kind);
        QVERIFY(request.action == action);
    }

    // The real binary runs with --help and no instance. Each action, value and hint text must
    // appear somewhere in standard output.
    void helpNamesTheActions()
    {
        QTemporaryDir runtime;
        const Run run = runProgram({QStringLiteral("--help")}, runtime.path());
        QCOMPARE(run.exitCode, 0);
        for (const QString &text :
             {QStringLiteral("Otevřít QR šablonu"), QStringLiteral("Otevřít pohyby podle VS"),
              QStringLiteral("Název šablony (volitelné)"), QStringLiteral("Částka (volitelné)"),
              QStringLiteral("Variabilní symbol"), QStringLiteral("Zadej 1 až 10 číslic; úvodní nuly zůstanou.")})
            QVERIFY2(run.out.contains(text), qPrintable(text));
    }

    void actionsAnswerWithTheirReply()
    {
        RunningZorvik running;
        // The selection is taken before any command, so a refusal can be shown to change nothing.
        const std::optional<DashboardSection> before = running.zorvik.navigation().selection();

        // Off on a fresh installation: refused, nothing changes.
        Run run = runProgram({QStringLiteral("--open-movements-vs"), QStringLiteral("12")}, running.runtime.path());
        // A refusal prints the error's message with one newline on standard output and exits 1.
        QCOMPARE(run.out, ShortcutIntentError(ShortcutIntentError::Kind::Disabled).message() + u'\n');
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(running.zorvik.navigation().selection(), before);
        QCOMPARE(running.zorvik.navigation().transactionVSFilter(), std::nullopt);
        QVERIFY(!running.zorvik.mainWindow()->isVisible());

        // The screens take their requests as soon as they show, so they are caught in flight.
        std::optional<QString> requestedVS;
        OptionalQRPrefillRequest request;
        DashboardNavigation &navigation = running.zorvik.navigation();
        connect(&navigation, &DashboardNavigation::pendingMovementRequestChanged, this, [&navigation, &requestedVS] {
            if (const OptionalMovementRequest movements = navigation.pendingMovementRequest())
                requestedVS = movements->filter.exactVS;
        });
        connect(&navigation, &DashboardNavigation::pendingQRRequestChanged, this, [&navigation, &request] {
            if (navigation.pendingQRRequest())
                request = navigation.pendingQRRequest();
        });
        // Enabling shortcuts is the only change before the same command is sent again.
        running.zorvik.shortcutsPreferences().setEnabled(true);
        run = runProgram({QStringLiteral("--open-movements-vs"), QStringLiteral(" 0012 ")}, running.runtime.path());
        QCOMPARE(run.out, ShortcutIntentPlanner::transactionsReply + u'\n');
        QCOMPARE(run.exitCode, 0);
        // The value is sent as " 0012 " and the filter holds "0012": the instance trims the spaces
        // and keeps the leading zeros, which the parser had left as they were.
        QCOMPARE(requestedVS, std::optional(QStringLiteral("0012")));
        QCOMPARE(navigation.selection(), OptionalDashboardSection(DashboardSection::Transactions));
        QVERIFY(running.zorvik.mainWindow()->isVisible());

        // Absent is not empty: an empty amount is refused.
        run = runProgram({QStringLiteral("--open-qr-template"), QStringLiteral("--amount"), QString()},
                         running.runtime.path());
        QCOMPARE(run.out, ShortcutIntentError(ShortcutIntentError::Kind::InvalidAmount).message() + u'\n');
        QCOMPARE(run.exitCode, 1);

        // An empty name, by contrast, counts as no name, so nameHint stays nullopt. The amount
        // "1234.50" arrives as the decimal 1234.5.
        run = runProgram({QStringLiteral("--open-qr-template"), QStringLiteral("--name"), QString(),
                          QStringLiteral("--amount"), QStringLiteral("1234.50")},
                         running.runtime.path());
        QCOMPARE(run.out, ShortcutIntentPlanner::qrTemplateReply + u'\n');
        QCOMPARE(run.exitCode, 0);
        // request holds the last non-empty QR request seen during the run.
        QVERIFY(request);
        QCOMPARE(request->nameHint, std::nullopt);
        QCOMPARE(request->amount, Decimal::parse(u"1234.5"));
    }

    void aMalformedCommandContactsNothing()
    {
        RunningZorvik running;
        // Shortcuts are on, so the exit code of 2 comes from the command line, not from a refusal
        // by the instance.
        running.zorvik.shortcutsPreferences().setEnabled(true);
        const Run run = runProgram({QStringLiteral("--open-movements-vs"), QStringLiteral("1"), QStringLiteral("--x")},
                                   running.runtime.path());
        QCOMPARE(run.exitCode, 2);
        // The whole of standard error must be the message, and standard output must stay empty.
        QCOMPARE(run.err, QString::fromUtf8(CommandLineActions::malformedMessage));
        QVERIFY(run.out.isEmpty());
        // A count of 0 shows the child never wrote to the channel.
        QCOMPARE(running.actions, 0);
    }

    void linksComeForwardOnlyWhenAccepted()
    {
        RunningZorvik running;
        const std::optional<DashboardSection> before = running.zorvik.navigation().selection();
        // This taxes link with a trailing "#" is not accepted, so the window stays hidden and the
        // selection stays where it was.
        running.zorvik.receive({QStringLiteral("zorvik://taxes#"), QByteArray("t")});
        QVERIFY(!running.zorvik.mainWindow()->isVisible());
        QCOMPARE(running.zorvik.navigation().selection(), before);

        // Accepted while a screen holds the navigation back: the window still comes forward.
        QList<DashboardNavigation::Action> held;
        // The guard records the navigation instead of letting it happen. The window still comes
        // forward at once, and only running the held action selects Calendar.
        running.zorvik.navigation().installTransitionGuard(
            QUuid::createUuid(), [&held](DashboardNavigation::Action action) { held.append(action); });
        running.zorvik.receive({QStringLiteral("zorvik://calendar/v1/") + QString(64, u'0'), QByteArray("t")});
        QVERIFY(running.zorvik.mainWindow()->isVisible());
        QCOMPARE(held.size(), 1);
        // Running the held action completes the switch the guard deferred.
        held.first()();
        QCOMPARE(running.zorvik.navigation().selection(), OptionalDashboardSection(DashboardSection::Calendar));
    }

    // As a script reads it: the shell's $(…) ends when nothing holds its pipe any more.
    void withoutAnInstanceTheCommandStartsOne()
    {
        // Fresh runtime and home folders mean no instance is listening, and the one that starts
        // sees a fresh installation, where shortcuts are off.
        QTemporaryDir runtime;
        QTemporaryDir home;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The command runs inside /bin/sh with $0 set to the program path. The substitution
        // returns only once the started instance has let go of the pipe.
        const Run run = runProgram({QStringLiteral("-c"),
                                    QStringLiteral("out=$(\"$0\" --open-movements-vs 12); code=$?; printf '%s' \"$out\"; "
                                                   "exit $code"),
                                    qEnvironmentVariable("ZORVIK_PROGRAM")},
                                   runtime.path(), home.path(), QStringLiteral("/bin/sh"));
        // There is no trailing newline here, because $(…) strips it.
        QCOMPARE(run.out, ShortcutIntentError(ShortcutIntentError::Kind::Disabled).message());
        QCOMPARE(run.exitCode, 1);

        // The started instance keeps running after its reply; end it by the pid it locked with.
        QFile lock(QDir(runtime.path()).filePath(QStringLiteral("zorvik.lock")));
        QVERIFY(lock.open(QIODevice::ReadOnly));
        const qint64 pid = lock.readLine().trimmed().toLongLong();
        QVERIFY(pid > 0);
        // Signal 0 only checks that the process exists.
        QCOMPARE(::kill(pid_t(pid), 0), 0);
        // Its standard streams are the null device, and its session is not the caller's.
        QStringList streams;
        // /proc/<pid>/fd/0, 1 and 2 link to the files behind its standard streams.
        for (int fd = 0; fd < 3; ++fd)
            streams << QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd));
        const pid_t session = ::getsid(pid_t(pid));
        // The instance is ended before the checks, so a failing comparison does not leave it
        // running.
        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        QCOMPARE(streams, QStringList(3, QStringLiteral("/dev/null")));
        // getsid(0) is this test's own session, so a different, valid session shows the instance
        // started one of its own.
        QVERIFY(session > 0 && session != ::getsid(0));
    }

    // The longest values a command takes reach the instance, however their characters are
    // escaped on the way, and are answered with the instance's own refusal.
    void theLongestValuesAreAnswered_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reply");
        // The values are exactly maxValueLength characters of code point 1. That is the longest
        // the parser takes, and they are made of characters that must be escaped to travel. The
        // instance rejects them.
        const QString controls(CommandLineActions::maxValueLength, QChar(1));
        // With both a bad name and a bad amount given, the reply is the name's error.
        QTest::newRow("name and amount") << QStringList{"--open-qr-template", "--name", controls, "--amount", controls}
                                         << ShortcutIntentError(ShortcutIntentError::Kind::InvalidName).message();
        QTest::newRow("variable symbol") << QStringList{"--open-movements-vs", controls}
                                         << ShortcutIntentError(ShortcutIntentError::Kind::InvalidVS).message();
    }
    void theLongestValuesAreAnswered()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reply);
        RunningZorvik running;
        running.zorvik.shortcutsPreferences().setEnabled(true);
        const Run run = runProgram(arguments, running.runtime.path());
        // An empty standard error shows the parser let the values through, and an actions count of
        // 1 shows they reached the handler exactly once.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, reply + u'\n');
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(running.actions, 1);
    }

    // An X11 session restore starts the program with Qt's own options: a plain launch.
    void qtOptionsLaunchThePlainWay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("session") << QStringList{"-session", "1234_5678"};
        QTest::newRow("platform") << QStringList{"-platform", "offscreen"};
    }
    void qtOptionsLaunchThePlainWay()
    {
        QFETCH(QStringList, arguments);
        RunningZorvik running;
        // A plain launch still sends the running instance a message, but one with no link and not
        // passed to the action handler.
        QSignalSpy received(&running.instance, &SingleInstance::messageReceived);
        const Run run = runProgram(arguments, running.runtime.path());
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // QTRY is needed because the message is delivered on a later turn of the event loop,
        // possibly after the child has exited.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().value<InstanceMessage>().link, std::nullopt);
        QCOMPARE(running.actions, 0);
    }
};

// The tests build widgets, so main needs the GUI application object that QTEST_MAIN provides.
QTEST_MAIN(TestCommandLineActions)
#include "tst_command_line_actions.moc"
