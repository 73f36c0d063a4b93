#pragma once

#include "platform/single_instance.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// What the program was asked for on its command line.
struct CommandLineRequest {
    enum class Kind { Launch, Help, Malformed, Action };

    Kind kind = Kind::Launch;
    // A "zorvik:" link for a plain launch.
    std::optional<QString> link;
    std::optional<InstanceAction> action;
};

// The actions a script runs against the running Zorvik: they travel over the instance
// channel, and the reply comes back on stdout with the exit code.
namespace CommandLineActions {

// The instance channel takes a message with every value at this length, whatever it holds.
inline constexpr qsizetype maxValueLength = InstanceMessage::maxValueLength;
// How long a caller waits for an instance to start and to answer.
inline constexpr int replyTimeout = 15000;

enum ExitCode { Success = 0, Refused = 1, Malformed = 2, NoAnswer = 3 };

inline const char *const malformedMessage = "Neznámý nebo neúplný příkaz. Přehled vypíše zorvik --help.\n";
inline const char *const noAnswerMessage = "Zorvik už běží, ale neodpovídá. Zkus ho ukončit a spustit znovu.\n";

// `arguments` without the program itself. Qt's own options (-session, -platform, …) are
// passed over: the application takes them itself.
CommandLineRequest parse(const QStringList &arguments);
QString help();

// Sends the action to the running instance (starting one when none runs), prints its
// reply and returns the exit code.
int run(const InstanceAction &action, const QByteArray &activationToken, const QString &folder,
        const QString &program);

// Starts an instance without arguments that outlives the caller and holds none of the
// caller's standard streams (they are /dev/null to it), so `out=$(zorvik …)` ends with
// the caller.
bool startInstance(const QString &program);

} // namespace CommandLineActions

} // namespace zorvik
