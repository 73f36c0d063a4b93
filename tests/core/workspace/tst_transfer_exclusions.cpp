/*
 * Tests TransferExclusions, the model over TransferExclusionStore that turns store errors into
 * user-facing sentences and signals. add, rename and deleteEntry return false and set errorMessage
 * on failure, and clear it on success. clear and clearAll instead throw TransferExclusionError.
 * entriesChanged fires only when the visible list really changes. If the file cannot be read, the
 * model has no store for its lifetime and refuses every change.
 */
#include "core/workspace/transfer_exclusion_error.h"
#include "core/workspace/transfer_exclusion_store.h"
#include "core/workspace/transfer_exclusions.h"
#include "support/caught.h"
#include "transfer_exclusion_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::test;

namespace {

using Message = std::optional<QString>;
// The expected sentences are compared exactly with the model's error messages.
const QString unavailable = QStringLiteral("Seznam účtů pro převody není dostupný. Zkus Zorvik znovu spustit.");
const QString duplicate = QStringLiteral("Tenhle účet už v seznamu převodů máš.");
const QString missing = QStringLiteral("Účet už v tomhle seznamu není.");
const QString noAccount = QStringLiteral("Nejdřív si vyber Vur účet v Nastavení.");

} // namespace

class TstTransferExclusions : public QObject {
    Q_OBJECT

    ListFile file;

private Q_SLOTS:
    void init()
    {
        file.failSaves = false;
        QFile::remove(file.path);
    }

    void changesReportTheirSentence()
    {
        // A missing file still gives a store, and no message is set.
        TransferExclusions model(file.storage());
        QSignalSpy entries(&model, &TransferExclusions::entriesChanged);
        QSignalSpy message(&model, &TransferExclusions::errorMessageChanged);
        QVERIFY(model.store());
        QCOMPARE(model.errorMessage(), Message());

        // Without an active account, the add fails with the no-account sentence.
        QVERIFY(!model.add(czechIBAN, QString()));
        QCOMPARE(model.errorMessage(), Message(noAccount));

        // Activating an account that has no entries changes nothing visible, so no signal fires.
        model.activate(accountA);
        QCOMPARE(entries.count(), 0); // still empty: nothing to tell
        QCOMPARE(model.errorMessage(), Message(noAccount)); // re-scoping leaves the sentence

        QVERIFY(model.add(QStringLiteral("cz43 0800 0000 1900 0012 3456"), QStringLiteral("Spořicí")));
        QVERIFY(model.add(germanIBAN, QString()));
        QCOMPARE(model.ibans(), (QStringList{czechIBAN, germanIBAN}));
        QCOMPARE(model.errorMessage(), Message());
        QCOMPARE(entries.count(), 2);
        // The message changed twice: once set on the first refusal, once cleared by the first
        // success.
        QCOMPARE(message.count(), 2);

        // The same failure twice tells once; the list stays.
        QVERIFY(!model.add(czechOtherCheck, QString()));
        QVERIFY(!model.add(czechOtherCheck, QString()));
        QCOMPARE(model.errorMessage(), Message(duplicate));
        QCOMPARE(message.count(), 3);
        QCOMPARE(entries.count(), 2);

        // The model's entries are the active scope's list, in the store's order.
        const QUuid first = model.entries().first().id;
        QVERIFY(model.rename(first, QStringLiteral(" Spoření ")));
        QCOMPARE(model.entries().first().label, QStringLiteral("Spoření"));
        QCOMPARE(model.errorMessage(), Message());

        // From B, A's entry is missing. clearMessage then drops the sentence.
        model.activate(accountB);
        QVERIFY(model.entries().isEmpty());
        QVERIFY(!model.deleteEntry(first));
        QCOMPARE(model.errorMessage(), Message(missing));
        model.clearMessage();
        QCOMPARE(model.errorMessage(), Message());

        model.activate(accountA);
        QVERIFY(model.deleteEntry(first));
        QCOMPARE(model.ibans(), QStringList{germanIBAN});
    }

