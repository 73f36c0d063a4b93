// Unlocking an encrypted backup: the sentence each failure ends in with the local data
// untouched, the plan of a good password, and an attempt held on its worker while the
// form is pressed again or goes away.
#include "backup_test_data.h"
#include "core/backup/automatic_backup_error.h"
#include "core/backup/backup_error.h"
#include "core/backup/backup_unlock.h"
#include "core/backup/encrypted_backup_codec.h"
#include "support/backup/backup_installation.h"
#include "support/task_driver.h"
#include "support/worker_hold.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <atomic>

using namespace zorvik;
using namespace zorvik::backuptest;

namespace {

// The password every valid file in these tests is sealed with; the wrong-password row differs from
// it only in its last character, a zero in place of the final letter.
const QString unlockPassword = QStringLiteral("Zelený kůň 2026 – heslo");
// Expected for a wrong password, a changed or incomplete envelope and any exception of a foreign
// type.
const QString unlockSentence = AutomaticBackupError(AutomaticBackupError::Kind::unlock).message();

// Turns the event loop until the task has ended.
bool runToEnd(QCoro::Task<> task)
{
    // Polls the event loop in slices of up to 20 ms for at most 60 seconds and returns the done
    // flag, so a task that never ends makes the caller's QVERIFY fail instead of hanging the run.
    const auto done = launchTask(std::move(task));
    const QDeadlineTimer bound(60'000);
    while (!*done && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return *done;
}

// The preview holds the service by reference, so the service must outlive the BackupUnlock given
// it; in the tests here the installation is declared first and so is destroyed after the unlock.
BackupUnlock::Preview previewOf(const VurBackupService &service)
{
    return [&service](const QByteArray &plain) { return service.preview(plain); };
}

// A decryption that waits on the worker until the test lets it go.
struct HeldDecryption {
    // Starts with no permits, so every call blocks in acquire until the test releases one; one
    // release lets exactly one call through.
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    // Counted before the call blocks, so a call still held on the gate already shows here.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    // Copied into the function when decrypt() is called, so it must be set before that; left
    // unset, each call returns an empty array.
    QByteArray plain;

    BackupUnlock::Decrypt decrypt() const
    {
        // The shared pointers are copied in, so the gate and counter stay valid on the worker for
        // as long as this function does; the input bytes and the password are ignored.
        return [gate = gate, calls = calls, plain = plain](QByteArrayView, const QString &) {
            ++*calls;
            gate->acquire();
            return plain;
        };
    }
};

} // namespace

using FileOf = std::function<QByteArray()>;
// Lets QTest carry the factory as a column, so each row's file is built only when the test
// function runs.
Q_DECLARE_METATYPE(FileOf)

class BackupUnlockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anyTypedPasswordMayBeTried_data()
    {
        QTest::addColumn<bool>("opening");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("can");
        // Only the empty password is refused by the form itself.
        QTest::newRow("empty") << false << QString() << false;
        // The rule of passwords is the decryption's, which answers with its sentence.
        QTest::newRow("one character") << false << QStringLiteral("a") << true;
        QTest::newRow("only spaces") << false << QStringLiteral("   ") << true;
        // While an attempt is in progress, no password, not even the right one, may start another.
        QTest::newRow("while unlocking") << true << unlockPassword << false;
    }
    void anyTypedPasswordMayBeTried()
    {
        QFETCH(bool, opening);
        QFETCH(QString, password);
        QTEST(BackupUnlock::canUnlock(opening, password), "can");
    }

    void sentenceOfEachFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("sentence");
        // Errors of the envelope's or the document's own kinds keep their own messages; any other
        // exception, here std::bad_alloc, becomes the general unlock sentence.
        QTest::newRow("envelope's own error")
            << std::make_exception_ptr(AutomaticBackupError(AutomaticBackupError::Kind::encryption))
            << AutomaticBackupError(AutomaticBackupError::Kind::encryption).message();
        QTest::newRow("document's error") << std::make_exception_ptr(BackupError(BackupError::Kind::unsupportedVersion))
                                          << BackupError(BackupError::Kind::unsupportedVersion).message();
        QTest::newRow("anything else") << std::make_exception_ptr(std::bad_alloc()) << unlockSentence;
    }
    void sentenceOfEachFailure()
    {
        QFETCH(std::exception_ptr, error);
        QTEST(BackupUnlock::issueSentence(error), "sentence");
    }

