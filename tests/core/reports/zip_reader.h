#pragma once

// Reads written archives back with readers that are not ours: unzip checks every CRC and
// size; bsdtar lists and extracts, since unzip ignores the UTF-8 name flag of entries made
// on MS-DOS hosts and garbles Czech names.
#include "support/temp_folder.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zorvik::ziptest {

struct ToolResult {
    bool started = false;
    int exitCode = -1;
    QByteArray output;
};

inline ToolResult run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Names are passed and printed as UTF-8 only under a UTF-8 locale.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolResult result;
    result.started = process.waitForStarted();
    if (!result.started || !process.waitForFinished(-1))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    return result;
}

// The archive as a file in the test's folder.
inline QString archiveFile(const TempFolder &folder, const QByteArray &archive)
{
    const QString path = folder.at(QStringLiteral("archive.zip"));
    return writePlainFile(path, archive) ? path : QString();
}

// `unzip -t`: every entry's CRC and sizes check out.
inline bool passesUnzipTest(const TempFolder &folder, const QByteArray &archive)
{
    const ToolResult result =
        run(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-qq"), archiveFile(folder, archive)});
    return result.started && result.exitCode == 0;
}

// The entry names in the order of the archive (`bsdtar -tf`).
inline QStringList listedNames(const TempFolder &folder, const QByteArray &archive)
{
    const ToolResult result = run(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), archiveFile(folder, archive)});
    if (!result.started || result.exitCode != 0)
        return {QStringLiteral("<bsdtar failed>")};
    return QString::fromUtf8(result.output).split(u'\n', Qt::SkipEmptyParts);
}

// One entry's content as extracted by `bsdtar -xOf`.
inline QByteArray extracted(const TempFolder &folder, const QByteArray &archive, const QString &name)
{
    const ToolResult result =
        run(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), archiveFile(folder, archive), name});
    return result.started && result.exitCode == 0 ? result.output : QByteArray("<bsdtar failed>");
}

} // namespace zorvik::ziptest
