// Previewing a backup of one account of 100 000 movements and 1 000 notes against the
// same data stored locally (every movement compared), beside its floor: one read of the
// stored history and one decode() of the bytes. Also the document alone and the digest
// of the local data alone (which a preview takes once), and telling the plain file from an
// encrypted one, which opening a file does before anything else.
#include "../history/bench_timing.h"
#include "bench_backup_installation.h"

#include "core/backup/encrypted_backup_codec.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zorvik;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    // The local installation holds exactly the backup's data.
    bench::LargeInstallation installation(bench::oneLargeAccount());
    VurBackupService &service = *installation.service;
    VurHistoryStore &history = *installation.history;

    const QByteArray bytes = service.makeDocument(false).encoded();
    const int rounds = 5;

    const bench::Timing document = bench::median(rounds, [&] {
        const qsizetype n = service.makeDocument(false).accounts.at(0).transactions.size();
        if (n != bench::sized(100'000)) {
            std::fprintf(stderr, "document %d\n", int(n));
            std::abort();
        }
    });
    const bench::Timing preview = bench::median(rounds, [&] {
        const BackupRestorePlan plan = service.preview(bytes);
        if (plan.matches.at(0).existingTransactions != bench::sized(100'000) || !plan.matches.at(0).conflicts.isEmpty()) {
            std::fprintf(stderr, "%d existing, %d new, conflicts %s\n", plan.matches.at(0).existingTransactions,
                         plan.matches.at(0).newTransactions, qPrintable(plan.matches.at(0).conflicts.mid(0, 3).join(u'|')));
            std::abort();
        }
    });
    const bench::Timing digest = bench::median(rounds, [&] {
        if (service.fingerprint().size() != 32)
            std::abort();
    });
    const bench::Timing floor = bench::median(rounds, [&] {
        const qsizetype n = history.read().transactions.size();
        if (n != bench::sized(100'000) || VurBackupDocument::decode(bytes).accounts.size() != 1) {
            std::fprintf(stderr, "floor %d\n", int(n));
            std::abort();
        }
    });

    const bench::Timing encrypted = bench::median(rounds, [&] {
        if (EncryptedBackupCodec::isEncrypted(bytes))
            std::abort();
    });

    std::printf("one account, 100000 movements, 1000 notes; backup %.1f MB; median of %d\n",
                double(bytes.size()) / 1e6, rounds);
    bench::line("makeDocument(false)", document, {});
    bench::line("preview", preview, QStringLiteral("all movements existing and compared"));
    bench::line("fingerprint()", digest, QStringLiteral("with its own makeDocument"));
    bench::line("floor: read() + decode()", floor, {});
    bench::line("isEncrypted", encrypted, QStringLiteral("a plain backup, scanned to its end"));
    std::printf("preview/floor %.2f (wall) %.2f (CPU)\n", preview.wall / floor.wall, preview.cpu / floor.cpu);
    return 0;
}
