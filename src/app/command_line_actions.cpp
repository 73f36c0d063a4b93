/*
 * Turns the program's arguments into one request: help, a plain launch with an optional "zorvik:"
 * link, a malformed line, or a single instance action with its values, while Qt's own options and
 * their values are skipped. The caller calls parse first, and only an Action request goes on to
 * run. run sends the action through SingleInstance::request, which may start a detached instance
 * through startInstance. It prints the reply on stdout and turns it into the exit code listed by
 * help.
 */
#include "app/command_line_actions.h"

#include <QProcess>

#include <cstdio>

namespace zorvik::CommandLineActions {

namespace {

// These match whole arguments only. "--name=x" is none of them and is no Qt option either, so it
// reaches the dash branch and makes the line malformed.
const QString qrOption = QStringLiteral("--open-qr-template");
const QString vsOption = QStringLiteral("--open-movements-vs");
const QString nameOption = QStringLiteral("--name");
const QString amountOption = QStringLiteral("--amount");
const QString helpOption = QStringLiteral("--help");

// Link and action stay unset, so a caller given Malformed has no half-parsed value to act on.
CommandLineRequest malformed()
{
    CommandLineRequest request;
    request.kind = CommandLineRequest::Kind::Malformed;
    return request;
}

// Options QApplication and its platform plugins take out of the arguments (also with two
// dashes, or "=value"); an X11 session restores the program with -session. True when the
// option is followed by its value. X11's -name is left out: it is too near our --name.
std::optional<bool> qtOption(const QString &argument)
{
    // The result is nullopt for an argument that is not a Qt option. It is true when the value is
    // the next argument ("-style fusion"), and false for a flag or an "=value" form.
    static const QStringList withValue{
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"), QStringLiteral("title"), QStringLiteral("qwindowicon"),
        QStringLiteral("icon"), QStringLiteral("session"), QStringLiteral("display"),
        QStringLiteral("style"), QStringLiteral("stylesheet")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("testability"), QStringLiteral("sync"),
                                   QStringLiteral("nograb"), QStringLiteral("dograb")};
    if (!argument.startsWith(u'-'))
        return std::nullopt;
    // One leading dash or two: "-style" and "--style" both give "style".
    const QStringView bare = QStringView(argument).sliced(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype equals = bare.indexOf(u'=');
    const QStringView option = equals < 0 ? bare : bare.first(equals);
    // With "=value" nothing after the argument is taken. "--platform=xcb" gives false. A flag
    // written with "=" ("-reverse=1") is not recognised, and neither is a bare "-qmljsdebugger":
    // this form is the only one accepted for it.
    if (equals >= 0)
        return withValue.contains(option) || option == QLatin1String("qmljsdebugger") ? std::optional(false)
                                                                                       : std::nullopt;
    if (withValue.contains(option))
        return true;
    if (flags.contains(option))
        return false;
    return std::nullopt;
}

} // namespace

CommandLineRequest parse(const QStringList &arguments)
{
    // Help wins wherever it stands, even beside arguments that would make the line malformed.
    if (arguments.contains(helpOption))
        return CommandLineRequest{CommandLineRequest::Kind::Help, std::nullopt, std::nullopt};

    CommandLineRequest request;
    std::optional<InstanceAction::Kind> action;
    std::optional<QString> name;
    std::optional<QString> amount;
    QString vs;
    bool stray = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool takesValue = argument == vsOption || argument == nameOption || argument == amountOption;
        // A value is taken as it stands, even when it looks like an option: "--name --amount"
        // names the template "--amount". "--open-movements-vs" as the last argument has no value
        // and is malformed.
        if (takesValue && (i + 1 >= arguments.size() || arguments[i + 1].size() > maxValueLength))
            return malformed();
        if (argument == qrOption || argument == vsOption) {
            // A second action, or the same one twice, is refused rather than letting one win.
            if (action)
                return malformed();
            action = argument == qrOption ? InstanceAction::Kind::OpenQRTemplate : InstanceAction::Kind::OpenMovementsVS;
            if (argument == vsOption)
                vs = arguments[++i];
        } else if (argument == nameOption || argument == amountOption) {
            // A reference to whichever value this option fills, so a repeated "--name" or
            // "--amount" is caught by one check.
            std::optional<QString> &value = argument == nameOption ? name : amount;
            if (value)
                return malformed();
            value = arguments[++i];
        } else if (const std::optional<bool> takesQtValue = qtOption(argument)) {
            // "-platform" as the last argument is malformed. "-platform xcb" steps over "xcb" so
            // it is not counted as a stray word.
            if (*takesQtValue && ++i >= arguments.size())
                return malformed();
        } else if (argument.startsWith(QStringLiteral("zorvik:"))) {
            // A later link replaces an earlier one.
            request.link = argument;
        } else if (argument.startsWith(u'-')) {
            return malformed();
        } else {
            // A stray word is ignored on a plain launch and only matters beside an action.
            stray = true;
        }
    }
    // "--open-movements-vs 12 --name X" is malformed too: name and amount belong only to the QR
    // template.
    if ((name || amount) && action != InstanceAction::Kind::OpenQRTemplate)
        return malformed();
    if (!action)
        return request;
    // An action stands alone: a link or a stray word beside it is a mistake.
    if (request.link || stray)
        return malformed();
    request.kind = CommandLineRequest::Kind::Action;
    request.link.reset();
    // The VS stays empty unless the action is OpenMovementsVS. Name and amount stay unset when
    // they were not given.
    request.action = InstanceAction{*action, name, amount, vs};
    return request;
}

QString help()
{
    // The exit codes printed here are the ExitCode values that run and the caller return.
    return QStringLiteral(
        "Použití:\n"
        "  zorvik [zorvik://…]\n"
        "  zorvik --open-qr-template [--name TEXT] [--amount TEXT]\n"
        "  zorvik --open-movements-vs VS\n"
        "\n"
        "Akce pro příkazovou řádku pracují jen se zapnutým přepínačem v Nastavení → Propojení.\n"
        "Spustí Zorvik, když neběží, a vypíšou jeho odpověď.\n"
        "\n"
        "--open-qr-template  Otevřít QR šablonu\n"
        "  --name TEXT       Název šablony (volitelné): Název tvé šablony aktivního účtu, nejvýše 35 znaků.\n"
        "  --amount TEXT     Částka (volitelné): Zadej třeba 3143 nebo 1234.50; měnu určuje šablona nebo "
        "formulář.\n"
        "\n"
        "--open-movements-vs VS  Otevřít pohyby podle VS\n"
        "  VS                Variabilní symbol: Zadej 1 až 10 číslic; úvodní nuly zůstanou.\n"
        "\n"
        "Návratový kód: 0 hotovo, 1 akce odmítnuta, 2 neznámý příkaz, 3 Zorvik neodpovídá.\n");
}

int run(const InstanceAction &action, const QByteArray &activationToken, const QString &folder,
        const QString &program)
{
    InstanceMessage message;
    message.activationToken = activationToken;
    message.action = action;
    // The started instance gets no arguments: the action goes over the channel like any other.
    const std::optional<InstanceReply> reply =
        SingleInstance::request(folder, message, replyTimeout, [&program] { return startInstance(program); });
    // Without a reply, nothing is written to stdout, so a script capturing the output gets an
    // empty string and code 3.
    if (!reply) {
        std::fputs(noAnswerMessage, stderr);
        return NoAnswer;
    }
    // Flushed before returning, so the reply reaches a pipe before the process exits with its
    // code.
    std::fputs((reply->reply + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
    return reply->success ? Success : Refused;
}

bool startInstance(const QString &program)
{
    QProcess process;
    process.setProgram(program);
    // Without these three redirections the detached child would inherit the caller's streams and
    // keep a capturing pipe open.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Started detached, it runs in a session of its own: the caller's terminal closing
    // does not end it.
    return process.startDetached();
}

} // namespace zorvik::CommandLineActions
