/*
 * Checks the backup form of movement notes with table-driven Qt tests. Most tests build a form in
 * memory, call validate(), and compare the optional error kind that thrownKind yields with the
 * expected one; an empty kind means nothing was thrown. The tables cover count, key and size
 * limits first, then whether the attached bytes agree with the document records. Other tests merge
 * a backup into local notes, where bytes no surviving record references are dropped, and
 * round-trip a form through JSON. Forms come from the small local builders or from formWith and
 * receipt in the shared test data.
 */
#include "core/notes/movement_notes_backup.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "notes_test_data.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::notestest;
using Kind = MovementNotesError::Kind;
using OptKind = std::optional<Kind>;
// Registers the form with QMetaType so QTest data columns can hold it by value.
Q_DECLARE_METATYPE(MovementNotesBackup)

namespace {

// A record of `size` bytes of content named by `digestChar`, without bytes.
MovementDocument recordOnly(QChar digestChar, qint64 size)
{
    MovementDocument d;
    d.name = QStringLiteral("a.pdf");
    d.size = size;
    // The digest is one character repeated 64 times, so records built with the same character name
    // the same content.
    d.digest = QString(64, digestChar);
    return d;
}


} // namespace

class MovementNotesBackupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordLimits_data()
    {
        QTest::addColumn<MovementNotesBackup>("form");
        QTest::addColumn<OptKind>("error");
        // Builds a form with n records keyed by their index, each with text and no documents, to
        // probe the record-count limit alone.
        const auto notes = [](int n) {
            MovementNotesBackup form;
            for (int i = 0; i < n; ++i)
                form.records.insert(QString::number(i), MovementNote{QStringLiteral("x"), {}, {}});
            return form;
        };
        // Puts one empty note under the given key, so only the key rules can fail.
        const auto withId = [](const QString &id) {
            MovementNotesBackup form;
            form.records.insert(id, MovementNote{});
            return form;
        };
        // Each copy gets a fresh id, so records sharing a digest are still separate documents.
        // Pairs with the same movement key append to one record's list, because operator[] creates
        // the record on first use.
        const auto withDocuments = [](const QList<std::pair<QString, MovementDocument>> &docs) {
            MovementNotesBackup form;
            for (const auto &[movement, d] : docs) {
                MovementDocument copy = d;
                copy.id = QUuid::createUuid();
                form.records[movement].documents.append(copy);
            }
            return form;
        };
        // Ten MiB in bytes; two of these make the total that the size rows sit on.
        const qint64 tenMiB = 10'485'760;
        QTest::newRow("empty") << MovementNotesBackup{} << OptKind();
        // 5000 records pass and 5001 fail, so 5000 is the highest count accepted.
        QTest::newRow("5000 notes") << notes(5000) << OptKind();
        QTest::newRow("5001 notes") << notes(5001) << OptKind(Kind::invalid);
        // A key of 256 of this letter passes and 257 fails. That key takes 512 bytes in UTF-8, so
        // the limit counts characters, not UTF-8 bytes.
        QTest::newRow("id 256") << withId(QString(256, u'ř')) << OptKind();
        QTest::newRow("id 257") << withId(QString(257, u'ř')) << OptKind(Kind::invalid);
        // An empty key is refused even though the note under it is valid.
        QTest::newRow("id empty") << withId(QString()) << OptKind(Kind::invalid);
        // This key is refused although its length of 64 is well inside the 256 limit.
        QTest::newRow("id token run") << withId(QString(64, u'k')) << OptKind(Kind::invalid);
        // A tab inside the note text makes the whole form invalid.
        QTest::newRow("invalid note") << MovementNotesBackup{{{"m", MovementNote{"a\tb", {}, {}}}}, {}, false}
                                      << OptKind(Kind::invalid);
        // Two distinct contents of 10 MiB each total exactly 20 MiB and pass. The next row adds
        // one byte of a third content and gets tooLarge, so the limit includes 20 MiB itself.
        QTest::newRow("20 MiB distinct")
            << withDocuments({{"a", recordOnly(u'a', tenMiB)}, {"b", recordOnly(u'b', tenMiB)}}) << OptKind();
        QTest::newRow("20 MiB and a byte")
            << withDocuments({{"a", recordOnly(u'a', tenMiB)}, {"b", recordOnly(u'b', tenMiB)},
                              {"c", recordOnly(u'c', 1)}})
            << OptKind(Kind::tooLarge);
        QList<std::pair<QString, MovementDocument>> shared;
        for (int i = 0; i < 10; ++i)
            shared.append({QString::number(i), recordOnly(u'a', tenMiB)});
        // Ten records name 100 MiB between them, yet the form passes because they share one
        // digest, so size is counted once per distinct content.
        QTest::newRow("one receipt on ten movements") << withDocuments(shared) << OptKind();
        // One content with two sizes is a record not matching its content.
        QTest::newRow("one digest two sizes")
            << withDocuments({{"a", recordOnly(u'a', 10)}, {"b", recordOnly(u'a', 11)}}) << OptKind(Kind::missing);
        // The same digest with a different format is also a record not matching its content,
        // reported as missing rather than invalid.
        MovementDocument png = recordOnly(u'a', 10);
        png.format = MovementDocument::Format::png;
        QTest::newRow("one digest two formats")
            << withDocuments({{"a", recordOnly(u'a', 10)}, {"b", png}}) << OptKind(Kind::missing);
    }
    void recordLimits()
    {
        QFETCH(MovementNotesBackup, form);
        QFETCH(OptKind, error);
        // These forms carry no bytes, so validate(false) checks only the records; the recorded
        // sizes still count toward the size limit.
        QCOMPARE(thrownKind([&] { form.validate(false); }), error);
    }

    void contents_data()
    {
        QTest::addColumn<MovementNotesBackup>("form");
        QTest::addColumn<OptKind>("error");
        // m1 and m3 attach the same bytes, so one content is shared by two movements and the
        // documents map is keyed by its SHA-256 hex.
        const QByteArray one = receipt(1);
        const QByteArray two = receipt(2);
        const MovementNotesBackup good = formWith({{"m1", one}, {"m2", two}, {"m3", one}});
        QTest::newRow("complete") << good << OptKind();
        QTest::newRow("nothing at all") << MovementNotesBackup{} << OptKind();
        MovementNotesBackup lacking = good;
        lacking.documents.remove(sha256Hex(two));
        // Dropping the bytes of a referenced digest gives missing.
        QTest::newRow("bytes lacking") << lacking << OptKind(Kind::missing);
        MovementNotesBackup extra = good;
        extra.documents.insert(sha256Hex(receipt(3)), receipt(3));
        // Bytes that no record references are refused too, so the documents map must match the
        // referenced digests exactly, not merely cover them.
        QTest::newRow("bytes extra") << extra << OptKind(Kind::missing);
        MovementNotesBackup without = good;
        without.includesDocuments = false;
        // Claiming to have no documents while records reference some fails the full check.
        QTest::newRow("says without documents") << without << OptKind(Kind::missing);
        MovementNotesBackup swapped = good;
        swapped.documents[sha256Hex(one)] = two;
        // The key still exists but holds other bytes, and this is caught, so validation looks at
        // the bytes and not only at the keys.
        QTest::newRow("other bytes") << swapped << OptKind(Kind::missing);
        MovementNotesBackup wrongFormat = good;
        for (MovementDocument &d : wrongFormat.records["m2"].documents)
            d.format = MovementDocument::Format::jpeg;
        // Only the records of m2 change to jpeg while its bytes stay the same, and the form fails,
        // so the recorded format is checked against the bytes.
        QTest::newRow("png recorded as jpeg") << wrongFormat << OptKind(Kind::missing);
    }
    void contents()
    {
        QFETCH(MovementNotesBackup, form);
        QFETCH(OptKind, error);
        // Each row is checked twice. The check with bytes gives the row's kind, while the
        // records-only check passes for every row, so each error here comes from the bytes alone.
        QCOMPARE(thrownKind([&] { form.validate(true); }), error);
        QCOMPARE(thrownKind([&] { form.validate(false); }), OptKind());
    }

    void keptStoredContent()
    {
        const QByteArray one = receipt(1);
        MovementNotesBackup form = formWith({{"m1", one}});
        const MovementDocument stored = form.records["m1"].documents[0];
        form.documents.clear();
        QCOMPARE(thrownKind([&] { form.validate(true); }), OptKind(Kind::missing));
        // The second argument supplies a kept record by digest. It lets a form without bytes pass
        // as long as that record matches the form's own.
        QCOMPARE(thrownKind([&] { form.validate(true, {{stored.digest, stored}}); }), OptKind());
        MovementDocument otherSize = stored;
        otherSize.size += 1;
        // A kept record one byte larger no longer matches, so the form is missing its content
        // again.
        QCOMPARE(thrownKind([&] { form.validate(true, {{stored.digest, otherSize}}); }), OptKind(Kind::missing));
    }

    void merging_data()
    {
        QTest::addColumn<bool>("useBackup");
        QTest::addColumn<bool>("backupHasDocuments");
        QTest::addColumn<QString>("sharedText");
        QTest::addColumn<int>("sharedDocuments");
        QTest::newRow("local wins") << false << true << "místní" << 1;
        QTest::newRow("backup wins") << true << true << "záloha" << 2;
        // The backup's text wins, but because it carries no documents, the single local receipt on
        // "shared" stays.
        QTest::newRow("backup without documents wins text only") << true << false << "záloha" << 1;
    }
    void merging()
    {
        QFETCH(bool, useBackup);
        QFETCH(bool, backupHasDocuments);
        QFETCH(QString, sharedText);
        QFETCH(int, sharedDocuments);
        MovementNotesBackup local = formWith({{"shared", receipt(1)}, {"local", receipt(2)}});
        local.records["shared"].text = QStringLiteral("místní");
        // The backup puts two receipts on "shared", so a winning backup leaves two documents there
        // against local's one.
        MovementNotesBackup backup = formWith({{"shared", receipt(3)}, {"shared", receipt(4)}, {"new", receipt(5)}});
        backup.records["shared"].text = QStringLiteral("záloha");
        if (!backupHasDocuments) {
            for (MovementNote &note : backup.records)
                note.documents.clear();
            backup.documents.clear();
            backup.includesDocuments = false;
        }
        const MovementNotesBackup merged = local.merging(backup, useBackup);
        // Every movement of either form survives the merge, whichever side wins.
        QCOMPARE(merged.records.keys(), QStringList({"local", "new", "shared"}));
        QCOMPARE(merged.records["shared"].text, sharedText);
        QCOMPARE(merged.records["shared"].documents.size(), sharedDocuments);
        // The movement only the backup has keeps its document only when the backup includes
        // documents.
        QCOMPARE(merged.records["new"].documents.size(), backupHasDocuments ? 1 : 0);
        // The merged form claims documents in every row, even when the backup had none.
        QVERIFY(merged.includesDocuments);
        // Bytes of notes that lost the merge are gone.
        const auto referenced = MovementNotesBackup::referencedDocuments(merged.records);
        // The documents map holds exactly the digests that the surviving records reference, no
        // more and no fewer.
        QCOMPARE(QSet<QString>(merged.documents.keyBegin(), merged.documents.keyEnd()),
                 QSet<QString>(referenced.keyBegin(), referenced.keyEnd()));
        // Local's "shared" bytes remain only when local wins that record or the winning backup had
        // no documents to replace them.
        QCOMPARE(merged.documents.contains(sha256Hex(receipt(1))), !useBackup || !backupHasDocuments);
    }

    void mergingRefusesInvalidForms()
    {
        MovementNotesBackup local = formWith({{"a", receipt(1)}});
        MovementNotesBackup broken = formWith({{"b", receipt(2)}});
        broken.documents.clear();
        // The backup has records but no bytes, and merging throws the same missing kind a full
        // validate would.
        QCOMPARE(thrownKind([&] { local.merging(broken, true); }), OptKind(Kind::missing));
    }

    void jsonRoundTrip()
    {
        // A key containing a slash and a tag are included to show the encoding keeps both.
        MovementNotesBackup form = formWith({{"m/1", receipt(1)}});
        form.records["m/1"].tags = QStringList{"cesta"};
        // Sorted keys give a stable text, and the check after it shows the bytes are written
        // inline as Base64.
        const QByteArray text = writeJson(form.toJson(), {.sortedKeys = true});
        QVERIFY(text.contains(receipt(1).toBase64()));
        // Decoding the written text gives back a form equal to the original.
        QCOMPARE(MovementNotesBackup::fromJson(*parseJson(text)), form);
        // Without includesDocuments the JSON is refused.
        QVERIFY(!MovementNotesBackup::fromJson(*parseJson(R"({"records":{},"documents":{}})")));
        QVERIFY(!MovementNotesBackup::fromJson(
            *parseJson(R"({"records":{},"documents":{"a":"not base64!"},"includesDocuments":true})")));
        // An extra key is tolerated, and the decoded bytes are kept even though no record
        // references them, so content checks are left to validate.
        QVERIFY(!MovementNotesBackup::fromJson(
            *parseJson(R"({"records":{},"documents":{"a":"QUJD"},"includesDocuments":true,"x":1})"))
                 ->documents.isEmpty());
    }
};

QTEST_MAIN(MovementNotesBackupTest)
#include "tst_movement_notes_backup.moc"
