/*
 * Exercises the movement-notes store against a real temporary folder. Each test builds a form with
 * formWith and receipt from the shared test data and writes it for one account. It then inspects
 * notes.json, the receipt files named by the SHA-256 hex of their bytes, and their POSIX modes.
 * store() makes a new store on every call, so tests that need one instance to remember state keep
 * it in a local. Failures are checked either by the MovementNotesError kind that thrownKind
 * reports or by a MovementNotesFileError being thrown.
 */
#include "core/notes/movement_document_reader.h"
#include "core/notes/movement_notes_store.h"
#include "notes_test_data.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace zorvik;
using namespace zorvik::notestest;
using Kind = MovementNotesError::Kind;
using OptKind = std::optional<Kind>;

namespace {

// Fixed account id, so folder() names the same path in every call; writeAndReadBack expects the
// folder name to be this id without braces in upper case.
const QUuid storeAccount = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00cf4fc964ff"));

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content instead of failing the helper.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the permission bits (mask 07777: setuid, setgid, sticky and rwx) as stat reports them
// after following links, or -1 when stat fails, so a missing path never matches an expected mode.
int mode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}



} // namespace

class MovementNotesStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The store root is a subfolder of the temporary directory, so tests can see whether the store
    // created it and can place link targets beside it.
    QString root() const { return m_dir.path() + "/ZorvikMovementNotes"; }
    // Each call builds a new store over the same root, with nothing carried over from earlier
    // calls.
    MovementNotesStore store() const { return MovementNotesStore(root()); }
    QString folder() const { return store().accountFolder(storeAccount); }

