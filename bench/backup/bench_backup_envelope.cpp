// An automatic backup of 100 000 movements after the document is made: sealing its JSON
// and opening it again, key derivation included, and storing it in the backup folder
// with retention 3 over five earlier backups (written, read back, listed, three older
// ones verified and deleted).
#include "../history/bench_timing.h"
#include "bench_backup_data.h"
#include "core/backup/encrypted_backup_codec.h"
#include "core/backup/encrypted_backup_folder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zorvik;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    const QByteArray json = bench::largeBackup().encoded();
    const QString password = QStringLiteral("Zelený kůň 2026 – heslo");

    QByteArray sealed;
    const bench::Timing encrypt = bench::median(5, [&] { sealed = EncryptedBackupCodec::encrypt(json, password); });
    const bench::Timing decrypt = bench::median(5, [&] {
        if (EncryptedBackupCodec::decrypt(sealed, password).size() != json.size())
            std::abort();
    });

    // Each round a fresh folder holding five earlier backups of the same size.
    std::vector<double> writes;
    for (int round = 0, rounds = bench::rounds(5); round < rounds; ++round) {
        QTemporaryDir dir;
        const EncryptedBackupFolder folder(dir.path(), QUuid::createUuid());
        for (int i = 0; i < 5; ++i)
            (void)folder.write(sealed, 10, Instant(100.0 + i));
        QElapsedTimer timer;
        timer.start();
        if (folder.write(sealed, 3, Instant(200)).cleanupWarning)
            std::abort();
        writes.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(writes.begin(), writes.end());

    std::printf("backup JSON %.1f MB, encrypted file %.1f MB (medians of 5)\n", double(json.size()) / 1e6,
                double(sealed.size()) / 1e6);
    std::printf("folder write, retention 3 over five earlier: %.3f s wall\n", writes[writes.size() / 2]);
    // Work on one thread: on a busy machine its CPU time is the fairer figure.
    std::printf("encrypt %.3f s CPU, decrypt %.3f s CPU\n", encrypt.cpu / 1e3, decrypt.cpu / 1e3);
    std::printf("encrypt %.3f s decrypt %.3f s\n", encrypt.wall / 1e3, decrypt.wall / 1e3);
    return 0;
}