    void attemptEndsInItsSentence_data()
    {
        QTest::addColumn<FileOf>("file");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sentence");
        const FileOf valid = [] { return EncryptedBackupCodec::encrypt(validDocument().encoded(), unlockPassword); };
        QTest::newRow("wrong password") << valid << QStringLiteral("Zelený kůň 2026 – hesl0") << unlockSentence;
        // A one-character password reaches the decryption and fails with the same sentence as any
        // wrong password.
        QTest::newRow("password under the rule") << valid << QStringLiteral("a") << unlockSentence;
        QTest::newRow("changed byte of the envelope") << FileOf([] {
            const QByteArray file = EncryptedBackupCodec::encrypt(validDocument().encoded(), unlockPassword);
            auto envelope = *EncryptedBackupCodec::Envelope::read(file);
            // Flips the lowest bit of the middle sealed byte, byte 50 of 100 for example, then
            // re-encodes, so only that bit differs; it must fail just as a wrong password does.
            envelope.sealed[envelope.sealed.size() / 2] = char(envelope.sealed.at(envelope.sealed.size() / 2) ^ 0x01);
            return envelope.encoded();
        }) << unlockPassword << unlockSentence;
        QTest::newRow("envelope without its fields")
            << FileOf([] { return QByteArray(R"({"format":"ZorvikEncryptedBackup"})"); }) << unlockPassword << unlockSentence;
        // The right password over a plaintext that is no backup: the document's sentence.
        QTest::newRow("plaintext cut short") << FileOf([] {
            // Dropping the last byte of the encoded document is enough for it to stop decoding as
            // a backup.
            QByteArray plain = validDocument().encoded();
            plain.chop(1);
            return EncryptedBackupCodec::encrypt(plain, unlockPassword);
        }) << unlockPassword << BackupError(BackupError::Kind::invalidFile).message();
    }
    void attemptEndsInItsSentence()
    {
        QFETCH(FileOf, file);
        QFETCH(QString, typed);
        BackupInstallation installation;
        installation.seed(plainAccount(accountA));
        installation.open();
        // Taken after opening, so an empty difference at the end means the attempt itself changed
        // nothing local.
        const InstallationSnapshot before = installation.snapshot();
        BackupUnlock unlock(EncryptedBackupInput::make(file()), previewOf(*installation.service));
        QSignalSpy unlocked(&unlock, &BackupUnlock::unlocked);

        QVERIFY(runToEnd(unlock.unlock(typed)));
        // A missing issue becomes an empty string, which no expected sentence equals, so an
        // attempt ending without a sentence fails the row.
        QTEST(unlock.issue().value_or(QString()), "sentence");
        QVERIFY(!unlock.opening());
        // A failed attempt must never emit unlocked.
        QCOMPARE(unlocked.size(), 0);
        QCOMPARE(installation.snapshot().difference(before), QString());
    }

    void rightPasswordGivesThePlan()
    {
        BackupInstallation installation;
        installation.seed(plainAccount(accountA));
        installation.open();
        const InstallationSnapshot before = installation.snapshot();
        BackupUnlock unlock(EncryptedBackupInput::make(EncryptedBackupCodec::encrypt(validDocument().encoded(), unlockPassword)),
                            previewOf(*installation.service));
        QSignalSpy unlocked(&unlock, &BackupUnlock::unlocked);
        QVERIFY(runToEnd(unlock.unlock(unlockPassword)));
        QCOMPARE(unlocked.size(), 1);
        // The plan is the first argument of the one emitted signal.
        const auto plan = unlocked.at(0).at(0).value<BackupRestorePlan>();
        QCOMPARE(plan.document, VurBackupDocument::decode(validDocument().encoded()));
        QCOMPARE(plan.matches.size(), 2);
        QCOMPARE(plan.localFingerprint, installation.service->fingerprint());
        QVERIFY(!unlock.issue());
        QVERIFY(!unlock.opening());
        QCOMPARE(installation.snapshot().difference(before), QString());
    }

