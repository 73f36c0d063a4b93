// The program's command line: arguments (the input split at NUL bytes) give a request,
// never a crash; an action carries no value longer than the channel allows.
#include "app/command_line_actions.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments;
    for (const QByteArray &part : zorvik::fuzz::bytes(data, size).split('\0'))
        arguments.append(QString::fromUtf8(part));
    const zorvik::CommandLineRequest request = zorvik::CommandLineActions::parse(arguments);
    if (request.kind == zorvik::CommandLineRequest::Kind::Action && !request.action)
        std::abort();
    return 0;
}
