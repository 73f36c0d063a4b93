// One automatic backup run of an installation with 100 000 movements and 1 000 notes into
// a temporary folder, on manual clocks: the whole run (document, sealing with the key
// derivation, folder write with its read-back) and the main thread's part of it (the
// document and the bookkeeping; the thread waits without working while the workers run).
#include "../history/bench_timing.h"
#include "bench_backup_installation.h"

#include "core/backup/automatic_backup_model.h"
#include "core/backup/keychain_backup_password_storage.h"
#include "core/backup/local_folder_backup_destination.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace zorvik;

namespace {

// Reads only the calling thread's CPU time, in milliseconds: tv_sec 2 and tv_nsec 500 000 000 give
// 2 500. Time spent blocked in the event loop adds nothing.
double threadCpuMilliseconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes the samples by value, so sorting leaves the caller's vector untouched, then picks the
// element at size / 2: {3, 1, 2} gives 2, and with four samples it is the upper of the two middle
// ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    bench::LargeInstallation installation(bench::oneLargeAccount());
    VurBackupService &service = *installation.service;
    ManualClock clock(Instant(800'000'000));
    ManualClock continuous;

    double documentMilliseconds = 0;
    AutomaticBackupModel::Members members;
    members.defaults = &installation.settings;
    members.passwordStorage = std::make_unique<KeychainBackupPasswordStorage>(installation.keychain);
    members.destination = std::make_shared<LocalFolderBackupDestination>();
    members.clock = &clock;
    members.continuousClock = &continuous;
    // Wraps the service's document build to time it. The lambda writes documentMilliseconds by
    // reference, so after each run that variable holds the duration of the latest build, which the
    // loop then copies.
    members.makeDocument = [&](bool includeDocuments) {
        QElapsedTimer timer;
        timer.start();
        VurBackupDocument document = service.makeDocument(includeDocuments);
        documentMilliseconds = double(timer.nsecsElapsed()) / 1e6;
        return document;
    };
    members.canRun = [&service] { return service.canBackUp(); };
    AutomaticBackupModel model(std::move(members));

    const int rounds = bench::rounds(3);
    std::vector<double> wholeRuns, mainThread, documents;
    for (int round = 0; round < rounds; ++round) {
        // A fresh folder each time, so that every run writes the same: no clean-up.
        const QString folder = installation.path(QStringLiteral("backups-%1").arg(round));
        QDir().mkpath(folder);
        if (!model.configure(folder, QStringLiteral("Zelený kůň 2026 – heslo"), AutomaticBackupSettings::Frequency::daily,
                             3, false))
            std::abort();

        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMilliseconds();
        (void)model.run(clock.now());
        if (!model.isRunning())
            std::abort();
        // Waits for the run to end, blocking in processEvents until events arrive, for at most 120
        // 000 ms.
        const QDeadlineTimer bound(120'000);
        while (model.isRunning() && !bound.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        mainThread.push_back(threadCpuMilliseconds() - cpuStart);
        wholeRuns.push_back(double(timer.nsecsElapsed()) / 1e9);
        documents.push_back(documentMilliseconds);
        // A round counts only when there is no error message and a last success time is recorded.
        if (model.errorMessage() || !model.settings()->lastSuccessAt) {
            std::fprintf(stderr, "run failed: %s\n", qPrintable(model.errorMessage().value_or(QString())));
            std::abort();
        }
        // Moves the manual clock on by 86 400 before the next round, so each daily run starts
        // later than the one before.
        clock.advance(86'400);
    }

    std::printf("one account, 100000 movements, 1000 notes, without documents; median of %d runs\n", rounds);
    std::printf("makeDocument %.0f ms\n", median(documents));
    std::printf("main thread %.0f ms CPU (target <= 400 ms), whole run %.2f s (target <= 3 s)\n", median(mainThread),
                median(wholeRuns));
    return 0;
}
