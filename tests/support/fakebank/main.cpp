/*
 * Starts a fake bank on the loopback interface for runs by hand. It reads the port, the period
 * limit, the answer delay, a forced status and the foreign-payment switch from the command line,
 * and sets them on one FakeVurBank before it binds, so even the first request sees them. It then
 * prints the base URL to give the application and serves until the process ends. It exits with 2
 * for a bad port and 1 when it cannot bind.
 */
#include "support/fake_vur_bank.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace zorvik;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvik-fake-bank"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the Vur bank's read-only REST interface."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8765)."),
                                  QStringLiteral("N"), QStringLiteral("8765"));
    QCommandLineOption maxDaysOption(QStringLiteral("max-range-days"),
                                     QStringLiteral("Answer 413 to longer period requests (0: no limit)."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption delayOption(QStringLiteral("delay-ms"), QStringLiteral("Hold every answer back this long."),
                                   QStringLiteral("MS"), QStringLiteral("0"));
    QCommandLineOption statusOption(QStringLiteral("status"),
                                    QStringLiteral("Answer every request with this status (401, 403, 409, 422, 500, ...)."),
                                    QStringLiteral("CODE"));
    QCommandLineOption retryOption(QStringLiteral("retry-after"), QStringLiteral("\"Retry-After\" of a 409 answer."),
                                   QStringLiteral("SECONDS"));
    QCommandLineOption foreignOption(QStringLiteral("foreign"),
                                     QStringLiteral("Add card payments in EUR and USD and a EUR transfer to an own account "
                                                    "(also when ZORVIK_FAKE_BANK_FOREIGN=1)."));
    parser.addOptions({portOption, maxDaysOption, delayOption, statusOption, retryOption, foreignOption});
    parser.process(app);

    bool ok = false;
    const int port = parser.value(portOption).toInt(&ok);
    // toInt's flag rejects text that is not a number, and the range keeps the quint16 cast below
    // exact while refusing 0, which would leave the port to the system.
    if (!ok || port <= 0 || port > 65535) {
        QTextStream(stderr) << "zorvik-fake-bank: invalid --port\n";
        return 2;
    }

    FakeVurBank bank;
    // These two values go unchecked; a non-number reads as 0, which the setters take as no limit
    // and no delay.
    bank.setMaxRangeDays(parser.value(maxDaysOption).toInt());
    bank.setDelayMs(parser.value(delayOption).toInt());
    // Only the exact value "1" of the environment variable counts; any other value leaves foreign
    // payments off unless the flag is given.
    bank.setForeignPayments(parser.isSet(foreignOption) || qEnvironmentVariable("ZORVIK_FAKE_BANK_FOREIGN") == QLatin1String("1"));
    if (parser.isSet(statusOption)) {
        const int status = parser.value(statusOption).toInt();
        // Only a 409 reads --retry-after, and without it the throttled answer carries no
        // Retry-After header; with any other status the option is ignored.
        if (status == 409)
            bank.answerThrottled(parser.isSet(retryOption) ? std::optional(parser.value(retryOption).toUtf8()) : std::nullopt);
        else
            bank.answerStatus(status);
    }
    if (!bank.listen(QHostAddress::LocalHost, quint16(port))) {
        QTextStream(stderr) << "zorvik-fake-bank: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "Fake Vur bank at " << bank.baseUrl().toString() << "\n"
        << "Start Zorvik with ZORVIK_VUR_API_BASE=" << bank.baseUrl().toString() << "\n";
    // exec() blocks from here on, so the URL is flushed first; otherwise a script reading the pipe
    // could wait for it.
    out.flush();
    return app.exec();
}
