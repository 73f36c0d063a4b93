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

// Values are capped well below the channel's 4 KiB message.
inline constexpr qsizetype maxValueLength = 1000;
// How long a caller waits for an instance to start and to answer.
inline constexpr int replyTimeout = 15000;

enum ExitCode { Success = 0, Refused = 1, Malformed = 2, NoAnswer = 3 };

inline const char *const malformedMessage = "Neznámý nebo neúplný příkaz. Přehled vypíše zorvik --help.\n";
inline const char *const noAnswerMessage = "Zorvik už běží, ale neodpovídá. Zkus ho ukončit a spustit znovu.\n";

// `arguments` without the program itself.
CommandLineRequest parse(const QStringList &arguments);
QString help();

// Sends the action to the running instance (starting one when none runs), prints its
// reply and returns the exit code.
int run(const InstanceAction &action, const QByteArray &activationToken, const QString &folder,
        const QString &program);

} // namespace CommandLineActions

} // namespace zorvik