    void activatingTellsOnlyARealChange()
    {
        {
            TransferExclusions model(file.storage());
            model.activate(accountA);
            QVERIFY(model.add(germanIBAN, QString()));
        }
        TransferExclusions model(file.storage());
        QSignalSpy entries(&model, &TransferExclusions::entriesChanged);
        model.activate(accountA);
        model.activate(accountA);
        // The repeated activation with the same account emits nothing.
        QCOMPARE(entries.count(), 1);
        // Deactivating empties the list, clears the store's scope, and emits again.
        model.activate(std::nullopt);
        QVERIFY(model.entries().isEmpty());
        QCOMPARE(model.store()->scope(), std::optional<QUuid>());
        QCOMPARE(entries.count(), 2);
    }

    void failedWriteKeepsTheStore()
    {
        TransferExclusions model(file.storage());
        model.activate(accountA);
        QVERIFY(model.add(germanIBAN, QString()));
        const auto before = model.entries();

        // With saves failing, add reports `unavailable` and clear throws; neither changes the
        // entries.
        file.failSaves = true;
        QVERIFY(!model.add(czechIBAN, QString()));
        QCOMPARE(model.errorMessage(), Message(unavailable));
        QCOMPARE(model.entries(), before);
        QVERIFY(caught<TransferExclusionError>([&] { model.clear(accountA); }));
        QCOMPARE(model.entries(), before);

        file.failSaves = false;
        QVERIFY(model.add(czechIBAN, QString()));
        QCOMPARE(model.entries().size(), 2);
        // A duplicate leaves its sentence, which the successful clear below must drop.
        QVERIFY(!model.add(czechIBAN, QString()));
        model.clear(accountA);
        QVERIFY(model.entries().isEmpty());
        QCOMPARE(model.errorMessage(), Message()); // a successful clear drops the old sentence
    }

    void clearAllEmptiesEveryAccount()
    {
        TransferExclusions model(file.storage());
        model.activate(accountB);
        QVERIFY(model.add(czechIBAN, QString()));
        model.activate(accountA);
        QVERIFY(model.add(czechIBAN, QString()));
        // Clearing B while A is active removes only B's entry and leaves A's visible list as it
        // is.
        model.clear(accountB);
        QCOMPARE(model.store()->entries().size(), 1);
        QCOMPARE(model.entries().size(), 1);
        model.clearAll();
        QVERIFY(model.store()->entries().isEmpty());
        QVERIFY(model.entries().isEmpty());
    }

    void unreadableFileLeavesNoStoreForTheRun()
    {
        // A lower-case IBAN makes the file unreadable.
        const QByteArray bytes = "[" + entryJson(idText(1), accountA, czechIBAN.toLower().toLatin1()) + "]";
        QVERIFY(file.write(bytes));
        TransferExclusions model(file.storage());
        QVERIFY(!model.store());
        QCOMPARE(model.errorMessage(), Message(unavailable));

        model.activate(accountA);
        QVERIFY(model.entries().isEmpty());
        // clearMessage cannot drop the `unavailable` sentence while there is no store.
        model.clearMessage();
        QCOMPARE(model.errorMessage(), Message(unavailable));
        QVERIFY(!model.add(germanIBAN, QString()));
        QVERIFY(!model.rename(QUuid::fromString(QString::fromLatin1(idText(1))), QStringLiteral("x")));
        QVERIFY(!model.deleteEntry(QUuid::fromString(QString::fromLatin1(idText(1)))));
        QCOMPARE(model.errorMessage(), Message(unavailable));

        // clear and clearAll throw `unavailable`, and the file is never rewritten.
        const auto error = caught<TransferExclusionError>([&] { model.clear(accountA); });
        QVERIFY(error);
        QCOMPARE(error->kind(), TransferExclusionError::Kind::unavailable);
        QVERIFY(caught<TransferExclusionError>([&] { model.clearAll(); }));
        QCOMPARE(file.bytes(), bytes);
    }
};

QTEST_APPLESS_MAIN(TstTransferExclusions)
#include "tst_transfer_exclusions.moc"