private Q_SLOTS:
    // Qt Test calls this after every test function, so each test starts with no root folder;
    // anything outside the root is left to the test that made it.
    void cleanup() { QDir(root()).removeRecursively(); }

    // Reading an account that was never written yields empty records and must not create the root
    // as a side effect.
    void readingNothingCreatesNothing()
    {
        QCOMPARE(store().read(storeAccount), MovementNotesBackup::Records());
        QVERIFY(!QFileInfo::exists(root()));
    }

    void writeAndReadBack()
    {
        // m2 appears in two pairs and receipt(1) is used by both notes, so the folder should hold
        // one file per distinct content, not one per reference.
        MovementNotesBackup form = formWith({{"m1", receipt(1)}, {"m2", receipt(1)}, {"m2", receipt(2)}});
        // The second note holds the first content under its own id.
        form.records["m1"].text = QStringLiteral("Oběd");
        store().write(form, storeAccount);
        QCOMPARE(store().read(storeAccount), form.records);
        QCOMPARE(QFileInfo(folder()).fileName(), storeAccount.toString(QUuid::WithoutBraces).toUpper());
        // Root and account folder are owner-only directories (0700), and each stored file is
        // owner-only read/write (0600).
        QCOMPARE(mode(root()), 0700);
        QCOMPARE(mode(folder()), 0700);
        const QString notes = folder() + "/notes.json";
        QCOMPARE(mode(notes), 0600);
        const QByteArray text = fileBytes(notes);
        // Expects compact JSON whose first key is m1 and whose first document object opens with
        // createdAt.
        QVERIFY(text.startsWith("{\"m1\":{\"documents\":[{\"createdAt\":"));
        QVERIFY(!text.contains(' ') || text.contains("Oběd"));
        const QStringList files = QDir(folder()).entryList(QDir::Files, QDir::Name);
        // Three files: notes.json plus one PNG for each of the two distinct receipt contents,
        // since a file is named by the digest of its bytes.
        QCOMPARE(files.size(), 3);
        const QString file = folder() + '/' + sha256Hex(receipt(1)) + ".png";
        QCOMPARE(fileBytes(file), receipt(1));
        QCOMPARE(mode(file), 0600);
        // A backup with documents must reproduce the written form, document bytes included.
        QCOMPARE(store().backup(storeAccount, true), form);
        QCOMPARE(MovementDocumentReader::read(form.records["m1"].documents[0], storeAccount, store()), receipt(1));
    }

    void sharedReceiptStaysUntilLastNote()
    {
        // Both notes reference the same bytes, hence the same single file.
        MovementNotesBackup form = formWith({{"m1", receipt(1)}, {"m2", receipt(1)}});
        store().write(form, storeAccount);
        const QString file = folder() + '/' + sha256Hex(receipt(1)) + ".png";
        form.records.remove("m1");
        store().write(form, storeAccount);
        // After m1 is dropped, m2 still references the digest, so the file stays.
        QVERIFY(QFileInfo::exists(file));
        form.records.remove("m2");
        form.documents.clear();
        // With no note left the receipt file is deleted and notes.json holds an empty object.
        store().write(form, storeAccount);
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(fileBytes(folder() + "/notes.json"), QByteArray("{}"));
    }

    // A write cut short before notes.json was replaced left a new receipt behind.
    void unreferencedDocumentsAreRemoved()
    {
        store().write(formWith({{"m1", receipt(1)}}), storeAccount);
        const QString kept = folder() + '/' + sha256Hex(receipt(1)) + ".png";
        const QString orphan = folder() + '/' + sha256Hex(receipt(2)) + ".png";
        putFile(orphan, receipt(2));
        putFile(folder() + "/notes.json.a1B2c3", "{");
        // Deletes the orphan receipt and the leftover temporary file beside notes.json, and keeps
        // the referenced receipt.
        store().removeUnreferenced(storeAccount);
        // Name order puts the hex-named file first, because every hex digit sorts before the
        // letter n.
        QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name),
                 QStringList({QFileInfo(kept).fileName(), QStringLiteral("notes.json")}));
    }

    void notesFileSizeLimit()
    {
        // Padding this valid JSON with spaces keeps it parseable while the file reaches exactly
        // 16,777,216 bytes, which is still read; the second file is one byte over and read refuses
        // it as unavailable.
        const QByteArray json = R"({"m":{"documents":[],"tags":["a"],"text":"b"}})";
        putFile(folder() + "/notes.json", json + QByteArray(16'777'216 - json.size(), ' '));
        QCOMPARE(store().read(storeAccount).value("m").tags, QStringList{"a"});
        putFile(folder() + "/notes.json", json + QByteArray(16'777'217 - json.size(), ' '));
        QCOMPARE(thrownKind([&] { store().read(storeAccount); }), OptKind(Kind::unavailable));
    }

    // One store reads the notes again whenever the file's bytes changed, whoever changed
    // them, also to the same size; a file it refused stays refused.
    void oneStoreSeesEveryChangeOfTheFile()
    {
        const MovementNotesStore notes = store();
        const QString path = folder() + "/notes.json";
        putFile(path, R"({"m":{"documents":[],"tags":["a"],"text":"b"}})");
        QCOMPARE(notes.read(storeAccount).value("m").text, QStringLiteral("b"));
        // A second read of unchanged bytes gives the same note.
        QCOMPARE(notes.read(storeAccount).value("m").text, QStringLiteral("b"));
        // Same length as before with one character changed, and the change is still seen.
        putFile(path, R"({"m":{"documents":[],"tags":["a"],"text":"c"}})");
        QCOMPARE(notes.read(storeAccount).value("m").text, QStringLiteral("c"));

        MovementNotesBackup form = formWith({{"m1", receipt(1)}});
        form.records["m1"].text = QStringLiteral("Oběd");
        // Written by a different store instance; the kept instance picks up the new bytes.
        store().write(form, storeAccount);
        QCOMPARE(notes.read(storeAccount), form.records);
        // Its own write too, and a change of the file after it.
        form.records["m1"].text = QStringLiteral("Večeře");
        notes.write(form, storeAccount);
        QCOMPARE(notes.read(storeAccount), form.records);
        QCOMPARE(store().read(storeAccount), form.records);
        putFile(path, R"({"m":{"documents":[],"tags":["a"],"text":"d"}})");
        QCOMPARE(notes.read(storeAccount).value("m").text, QStringLiteral("d"));

        // Thirteen tags make the stored note invalid; the loop shows the refusal repeats on the
        // next read of the same bytes instead of returning the earlier notes.
        putFile(path, R"({"m":{"documents":[],"text":"","tags":["1","2","3","4","5","6","7","8","9","10","11","12","13"]}})");
        for (int again = 0; again < 2; ++again)
            QCOMPARE(thrownKind([&] { notes.read(storeAccount); }), OptKind(Kind::invalid));
        // Once the bytes change to a valid note, reading works again.
        putFile(path, R"({"m":{"documents":[],"tags":["a"],"text":"c"}})");
        QCOMPARE(notes.read(storeAccount).value("m").text, QStringLiteral("c"));
    }

    // Notes kept as they are stored pass; a changed or added note is checked in full.
    void writeChecksWhatTheFormChanges_data()
    {
        // Each row names the note to touch and whether it gets thirteen tags; the first row
        // changes nothing.
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("tooManyTags");
        QTest::newRow("stored notes kept") << QStringLiteral("m1") << false;
        QTest::newRow("a stored note changed") << QStringLiteral("m1") << true;
        QTest::newRow("a note added") << QStringLiteral("m3") << true;
    }

    void writeChecksWhatTheFormChanges()
    {
        QFETCH(QString, id);
        QFETCH(bool, tooManyTags);
        const MovementNotesStore notes = store();
        MovementNotesBackup form = formWith({{"m1", receipt(1)}, {"m2", receipt(2)}});
        form.records["m1"].text = QStringLiteral("Oběd");
        notes.write(form, storeAccount);
        const QByteArray stored = fileBytes(folder() + "/notes.json");

        // The next form starts from the records exactly as stored.
        MovementNotesBackup next{notes.read(storeAccount), {}, true};
        if (tooManyTags) {
            for (int i = 0; i < 13; ++i)
                next.records[id].tags.append(QString::number(i));
            // Thirteen tags on a changed or added note fail the write as invalid, and notes.json
            // keeps the bytes written above.
            QCOMPARE(thrownKind([&] { notes.write(next, storeAccount); }), OptKind(Kind::invalid));
            QCOMPARE(fileBytes(folder() + "/notes.json"), stored);
        } else {
            // Stored notes written back unchanged pass the write.
            notes.write(next, storeAccount);
            QCOMPARE(notes.read(storeAccount), form.records);
        }
    }

    void unreadableNotesBlockWrites()
    {
        // Content that is not JSON makes reads fail with a file error.
        putFile(folder() + "/notes.json", "not json");
        QVERIFY_THROWS_EXCEPTION(MovementNotesFileError, store().read(storeAccount));
        // Writes are blocked as well: the bad file keeps its bytes and no receipt file is added.
        QVERIFY_THROWS_EXCEPTION(MovementNotesFileError, store().write(formWith({{"m", receipt(1)}}), storeAccount));
        QCOMPARE(fileBytes(folder() + "/notes.json"), QByteArray("not json"));
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"notes.json"});
        // Valid JSON that breaks a note rule is reported as invalid, not as a file error.
        putFile(folder() + "/notes.json", R"({"m":{"documents":[],"text":"","tags":["1","2","3","4","5","6","7","8","9","10","11","12","13"]}})");
        QCOMPARE(thrownKind([&] { store().read(storeAccount); }), OptKind(Kind::invalid));
        // clear removes the account folder even while its notes cannot be read.
        store().clear(storeAccount);
        QVERIFY(!QFileInfo::exists(folder()));
    }

    void linksAreRefused_data()
    {
        // Each row names the path that gets replaced by a symbolic link: notes.json, the account
        // folder, one document file or the root.
        QTest::addColumn<QString>("linked");
        QTest::newRow("notes file") << "notes";
        QTest::newRow("account folder") << "folder";
        QTest::newRow("document file") << "document";
        QTest::newRow("root") << "root";
    }
    void linksAreRefused()
    {
        QFETCH(QString, linked);
        const MovementNotesBackup form = formWith({{"m", receipt(1)}});
        const MovementDocument document = form.records["m"].documents[0];
        store().write(form, storeAccount);
        const QString target = m_dir.path() + "/elsewhere-" + linked;
        QString path;
        if (linked == "notes")
            path = folder() + "/notes.json";
        else if (linked == "folder")
            path = folder();
        else if (linked == "document")
            path = folder() + '/' + document.fileName();
        else
            path = root();
        // Moves the real item elsewhere under m_dir and leaves a link to it at its old place, so
        // the data is intact and only the link is in the way.
        QVERIFY(QFile::rename(path, target));
        QVERIFY(QFile::link(target, path));
        const auto unavailable = OptKind(Kind::unavailable);
        // Only calls that reach the linked path are checked: reads and backups without documents
        // are not checked for a linked document, and document lookups are not checked for a linked
        // notes.json.
        if (linked != "document") {
            QCOMPARE(thrownKind([&] { store().read(storeAccount); }), unavailable);
            QCOMPARE(thrownKind([&] { store().backup(storeAccount, false); }), unavailable);
        }
        QCOMPARE(thrownKind([&] { store().write(form, storeAccount); }), unavailable);
        if (linked != "notes") {
            QCOMPARE(thrownKind([&] { store().documentURL(document, storeAccount); }), unavailable);
            QCOMPARE(thrownKind([&] { MovementDocumentReader::read(document, storeAccount, store()); }), unavailable);
        }
        if (linked == "folder" || linked == "root") {
            QCOMPARE(thrownKind([&] { store().clear(storeAccount); }), unavailable);
            // The link's target directory must still exist, so clear refused instead of deleting
            // through the link.
            QVERIFY(QFileInfo(target).isDir());
        }
        if (linked == "root")
            QCOMPARE(thrownKind([&] { store().clearAll(); }), unavailable);
        // The target lies under m_dir but outside root, where cleanup does not reach, so the link
        // and target are removed here.
        QFile::remove(path);
        if (QFileInfo(target).isDir())
            QDir(target).removeRecursively();
        else
            QFile::remove(target);
    }

    void failedWriteUndoesDocumentFiles()
    {
        const MovementNotesBackup before = formWith({{"m1", receipt(1)}});
        store().write(before, storeAccount);
        const QString first = folder() + '/' + sha256Hex(receipt(1)) + ".png";
        // A damaged copy with the right name is replaced, and put back on failure.
        putFile(first, receipt(9));
        MovementNotesBackup after = formWith({{"m1", receipt(1)}, {"m2", receipt(2)}, {"m3", receipt(3)}});
        // A folder where the last document must go fails the write, also for root.
        QVERIFY(QDir().mkpath(folder() + '/' + sha256Hex(receipt(3)) + ".png"));
        // Notes bytes before the failing write, to show that write leaves notes.json as it was.
        const QByteArray notes = fileBytes(folder() + "/notes.json");
        QVERIFY_THROWS_EXCEPTION(MovementNotesFileError, store().write(after, storeAccount));
        // The damaged copy was restored, the second receipt written during the attempt was
        // removed, and notes.json is unchanged.
        QCOMPARE(fileBytes(first), receipt(9));
        QVERIFY(!QFileInfo::exists(folder() + '/' + sha256Hex(receipt(2)) + ".png"));
        QCOMPARE(fileBytes(folder() + "/notes.json"), notes);

        QDir(folder() + '/' + sha256Hex(receipt(3)) + ".png").removeRecursively();
        // With the blocking folder gone the same form writes, and the damaged copy is replaced by
        // the right bytes.
        store().write(after, storeAccount);
        QCOMPARE(fileBytes(first), receipt(1));
    }

    void editedDocumentIsMissing()
    {
        const MovementNotesBackup form = formWith({{"m", receipt(1)}});
        store().write(form, storeAccount);
        const MovementDocument document = form.records["m"].documents[0];
        // Overwrites the file under its digest name with other bytes.
        putFile(folder() + '/' + document.fileName(), receipt(2));
        const auto missing = OptKind(Kind::missing);
        // Bytes that no longer match the document's digest count as missing in every call that
        // hands out or reads them.
        QCOMPARE(thrownKind([&] { store().documentURL(document, storeAccount); }), missing);
        QCOMPARE(thrownKind([&] { MovementDocumentReader::read(document, storeAccount, store()); }), missing);
        QCOMPARE(thrownKind([&] { store().backup(storeAccount, true); }), missing);
        // Without documents, and with replacement bytes, the damage does not matter.
        QCOMPARE(store().backup(storeAccount, false).records["m"].documents.size(), 0);
        // Replacement bytes keyed by digest stand in for the damaged file and give back the
        // written form.
        QCOMPARE(store().backup(storeAccount, true, {{document.digest, receipt(1)}}), form);
    }

    void formWithoutBytesKeepsStoredFile()
    {
        MovementNotesBackup form = formWith({{"m", receipt(1)}});
        store().write(form, storeAccount);
        const MovementDocument document = form.records["m"].documents[0];
        const QString file = folder() + '/' + document.fileName();
        putFile(file, receipt(2)); // damaged on disk
        // No document bytes are supplied, but the note's document reference matches a stored
        // note's.
        form.documents.clear();
        form.records["m"].text = QStringLiteral("stále upravitelná");
        store().write(form, storeAccount);
        QCOMPARE(store().read(storeAccount), form.records);
        // The write accepted the edited note and left the damaged file as it was.
        QCOMPARE(fileBytes(file), receipt(2));
        // Bytes for content no stored note has are still required.
        MovementNotesBackup other = formWith({{"n", receipt(3)}});
        other.documents.clear();
        QCOMPARE(thrownKind([&] { store().write(other, storeAccount); }), OptKind(Kind::missing));
    }

    void backupSelections()
    {
        MovementNotesBackup form = formWith({{"a", receipt(1)}, {"b", receipt(2)}});
        form.records["a"].text = QStringLiteral("text");
        store().write(form, storeAccount);
        const MovementNotesBackup bare = store().backup(storeAccount, false);
        QVERIFY(!bare.includesDocuments);
        QVERIFY(bare.documents.isEmpty());
        // Without documents, a note keeps its text but lists no documents; note b, which had only
        // a receipt, becomes a default note.
        QCOMPARE(bare.records["a"], (MovementNote{QStringLiteral("text"), {}, {}}));
        QCOMPARE(bare.records["b"], MovementNote{});
        // Selecting ids keeps only b, the unknown id zzz is ignored, and only b's receipt digest
        // appears in the document map.
        const MovementNotesBackup some = store().backup(storeAccount, true, {}, QSet<QString>{"b", "zzz"});
        QCOMPARE(some.records.keys(), QStringList{"b"});
        QCOMPARE(some.documents.keys(), QStringList{sha256Hex(receipt(2))});
    }

    void clearAllRemovesAccountFolders()
    {
        store().write(formWith({{"m", receipt(1)}}), storeAccount);
        // QUuid text here is lower case, unlike the store's own upper-case folder; clearAll is
        // expected to remove this folder too.
        const QString lower = root() + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(QDir().mkpath(lower));
        // A file and a folder whose names are not UUIDs must survive clearAll.
        putFile(root() + "/keep.txt", "x");
        QVERIFY(QDir().mkpath(root() + "/keep-folder"));
        store().clearAll();
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"keep-folder", "keep.txt"}));
    }
};

QTEST_MAIN(MovementNotesStoreTest)
#include "tst_movement_notes_store.moc"
