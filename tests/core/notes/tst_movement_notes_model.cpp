/*
 * Tests MovementNotesModel directly on a store rooted in a temporary folder, covering account
 * activation, saving and removing notes, imports with each refusal they report, and clearing an
 * account. Imports are coroutines that import() waits on. The callback an import takes is asked
 * between reading the files and writing, and the tests use it to run a second import or switch
 * accounts part-way through. After each refusal, the stored notes and the in-memory records are
 * compared with their earlier state, so a failure must leave both unchanged.
 */
#include "core/notes/movement_notes_model.h"
#include "notes_test_data.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvik;
using namespace zorvik::notestest;
using Kind = MovementNotesError::Kind;

namespace {

const QUuid modelAccount = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QUuid modelOther = QUuid::fromString(QStringLiteral("AAAAAAAA-2222-3333-4444-555555555555"));


} // namespace

class MovementNotesModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MovementNotesModel> m_model;

    QString root() const { return m_dir->path() + "/ZorvikMovementNotes"; }
    MovementNotesModel &model() { return *m_model; }
    const MovementNotesStore &store() { return m_model->store(); }
    // A chosen file in the temporary folder.
    QUrl chosen(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir->path() + "/chosen/" + name;
        putFile(path, bytes);
        return QUrl::fromLocalFile(path);
    }
    // allowed becomes the answer of the check that importFiles asks before writing; false stands
    // for a movement no longer allowed.
    bool import(const QList<QUrl> &files, const QString &movement = QStringLiteral("m"), bool allowed = true)
    {
        return QCoro::waitFor(model().importFiles(files, movement, modelAccount, [allowed] { return allowed; }));
    }
    // Stored bytes sit in the account folder, named by the upper-case UUID without braces, under
    // their SHA-256 hex with a .png ending, so this helper fits PNG receipts only.
    QString storedFile(const QByteArray &bytes) const
    {
        return root() + '/' + modelAccount.toString(QUuid::WithoutBraces).toUpper() + '/' + sha256Hex(bytes) + ".png";
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_model = std::make_unique<MovementNotesModel>(MovementNotesStore(root()));
        model().activate(modelAccount);
    }

    void activation()
    {
        QVERIFY(model().isAvailable());
        QCOMPARE(model().accountID(), std::optional<QUuid>(modelAccount));
        QVERIFY(model().records().isEmpty());

        QSignalSpy available(&model(), &MovementNotesModel::isAvailableChanged);
        QSignalSpy records(&model(), &MovementNotesModel::recordsChanged);
        model().activate(std::nullopt);
        // Deactivating changes availability once and sends no records signal, because the records
        // were already empty.
        QCOMPARE(available.size(), 1);
        QCOMPARE(records.size(), 0);
        QVERIFY(!model().accountID());
        // With no account active, saving fails and the error is the unavailable message.
        QVERIFY(!model().save("x", {}, "m", modelAccount));
        QCOMPARE(model().errorMessage(), model().message(Kind::unavailable));

        // A notes.json holding only [] is refused when the account opens, leaving it unavailable
        // with the same message.
        putFile(store().accountFolder(modelOther) + "/notes.json", "[]");
        model().activate(modelOther);
        QVERIFY(!model().isAvailable());
        QCOMPARE(model().errorMessage(), model().message(Kind::unavailable));
    }

    // A kill during a write leaves its temporary file; opening the account clears it,
    // keeps every real file and makes them private again.
    void openingRemovesWhatAnInterruptedWriteLeft()
    {
        QVERIFY(model().save(QStringLiteral("Nájem"), {}, QStringLiteral("m"), modelAccount));
        const QString folder = store().accountFolder(modelAccount);
        const QByteArray receipt = "receipt bytes";
        putFile(storedFile(receipt), receipt);
        // The receipt is made readable to group and others, so reopening must tighten it.
        QVERIFY(QFile::setPermissions(storedFile(receipt), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                               | QFile::ReadOther));
        // The leftovers are named after a real file plus a suffix, the way an interrupted write
        // leaves them.
        putFile(folder + "/notes.json.Ab3xQ9", "{\"half");
        putFile(storedFile(receipt) + ".k2LmQ0", "half");
        // The expected list is every file except the two leftovers.
        QStringList real = QDir(folder).entryList(QDir::Files);
        real.removeAll(QStringLiteral("notes.json.Ab3xQ9"));
        real.removeAll(QFileInfo(storedFile(receipt)).fileName() + ".k2LmQ0");

        model().activate(std::nullopt);
        model().activate(modelAccount);
        QVERIFY(model().isAvailable());
        QCOMPARE(model().records().value(QStringLiteral("m")).text, QStringLiteral("Nájem"));
        // Only the leftovers are gone; notes.json and the receipt remain.
        QCOMPARE(QDir(folder).entryList(QDir::Files), real);
        // The mask holds all group and other bits, and none may remain on the stored receipt.
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(storedFile(receipt)) & others, QFileDevice::Permissions());
    }

    void savingAndRemoving()
    {
        // A save for an account that is not active fails before anything, even the root folder, is
        // created.
        QVERIFY(!model().save("x", {}, "m", modelOther));
        QVERIFY(!QFileInfo::exists(root()));
        // Text of only spaces is stored as given, not trimmed, and counts as a note.
        QVERIFY(model().save("   ", {}, "m", modelAccount));
        QCOMPARE(model().records().value("m").text, QStringLiteral("   "));
        QVERIFY(model().errorMessage() == std::nullopt);

        // Tags equal after case folding make the save invalid, and the earlier record stays as it
        // was.
        QVERIFY(!model().save("x", {"Práce", "prace"}, "m", modelAccount));
        QCOMPARE(model().errorMessage(), model().message(Kind::invalid));
        QCOMPARE(model().records().value("m").text, QStringLiteral("   "));

        // An empty note without documents goes; one with documents stays.
        QVERIFY(model().save("", {}, "m", modelAccount));
        QVERIFY(model().records().isEmpty());
        QVERIFY(model().errorMessage() == std::nullopt);
        QVERIFY(import({chosen("a.png", receipt(1))}, "m"));
        QVERIFY(import({chosen("a.png", receipt(1))}, "n"));
        QVERIFY(model().save("", {}, "m", modelAccount));
        QCOMPARE(model().records().value("m").documents.size(), 1);
        // The store on disk and the records in memory agree after these changes.
        QCOMPARE(store().read(modelAccount), model().records());

        // The last document of an empty note takes the record; the file stays for "n".
        QVERIFY(model().remove(QUuid::createUuid(), "m", modelAccount));
        QVERIFY(model().remove(model().records().value("m").documents[0].id, "m", modelAccount));
        QVERIFY(!model().records().contains("m"));
        // The content file stays because "n" still references the same digest.
        QVERIFY(QFileInfo::exists(storedFile(receipt(1))));
        QVERIFY(model().remove(model().records().value("n").documents[0].id, "n", modelAccount));
        // Removing the last reference to a digest deletes its stored file.
        QVERIFY(!QFileInfo::exists(storedFile(receipt(1))));
        QVERIFY(model().records().isEmpty());
    }

    void importOutcomes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("sentence");
        const QString tooLarge = MovementNotesModel::message(Kind::tooLarge);
        const QString unsupported = MovementNotesModel::message(Kind::unsupported);
        const QString unavailable = MovementNotesModel::message(Kind::unavailable);
        // An import with no files is refused as tooLarge, the same kind as too many.
        QTest::newRow("no file") << "none" << tooLarge;
        QTest::newRow("six files") << "six" << tooLarge;
        QTest::newRow("not a file URL") << "web" << unsupported;
        QTest::newRow("folder") << "folder" << unsupported;
        QTest::newRow("vanished file") << "vanished" << MovementNotesModel::unreadableFileMessage();
        // One byte over 10 MiB is too large, while exactly 10 MiB in the next row passes the size
        // check and fails only as unsupported content.
        QTest::newRow("over 10 MiB") << "huge" << tooLarge;
        QTest::newRow("10 MiB of nothing") << "tenMiB" << unsupported;
        // An empty file is refused as tooLarge, not as unsupported.
        QTest::newRow("empty file") << "empty" << tooLarge;
        QTest::newRow("gif") << "gif" << unsupported;
        QTest::newRow("not allowed any more") << "refused" << unavailable;
        // 157 letters plus ".png" make a 161-character name, one past what is accepted.
        QTest::newRow("name 161") << "longName" << MovementNotesModel::unusableNameMessage();
        // A chosen file named like a stored content file is refused by its name.
        QTest::newRow("hash-named file") << "hashName" << MovementNotesModel::unusableNameMessage();
        // Three documents already attached plus three more exceed the per-movement limit even
        // though each import alone is small enough.
        QTest::newRow("sixth document") << "sixth" << tooLarge;
    }
    void importOutcomes()
    {
        QFETCH(QString, setup);
        QFETCH(QString, sentence);
        QList<QUrl> files;
        bool allowed = true;
        if (setup == "six") {
            for (int i = 0; i < 6; ++i)
                files << chosen(QString::number(i) + ".png", receipt(i));
        } else if (setup == "web") {
            files << QUrl("https://example.invalid/a.png");
        } else if (setup == "folder") {
            QDir().mkpath(m_dir->path() + "/folder");
            files << QUrl::fromLocalFile(m_dir->path() + "/folder");
        } else if (setup == "vanished") {
            files << QUrl::fromLocalFile(m_dir->path() + "/nothing.png");
        } else if (setup == "huge") {
            files << chosen("huge.png", QByteArray(10'485'761, 'x'));
        } else if (setup == "tenMiB") {
            files << chosen("ten.png", QByteArray(10'485'760, 'x'));
        } else if (setup == "empty") {
            files << chosen("empty.png", {});
        } else if (setup == "gif") {
            files << chosen("a.gif", QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13));
        } else if (setup == "refused") {
            files << chosen("a.png", receipt(1));
            allowed = false;
        } else if (setup == "longName") {
            files << chosen(QString(157, u'n') + ".png", receipt(1));
        } else if (setup == "hashName") {
            files << chosen(sha256Hex(receipt(1)) + ".png", receipt(1));
        } else if (setup == "sixth") {
            QVERIFY(import({chosen("1.png", receipt(1)), chosen("2.png", receipt(2)), chosen("3.png", receipt(3))}));
            files << chosen("4.png", receipt(4)) << chosen("5.png", receipt(5)) << chosen("6.png", receipt(6));
        }
        // The state before the import, for showing that each refusal leaves store and records
        // unchanged.
        const auto before = store().read(modelAccount);
        QVERIFY(!import(files, "m", allowed));
        QCOMPARE(model().errorMessage(), std::optional<QString>(sentence));
        QCOMPARE(store().read(modelAccount), before);
        QCOMPARE(model().records(), before);
    }

    void importSharesContent()
    {
        const QUrl file = chosen("uctenka.png", receipt(1));
        // The same file twice in one import gives one document.
        QVERIFY(import({file, file}, "m"));
        QCOMPARE(model().records().value("m").documents.size(), 1);
        const MovementDocument first = model().records().value("m").documents[0];
        QCOMPARE(first.name, QStringLiteral("uctenka.png"));
        // The same bytes under another name add nothing and keep the first document's name and id.
        QVERIFY(import({chosen("znovu.png", receipt(1))}, "m"));
        QCOMPARE(model().records().value("m").documents, QList{first});
        QVERIFY(import({file}, "n"));
        QVERIFY(model().records().value("n").documents[0].id != first.id);
        // The account folder holds notes.json and one stored copy, though two movements reference
        // the content.
        QCOMPARE(QDir(QFileInfo(storedFile(receipt(1))).path()).entryList(QDir::Files).size(), 2);
    }

    void overlappingImportsBothLand()
    {
        // The second import runs whole while the first waits between reading and writing.
        const QUrl second = chosen("b.png", receipt(2));
        bool secondResult = false;
        // The first import's check runs the whole second import before answering, and both
        // documents still land, so the first write must not overwrite the second.
        QVERIFY(QCoro::waitFor(model().importFiles({chosen("a.png", receipt(1))}, "m", modelAccount, [&] {
            secondResult = import({second}, "m");
            return true;
        })));
        QVERIFY(secondResult);
        QCOMPARE(store().read(modelAccount).value("m").documents.size(), 2);
        QCOMPARE(model().records(), store().read(modelAccount));
    }

    void accountSwitchWhileReading()
    {
        // Switching accounts inside the check makes the first import fail at its write.
        const bool result = QCoro::waitFor(model().importFiles({chosen("a.png", receipt(1))}, "m", modelAccount, [&] {
            model().activate(modelOther);
            return true;
        }));
        // The switch refuses the import, and since nothing was written, the root folder was never
        // created.
        QVERIFY(!result);
        QCOMPARE(model().errorMessage(), model().message(Kind::unavailable));
        QVERIFY(!QFileInfo::exists(root()));
    }

    void damagedReceiptBlocksNothingElse()
    {
        QVERIFY(import({chosen("a.png", receipt(1)), chosen("b.png", receipt(2))}, "m"));
        // The stored file of receipt 1 is overwritten with other bytes.
        putFile(storedFile(receipt(1)), receipt(9));
        // Saving text and tags still works with a damaged receipt on the record.
        QVERIFY(model().save("upraveno", {"oběd"}, "m", modelAccount));
        QVERIFY(import({chosen("c.png", receipt(3))}, "n"));
        // Attaching the same content anywhere repairs the file.
        QVERIFY(import({chosen("a.png", receipt(1))}, "n"));
        QFile repaired(storedFile(receipt(1)));
        QVERIFY(repaired.open(QIODevice::ReadOnly));
        QCOMPARE(repaired.readAll(), receipt(1));
        // The repair adds nothing to "m", which keeps its two documents.
        QCOMPARE(model().records().value("m").documents.size(), 2);
        // And a damaged document can still be taken off.
        putFile(storedFile(receipt(2)), receipt(9));
        // Removing the damaged receipt 2 still succeeds.
        QVERIFY(model().remove(model().records().value("m").documents[1].id, "m", modelAccount));
        QCOMPARE(model().records().value("m").documents.size(), 1);
    }

    void clearing()
    {
        QVERIFY(model().save("x", {}, "m", modelAccount));
        QSignalSpy records(&model(), &MovementNotesModel::recordsChanged);
        // Clearing an account that is not active changes nothing and sends no signal.
        model().clear(modelOther);
        QCOMPARE(records.size(), 0);
        // Clearing the active account empties its records, keeps it available and deletes its
        // folder.
        model().clear(modelAccount);
        QVERIFY(model().isAvailable());
        QVERIFY(model().records().isEmpty());
        QVERIFY(!QFileInfo::exists(store().accountFolder(modelAccount)));
    }
};

QTEST_MAIN(MovementNotesModelTest)
#include "tst_movement_notes_model.moc"