    void previewWithoutLocalDataGivesItsSentence()
    {
        // An empty file is enough because setDecrypt below replaces the decryption with one that
        // returns a valid document whatever it is given; the failure comes only from the preview.
        BackupUnlock unlock(EncryptedBackupInput::make({}), [](const QByteArray &) -> BackupRestorePlan {
            throw BackupError(BackupError::Kind::unavailable);
        });
        unlock.setDecrypt([](QByteArrayView, const QString &) { return validDocument().encoded(); });
        QVERIFY(runToEnd(unlock.unlock(unlockPassword)));
        // The preview's BackupError reaches the form with its own message, not the general unlock
        // sentence.
        QCOMPARE(unlock.issue().value_or(QString()), BackupError(BackupError::Kind::unavailable).message());
    }

    void heldAttemptRunsOnceAndClearsTheLastSentence()
    {
        int previews = 0;
        BackupUnlock unlock(EncryptedBackupInput::make("file"), [&previews](const QByteArray &) -> BackupRestorePlan {
            ++previews;
            throw BackupError(BackupError::Kind::invalidFile);
        });
        HeldDecryption held;
        held.plain = "plain";
        unlock.setDecrypt(held.decrypt());
        // One permit up front lets the first attempt pass the gate at once; afterwards the gate
        // holds none, so the next call blocks.
        held.gate->release();
        QVERIFY(runToEnd(unlock.unlock(unlockPassword)));
        // The first attempt ends with the invalidFile sentence from the preview, which the next
        // attempt must clear.
        QVERIFY(unlock.issue());

        // The next attempt clears the sentence as it starts and stays until its worker ends.
        const auto done = launchTask(unlock.unlock(unlockPassword));
        // Checked right after launching: the attempt is already marked as opening and the old
        // sentence is gone while its worker waits on the gate.
        QVERIFY(unlock.opening());
        QVERIFY(!unlock.issue());
        // A second press ends at once, starting nothing.
        QVERIFY(*launchTask(unlock.unlock(unlockPassword)));
        // Gives queued events a turn, so anything the second press had started would have run
        // before the checks below.
        QCoreApplication::processEvents();
        QVERIFY(unlock.opening());
        // Still not done, because its decryption is blocked on the gate.
        QVERIFY(!*done);
        held.gate->release();
        const QDeadlineTimer bound(60'000);
        while (!*done && !bound.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QVERIFY(*done);
        // The press made during the attempt started nothing.
        QCOMPARE(held.calls->load(), 2);
        QCOMPARE(previews, 2);
        QVERIFY(!unlock.opening());
        // The held attempt sets the preview's sentence anew after having cleared it.
        QCOMPARE(unlock.issue().value_or(QString()), BackupError(BackupError::Kind::invalidFile).message());
    }

    void attemptOutlivingItsFormShowsNothing()
    {
        int previews = 0;
        // Made on the heap so it can be deleted while its attempt is still held on the worker.
        auto *unlock = new BackupUnlock(EncryptedBackupInput::make("file"), [&previews](const QByteArray &) {
            ++previews;
            return BackupRestorePlan();
        });
        HeldDecryption held;
        unlock->setDecrypt(held.decrypt());
        const auto done = launchTask(unlock->unlock(unlockPassword));
        QVERIFY(unlock->opening());
        // Deleted while its decryption is blocked on the gate and opening is true.
        delete unlock;

        held.gate->release();
        // After the release, the test waits on the workers and then turns the event loop until the
        // task ends.
        waitForWorkers();
        const QDeadlineTimer bound(60'000);
        while (!*done && !bound.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QVERIFY(*done);
        // The decryption returned, yet the preview of the deleted form never ran, and the launched
        // task still reached its end.
        QCOMPARE(previews, 0);
    }
};

// The GUILESS main supplies the QCoreApplication whose event loop runToEnd and the held tests
// turn.
QTEST_GUILESS_MAIN(BackupUnlockTest)
#include "tst_backup_unlock.moc"
