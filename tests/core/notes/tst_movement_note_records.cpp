/*
 * Checks the rules of MovementDocument and MovementNote: validation limits, a JSON round trip with
 * strict decoding, and MovementDocument::inspect. inspect recognises the format from the bytes and
 * fills size, digest and a fresh id. Rejections are compared as the MovementNotesError::Kind that
 * thrownKind catches, or none. Files that cannot be built in code are read from the folder named
 * by ZORVIK_TEST_FIXTURES.
 */
#include "core/notes/movement_note.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "notes_test_data.h"

#include <QFile>
#include <QTest>

using namespace zorvik;
using namespace zorvik::notestest;
using Kind = MovementNotesError::Kind;
using OptKind = std::optional<Kind>;
// Needed so both types can be data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(MovementDocument)
Q_DECLARE_METATYPE(MovementNote)

namespace {

// Baseline that passes validation; each failing row below changes a single field of it. The digest
// is 64 lower-case hex characters.
MovementDocument validDocument()
{
    MovementDocument d;
    d.name = QStringLiteral("účtenka.pdf");
    d.format = MovementDocument::Format::pdf;
    d.size = 1200;
    d.digest = QString(64, u'a');
    d.createdAt = Instant::fromUnixSeconds(1'700'000'000);
    return d;
}

// Documents built here differ in digest, so notes holding several of them do not count the same
// content twice.
MovementDocument documentWithDigest(QChar c)
{
    MovementDocument d = validDocument();
    d.digest = QString(64, c);
    return d;
}

QByteArray fixture(const char *name)
{
    QFile file(qEnvironmentVariable("ZORVIK_TEST_FIXTURES") + "/notes/" + name);
    // An unreadable or absent fixture yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a PDF whose structure parses but whose page tree is empty (/Count 0), to test refusal of
// page-less files.
QByteArray pdfWithoutPages()
{
    QByteArray out("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (const char *object : {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}) {
        // The offset is taken before the object is appended, so it points at its "N 0 obj" line;
        // offsets.size() after the append numbers the objects 1 and 2.
        offsets << out.size();
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + object + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Three cross-reference entries: entry 0 is the free head, and the next two carry the 10-digit
    // offsets recorded above.
    out += "xref\n0 3\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref points at the byte where the "xref" table begins.
    out += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

class MovementNoteRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void documentValidation_data()
    {
        QTest::addColumn<MovementDocument>("document");
        QTest::addColumn<bool>("valid");
        // Copies the baseline and applies one edit to it.
        const auto with = [](auto edit) {
            MovementDocument d = validDocument();
            edit(d);
            return d;
        };
        QTest::newRow("valid") << validDocument() << true;
        // The name limit counts characters, not UTF-8 bytes: 160 'č' pass while 161 'x' fail.
        QTest::newRow("name 160") << with([](auto &d) { d.name = QString(160, u'č'); }) << true;
        QTest::newRow("name 161") << with([](auto &d) { d.name = QString(161, u'x'); }) << false;
        QTest::newRow("name one space") << with([](auto &d) { d.name = QStringLiteral(" "); }) << true;
        QTest::newRow("name empty") << with([](auto &d) { d.name.clear(); }) << false;
        QTest::newRow("name tab") << with([](auto &d) { d.name = QStringLiteral("a\tb.pdf"); }) << false;
        QTest::newRow("name slash") << with([](auto &d) { d.name = QStringLiteral("a/b.pdf"); }) << false;
        QTest::newRow("name backslash") << with([](auto &d) { d.name = QStringLiteral("a\\b.pdf"); }) << false;
        QTest::newRow("name dot") << with([](auto &d) { d.name = QStringLiteral("."); }) << false;
        QTest::newRow("name dot dot") << with([](auto &d) { d.name = QStringLiteral(".."); }) << false;
        // A run of 64 'A' is refused, while a single space is allowed.
        QTest::newRow("name token run") << with([](auto &d) { d.name = QString(64, u'A') + ".pdf"; }) << false;
        QTest::newRow("size 0") << with([](auto &d) { d.size = 0; }) << false;
        // The size must be from 1 to 10 MiB inclusive (10,485,760 bytes).
        QTest::newRow("size 10 MiB") << with([](auto &d) { d.size = 10'485'760; }) << true;
        QTest::newRow("size over") << with([](auto &d) { d.size = 10'485'761; }) << false;
        QTest::newRow("digest upper") << with([](auto &d) { d.digest = QString(64, u'A'); }) << false;
        QTest::newRow("digest 63") << with([](auto &d) { d.digest = QString(63, u'a'); }) << false;
        // Both time bounds are inclusive; one second outside either bound, or NaN, fails.
        QTest::newRow("created 1900") << with([](auto &d) { d.createdAt = Instant::fromUnixSeconds(-2'208'988'800); })
                                      << true;
        QTest::newRow("created before 1900")
            << with([](auto &d) { d.createdAt = Instant::fromUnixSeconds(-2'208'988'801); }) << false;
        QTest::newRow("created 2200") << with([](auto &d) { d.createdAt = Instant::fromUnixSeconds(7'258'118'400); })
                                      << true;
        QTest::newRow("created after 2200")
            << with([](auto &d) { d.createdAt = Instant::fromUnixSeconds(7'258'118'401); }) << false;
        QTest::newRow("created NaN") << with([](auto &d) { d.createdAt = Instant(qQNaN()); }) << false;
    }
    void documentValidation()
    {
        QFETCH(MovementDocument, document);
        QFETCH(bool, valid);
        QCOMPARE(thrownKind([&] { document.validate(); }), valid ? OptKind() : OptKind(Kind::invalid));
    }

    void noteValidation_data()
    {
        QTest::addColumn<MovementNote>("note");
        QTest::addColumn<bool>("valid");
        const auto tags = [](int n) {
            QStringList list;
            for (int i = 0; i < n; ++i)
                list << QStringLiteral("štítek %1").arg(i);
            return list;
        };
        QTest::newRow("empty") << MovementNote{} << true;
        // 1998 characters plus "\n\r" make exactly 2000, so line breaks count toward the limit and
        // are allowed.
        QTest::newRow("2000 with line breaks")
            << MovementNote{QString(1998, u'ř') + "\n\r", {}, {}} << true;
        QTest::newRow("2001") << MovementNote{QString(2001, u'a'), {}, {}} << false;
        QTest::newRow("tab") << MovementNote{QStringLiteral("a\tb"), {}, {}} << false;
        // Tab and soft hyphen are refused, while U+2028 and U+0085 are accepted as line breaks.
        QTest::newRow("soft hyphen") << MovementNote{QStringLiteral("a\u00ADb"), {}, {}} << false;
        QTest::newRow("line separator") << MovementNote{QStringLiteral("a\u2028b\u0085c"), {}, {}} << true;
        // A run of 63 equal characters passes; 70 'Q' inside a longer text fail.
        QTest::newRow("run 63") << MovementNote{QString(63, u'7'), {}, {}} << true;
        QTest::newRow("run 64 inside longer") << MovementNote{"x " + QString(70, u'Q'), {}, {}} << false;
        QTest::newRow("12 tags") << MovementNote{{}, tags(12), {}} << true;
        QTest::newRow("13 tags") << MovementNote{{}, tags(13), {}} << false;
        // Tags are compared after folding case and accents, trimming, and collapsing inner spaces,
        // so each pair here counts as a duplicate.
        QTest::newRow("folded duplicate") << MovementNote{{}, {"Práce", "prace"}, {}} << false;
        QTest::newRow("spaced duplicate") << MovementNote{{}, {" PRACE ", "práce"}, {}} << false;
        QTest::newRow("inner spaces duplicate") << MovementNote{{}, {"a  b", "a b"}, {}} << false;
        // A tag may have up to 30 characters, and a note up to 12 tags.
        QTest::newRow("tag 30") << MovementNote{{}, {QString(30, u'ž')}, {}} << true;
        QTest::newRow("tag 31") << MovementNote{{}, {QString(31, u'ž')}, {}} << false;
        QTest::newRow("tag line break") << MovementNote{{}, {"a\nb"}, {}} << false;
        QTest::newRow("tag spaces") << MovementNote{{}, {"   "}, {}} << false;
        QList<MovementDocument> five;
        for (QChar c : QStringLiteral("abcde"))
            five << documentWithDigest(c);
        // A note may hold up to five documents; a sixth with its own digest is refused.
        QTest::newRow("five documents") << MovementNote{{}, {}, five} << true;
        QTest::newRow("six documents") << MovementNote{{}, {}, five + QList{documentWithDigest(u'f')}} << false;
        MovementDocument again = five[0];
        // A new id, so only the content repeats.
        again.id = QUuid::createUuid();
        QTest::newRow("same content twice") << MovementNote{{}, {}, {five[0], again}} << false;
        MovementDocument sameId = five[1];
        // The same id with a different digest is refused as well.
        sameId.id = five[0].id;
        QTest::newRow("same id twice") << MovementNote{{}, {}, {five[0], sameId}} << false;
        MovementDocument bad = five[0];
        bad.size = 0;
        // One invalid document makes the whole note invalid.
        QTest::newRow("invalid document") << MovementNote{{}, {}, {bad}} << false;
    }
    void noteValidation()
    {
        QFETCH(MovementNote, note);
        QFETCH(bool, valid);
        QCOMPARE(thrownKind([&] { note.validate(); }), valid ? OptKind() : OptKind(Kind::invalid));
    }

    void jsonRoundTrip()
    {
        MovementDocument d = validDocument();
        d.createdAt = Instant(123456.789);
        const MovementNote note{QStringLiteral("Oběd\nse šéfem"), {"Práce", "oběd"}, {d}};
        // Keys are sorted so the written text is stable.
        const QByteArray text = writeJson(note.toJson(), {.sortedKeys = true});
        // The id is written upper-case without braces, and a fractional createdAt keeps its
        // digits.
        QVERIFY(text.contains(d.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
        QVERIFY(text.contains("\"createdAt\":123456.789"));
        QCOMPARE(MovementNote::fromJson(*parseJson(text)), note);
        // Lower-case ids read as well.
        const QByteArray lower = QByteArray(text).replace(d.id.toString(QUuid::WithoutBraces).toUpper().toUtf8(),
                                                          d.id.toString(QUuid::WithoutBraces).toUtf8());
        QCOMPARE(MovementNote::fromJson(*parseJson(lower)), note);
    }

    void decodingRefusesShape_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Each row breaks the shape of this one document entry. The rows are a missing createdAt,
        // an unlisted format, size given as text and an id in braces.
        const QByteArray doc = R"({"id":"6F9619FF-8B86-D011-B42D-00CF4FC964FF","name":"a","format":"pdf","size":1,)"
                               R"("digest":"x","createdAt":0})";
        QTest::newRow("no createdAt") << QByteArray(doc).replace(R"(,"createdAt":0)", "");
        QTest::newRow("other format") << QByteArray(doc).replace(R"("pdf")", R"("gif")");
        QTest::newRow("size as text") << QByteArray(doc).replace(R"("size":1)", R"("size":"1")");
        QTest::newRow("id braces") << QByteArray(doc).replace(R"("6F9619FF)", R"("{6F9619FF)");
    }
    void decodingRefusesShape()
    {
        QFETCH(QByteArray, json);
        const QByteArray note = R"({"text":"","tags":[],"documents":[)" + json + "]}";
        QVERIFY(!MovementNote::fromJson(*parseJson(note)));
        // Unknown extra keys are ignored, but a missing "tags" array is refused.
        QVERIFY(MovementNote::fromJson(*parseJson(R"({"text":"","tags":[],"documents":[],"extra":1})")));
        QVERIFY(!MovementNote::fromJson(*parseJson(R"({"text":"","documents":[]})")));
    }

    void inspect_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<OptKind>("error");
        QTest::addColumn<int>("format");
        const QString name = QStringLiteral("doklad");
        const int none = -1;
        // Empty data is refused as tooLarge, the same kind as data over 10 MiB.
        QTest::newRow("empty") << QByteArray() << name << OptKind(Kind::tooLarge) << none;
        QTest::newRow("over 10 MiB") << QByteArray(10'485'761, 'x') << name << OptKind(Kind::tooLarge) << none;
        // Exactly 10 MiB passes the size check but is not a known format.
        QTest::newRow("10 MiB of nothing") << QByteArray(10'485'760, 'x') << name << OptKind(Kind::unsupported)
                                           << none;
        QTest::newRow("pdf") << pdfWithPages(2) << name << OptKind() << int(MovementDocument::Format::pdf);
        // A PDF marker alone is not enough: broken, encrypted, page-less and self-containing files
        // are all refused.
        QTest::newRow("broken pdf") << QByteArray("%PDF-1.7 nothing else") << name << OptKind(Kind::unsupported)
                                    << none;
        QTest::newRow("pdf marker before png") << QByteArray("%PDF-") + pngHeader(10, 10) << name
                                               << OptKind(Kind::unsupported) << none;
        QTest::newRow("locked pdf") << fixture("locked.pdf") << name << OptKind(Kind::unsupported) << none;
        QTest::newRow("pdf without pages") << pdfWithoutPages() << name << OptKind(Kind::unsupported) << none;
        QTest::newRow("pdf whose page tree contains itself")
            << fixture("cyclic_page_tree.pdf") << name << OptKind(Kind::unsupported) << none;
        QTest::newRow("heic") << fixture("receipt.heic") << name << OptKind() << int(MovementDocument::Format::heic);
        QTest::newRow("avif") << fixture("receipt.avif") << name << OptKind(Kind::unsupported) << none;
        QTest::newRow("jpeg") << encodedImage("JPEG") << name << OptKind() << int(MovementDocument::Format::jpeg);
        // PNG size is read from the header alone; 8000×5000 passes, while one more column or a
        // zero width fails.
        QTest::newRow("png 8000x5000") << pngHeader(8000, 5000) << name << OptKind()
                                       << int(MovementDocument::Format::png);
        QTest::newRow("png 8001x5000") << pngHeader(8001, 5000) << name << OptKind(Kind::unsupported) << none;
        QTest::newRow("png zero width") << pngHeader(0, 5) << name << OptKind(Kind::unsupported) << none;
        QTest::newRow("gif") << QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) << name
                             << OptKind(Kind::unsupported) << none;
        QTest::newRow("tiff") << encodedImage("TIFF") << name << OptKind(Kind::unsupported) << none;
        QTest::newRow("bmp") << encodedImage("BMP") << name << OptKind(Kind::unsupported) << none;
        // The name is checked as well, after the content, so good bytes with a bad name give
        // invalid.
        QTest::newRow("good content, empty name") << pngHeader(2, 2) << QString() << OptKind(Kind::invalid) << none;
        QTest::newRow("good content, slash") << pngHeader(2, 2) << "a/b" << OptKind(Kind::invalid) << none;
    }
    void inspect()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        QFETCH(OptKind, error);
        QFETCH(int, format);
        // Without a TIFF writer encodedImage returns nothing, and empty data would give tooLarge
        // instead of unsupported.
        if (QByteArray(QTest::currentDataTag()) == "tiff" && data.isEmpty())
            QSKIP("no TIFF writer here");
        std::optional<MovementDocument> document;
        QCOMPARE(thrownKind([&] { document = MovementDocument::inspect(data, name); }), error);
        if (error)
            return;
        QCOMPARE(int(document->format), format);
        // Size is the byte count and the digest is the SHA-256 hex of the bytes.
        QCOMPARE(document->size, data.size());
        QCOMPARE(document->digest, sha256Hex(data));
        QCOMPARE(document->name, name);
        QVERIFY(!document->id.isNull());
        // Each inspect of the same bytes produces a new id.
        QVERIFY(MovementDocument::inspect(data, name).id != document->id);
    }
};

QTEST_MAIN(MovementNoteRecordsTest)
#include "tst_movement_note_records.moc"
