/*
 * Starts a fake ČNB host on the loopback interface for runs by hand, with a port, an answer delay
 * and an optional forced status. It configures the FakeCnb before binding, prints the base URL to
 * give the application, and serves until the process ends. It exits with 2 for a bad port and 1
 * when binding fails.
 */
#include "support/fake_cnb.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace zorvik;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvik-fake-cnb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the ČNB host of daily tickets and year files."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8766)."),
                                  QStringLiteral("N"), QStringLiteral("8766"));
    QCommandLineOption delayOption(QStringLiteral("delay-ms"), QStringLiteral("Hold every answer back this long."),
                                   QStringLiteral("MS"), QStringLiteral("0"));
    QCommandLineOption statusOption(QStringLiteral("status"), QStringLiteral("Answer every request with this status."),
                                    QStringLiteral("CODE"));
    parser.addOptions({portOption, delayOption, statusOption});
    parser.process(app);

    bool ok = false;
    const int port = parser.value(portOption).toInt(&ok);
    // A non-number, 0 or anything above 65535 is refused, so the quint16 cast below never
    // truncates.
    if (!ok || port <= 0 || port > 65535) {
        QTextStream(stderr) << "zorvik-fake-cnb: invalid --port\n";
        return 2;
    }
    FakeCnb cnb;
    cnb.setDelayMs(parser.value(delayOption).toInt());
    // The status is not validated; text that is not a number is passed on as 0.
    if (parser.isSet(statusOption))
        cnb.answerStatus(parser.value(statusOption).toInt());
    if (!cnb.listen(QHostAddress::LocalHost, quint16(port))) {
        QTextStream(stderr) << "zorvik-fake-cnb: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "Fake ČNB at " << cnb.baseUrl().toString() << "\n"
        << "Start Zorvik with ZORVIK_CNB_BASE=" << cnb.baseUrl().toString() << "\n";
    // Flushed before exec() blocks, so a process reading stdout sees the URL at once.
    out.flush();
    return app.exec();
}
