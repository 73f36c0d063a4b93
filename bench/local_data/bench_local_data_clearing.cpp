// Clearing runs on the main thread while the window waits: with 100 000 stored movements
// over three accounts and notes with a document on 1 000 of them, the whole clearing
// should stay under 2 s (median).
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/history/vur_history_store.h"
#include "core/local_data/local_data_clearing.h"
#include "core/notes/movement_notes_store.h"
#include "support/app/test_app_container.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <cstdio>

using namespace zorvik;

namespace {

int movementCount()
{
    return bench::sized(100'000);
}
constexpr int documentCount = 1'000;

// A small receipt image, different for every n so that each is its own file.
QByteArray receipt(int n)
{
    QImage image(32, 32, QImage::Format_RGB32);
    // The colour comes from n times a fixed multiplier, with the top byte forced to 0xff so the
    // pixel is opaque; differing n changes the colour, so the PNG bytes and their digest differ.
    image.fill(QColor::fromRgb(QRgb(0xff000000u | quint32(n * 2654435761u))));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Offsets each account by a million, for example account 2, movement 5 gives 20002000005, so ids
// stay distinct across accounts while each holds fewer than a million movements.
QString movementID(int account, int i) { return QString::number(20000000000LL + account * 1'000'000LL + i); }

void fill(const TestAppContainer &app, const QList<QUuid> &accounts, const QList<QByteArray> &receipts)
{
    {
        // The store lives only in this block, so it is destroyed before the notes are written and
        // before the services reopen the database.
        VurHistoryStore store(false, app.dataPath(QStringLiteral("VurHistory.sqlite")));
        for (int a = 0; a < accounts.size(); ++a) {
            // Splits the movements evenly and gives the remainder to the first account: 100 000
            // over three accounts gives 33 334, 33 333 and 33 333.
            const int count = movementCount() / int(accounts.size()) + (a == 0 ? movementCount() % accounts.size() : 0);
            VurStatement statement = bench::fullStatement(count);
            // Gives each account its own account number, because fullStatement always fills in the
            // same one.
            statement.account.accountID = QString::number(2100123456LL + a);
            for (int i = 0; i < statement.transactions.size(); ++i)
                statement.transactions[i].id = movementID(a, i);
            store.activate(accounts[a], std::nullopt);
            store.storeStatement(statement, Instant(1000), std::nullopt);
        }
    }
    const MovementNotesStore notes(app.dataPath(MovementNotesStore::folderName));
    for (int a = 0; a < accounts.size(); ++a) {
        MovementNotesBackup form;
        form.includesDocuments = true;
        // Documents go round-robin, with account a taking n = a, a+3 and so on (334, 333 and 333
        // of the 1 000); the note is keyed to that account's movement n, so n must stay below the
        // account's movement count.
        for (int n = a; n < documentCount; n += int(accounts.size())) {
            const MovementDocument document = MovementDocument::inspect(receipts[n], QStringLiteral("uctenka.png"));
            MovementNote &note = form.records[movementID(a, n)];
            note.text = QStringLiteral("Účtenka %1").arg(n);
            note.documents.append(document);
            // Document bytes are keyed by digest, which matches the digest recorded in the note's
            // document.
            form.documents.insert(document.digest, receipts[n]);
        }
        notes.write(form, accounts[a]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication application(argc, argv);
    TestAppContainer app;
    app.synchronousFigures = true;
    QList<QUuid> accounts;
    // Each account's id is read from the registry's active account right after add.
    for (const QString &token : {TestAppContainer::tokenA, TestAppContainer::tokenB, TestAppContainer::tokenC}) {
        VurAccountsModel *model = app.services().accounts();
        if (!model->add(QStringLiteral("Účet %1").arg(accounts.size() + 1), token))
            qFatal("Could not add an account");
        accounts.append(model->registry()->active()->id);
    }
    // Services are stopped before the data files are filled directly; each round starts them
    // again.
    app.stop();
    QList<QByteArray> receipts;
    for (int n = 0; n < documentCount; ++n)
        receipts.append(receipt(n));

    std::vector<double> walls;
    std::vector<double> cpus;
    for (int round = 0, rounds = bench::rounds(5); round < rounds; ++round) {
        // Refilled every round because the clearing removes what the previous round stored.
        fill(app, accounts, receipts);
        VurAppServices &services = app.start();
        // Checks that the services loaded the filled history, so the clearing is never timed over
        // empty data.
        if (services.sync()->transactions().isEmpty())
            qFatal("The active account shows no movements");
        LocalDataClearing clearing(*services.sync(), *services.qrTemplates(), *services.transferExclusions(),
                                   *services.workspace(), *services.notes());
        LocalDataClearing::Outcome outcome;
        // A single timed run, which still yields both wall and CPU time.
        const bench::Timing t = bench::median(1, [&] { outcome = clearing.run(); });
        if (outcome.failed)
            qFatal("The clearing failed: %s", qPrintable(outcome.message));
        walls.push_back(t.wall);
        cpus.push_back(t.cpu);
        // Stops the services so that the next fill writes while nothing holds the files open.
        app.stop();
    }
    // Sorting both lists lets the middle element serve as the median across rounds.
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    std::printf("%d movements, %d notes with a document, %d accounts; median of %zu rounds\n", movementCount(),
                documentCount, int(accounts.size()), walls.size());
    std::printf("CPU: %.0f ms (target: under 2000 ms wall)\n", cpus[cpus.size() / 2]);
    std::printf("clearing: %.0f ms wall (target under 2000 ms)\n", walls[walls.size() / 2]);
    return 0;
}
