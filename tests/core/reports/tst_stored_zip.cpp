/*
 * Tests StoredZIP::data, which turns an ordered list of path and content entries into the bytes of
 * a ZIP archive with uncompressed (stored) entries, or throws StoredZIP::Error carrying a kind.
 * One case compares every byte against a hand-built archive. Other cases read single little-endian
 * fields at fixed offsets, or write the archive into a temporary folder and pass it to unzip and
 * bsdtar through the helpers in zip_reader.h. The size arithmetic used throughout follows from the
 * layout: each entry takes its content, its UTF-8 name twice and 76 header bytes (a 30-byte local
 * header and a 46-byte central one), and the end record adds 22. The data-driven cases pin down
 * the limits on entry count, total size, path form and duplicate names.
 */
#include "core/reports/stored_zip.h"
#include "support/caught.h"
#include "zip_reader.h"

#include <QTest>
#include <QtEndian>

using namespace zorvik;
using Kind = StoredZIP::Error::Kind;

namespace {

// Runs data on the entries and yields the kind of StoredZIP::Error it throws, or nothing when it
// returns normally, so rows can compare the result with std::nullopt.
std::optional<Kind> failure(const QList<StoredZIP::Entry> &entries)
{
    return caughtKind<StoredZIP::Error>([&] { StoredZIP::data(entries); });
}

// Names run f0, f1 and so on, so every path is valid and distinct, and only the number of entries
// can make data fail.
QList<StoredZIP::Entry> numbered(int count)
{
    QList<StoredZIP::Entry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append({QStringLiteral("f%1").arg(i), QByteArray::number(i)});
    return entries;
}

// ZIP header fields are little-endian, so this reads four bytes starting at a byte offset into the
// archive.
quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

class StoredZIPTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The whole archive of one small file, written out from the format's tables.
    void oneSmallFileByteForByte()
    {
        // Traced sizes: the 30-byte local header, the 5-byte name and the 3 content bytes end at
        // 38, where the central directory starts. Its 46-byte header plus the name make 51 bytes,
        // and the 22-byte end record brings the total to 111. Flags 0008 set bit 11, which marks
        // names as UTF-8, and method 0000 means stored.
        const QByteArray expected = QByteArray::fromHex(
            // local header, name, content
            "504b0304" "1400" "0008" "0000" "0000" "2100" "c2412435" "03000000" "03000000" "0500" "0000"
            "612e747874" "616263"
            // central directory header and name
            "504b0102" "1400" "1400" "0008" "0000" "0000" "2100" "c2412435" "03000000" "03000000" "0500" "0000"
            "0000" "0000" "0000" "00000000" "00000000" "612e747874"
            // end record: 1 entry, directory of 51 bytes at 38
            "504b0506" "0000" "0000" "0100" "0100" "33000000" "26000000" "0000");
        QCOMPARE(expected.size(), 111);
        QCOMPARE(StoredZIP::data({{QStringLiteral("a.txt"), "abc"}}), expected);
    }

    void emptyContentHasZeroCRCAndSizes()
    {
        const QByteArray archive = StoredZIP::data({{QStringLiteral("prazdny.txt"), QByteArray()}});
        // Offsets 14, 18 and 22 of the first local header hold the CRC-32, the compressed size and
        // the uncompressed size, and empty content gives zero in all three.
        QCOMPARE(le32(archive, 14), 0u);
        QCOMPARE(le32(archive, 18), 0u);
        QCOMPARE(le32(archive, 22), 0u);
        // No content, the 11-byte name written twice, 76 header bytes and the 22-byte end record
        // make 120 bytes.
        QCOMPARE(archive.size(), 0 + 2 * 11 + 76 + 22);
        TempFolder folder;
        QVERIFY(ziptest::passesUnzipTest(folder, archive));
        QCOMPARE(ziptest::extracted(folder, archive, QStringLiteral("prazdny.txt")), QByteArray());
    }

    // A standard reader accepts the archive, lists the names in the order given and
    // extracts each content unchanged.
    void standardReaderReadsItBack()
    {
        // The bytes vary along the whole 200,000, so a misplaced, shifted or truncated byte shows
        // up as a mismatch in the extraction comparison.
        QByteArray large(200'000, '\0');
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char((i * 7919) % 251);
        // The names are not in alphabetical order, and two of them differ only in the case of
        // their first letter, so the listing check proves that order is kept and that case
        // variants stay separate entries.
        const QList<StoredZIP::Entry> entries{
            {QStringLiteral("CTI-ME.txt"), QStringLiteral("Příliš žluťoučký kůň").toUtf8()},
            {QStringLiteral("zz/posledni-abecedne.bin"), large},
            {QStringLiteral("doklady/účtenka ř.pdf"), "%PDF-1.4"},
            {QStringLiteral("doklady/Účtenka ř.pdf"), QByteArray()},
            {QStringLiteral("a.txt"), "abc"},
        };
        const QByteArray archive = StoredZIP::data(entries);
        TempFolder folder;
        QVERIFY(ziptest::passesUnzipTest(folder, archive));
        QStringList names;
        for (const StoredZIP::Entry &entry : entries)
            names.append(entry.path);
        // listedNames returns a single marker string when bsdtar fails, so a failed run shows up
        // as a mismatch here rather than as an empty list.
        QCOMPARE(ziptest::listedNames(folder, archive), names);
        QCOMPARE(ziptest::extracted(folder, archive, QStringLiteral("zz/posledni-abecedne.bin")), large);
        QCOMPARE(ziptest::extracted(folder, archive, QStringLiteral("CTI-ME.txt")), entries.first().data);
    }

    void sameEntriesGiveSameBytes()
    {
        const QList<StoredZIP::Entry> entries{{QStringLiteral("b/ř.txt"), "1"}, {QStringLiteral("a.txt"), "22"}};
        const QByteArray first = StoredZIP::data(entries);
        // Two calls on the same entries must match byte for byte, so nothing in the output may
        // vary between runs.
        QCOMPARE(StoredZIP::data(entries), first);
        // Order is the caller's: swapped entries are a different archive.
        QVERIFY(StoredZIP::data({entries.at(1), entries.at(0)}) != first);
    }

    void entryCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("accepted");
        // Zero entries and more than 30,000 entries are both expected to fail with tooLarge, while
        // exactly 30,000 builds.
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << true;
        QTest::newRow("most") << 30'000 << true;
        QTest::newRow("one too many") << 30'001 << false;
    }

    void entryCount()
    {
        QFETCH(int, count);
        QFETCH(bool, accepted);
        const QList<StoredZIP::Entry> entries = numbered(count);
        if (!accepted) {
            QCOMPARE(failure(entries), Kind::tooLarge);
            return;
        }
        const QByteArray archive = StoredZIP::data(entries);
        // With no archive comment, the end record starts 22 bytes before the end. At size−14 and
        // size−12 it holds the entry count on this disk and the total entry count, and both must
        // equal count. 30,000 still fits these 16-bit fields.
        QCOMPARE(le16(archive, archive.size() - 12), quint16(count));
        QCOMPARE(le16(archive, archive.size() - 14), quint16(count));
        TempFolder folder;
        QVERIFY(ziptest::passesUnzipTest(folder, archive));
    }

    // The bound is on the exact output size, checked before paths.
    void sizeBound_data()
    {
        QTest::addColumn<qint64>("extra");
        QTest::addColumn<QString>("secondPath");
        QTest::addColumn<std::optional<Kind>>("error");
        QTest::newRow("exactly 64 MiB") << qint64(0) << QStringLiteral("b") << std::optional<Kind>();
        QTest::newRow("one byte more") << qint64(1) << QStringLiteral("b") << std::optional(Kind::tooLarge);
        QTest::newRow("too large beats a bad path") << qint64(1) << QStringLiteral("/b")
                                                    << std::optional(Kind::tooLarge);
        QTest::newRow("too large beats a duplicate") << qint64(1) << QStringLiteral("a")
                                                     << std::optional(Kind::tooLarge);
    }

    void sizeBound()
    {
        QFETCH(qint64, extra);
        QFETCH(QString, secondPath);
        QFETCH(std::optional<Kind>, error);
        // Each entry costs its content, twice its name and 76 bytes; the end record 22.
        const qint64 overhead = (2 * 1 + 76) + (2 * secondPath.toUtf8().size() + 76) + 22;
        const QByteArray content(StoredZIP::maxArchiveSize - overhead + extra, 'x');
        const QList<StoredZIP::Entry> entries{{QStringLiteral("a"), content}, {secondPath, QByteArray()}};
        // The tooLarge rows expect that kind even though "/b" is an invalid path and "a" repeats
        // the first name, so the size check must run before the path and duplicate checks.
        if (error) {
            QCOMPARE(failure(entries), *error);
            return;
        }
        const QByteArray archive = StoredZIP::data(entries);
        QCOMPARE(archive.size(), StoredZIP::maxArchiveSize);
        // The directory offset, stored 6 bytes from the end, covers both local headers (30 bytes
        // plus a 1-byte name each) with the large content between them.
        QCOMPARE(le32(archive, archive.size() - 6), quint32(30 + 1 + content.size() + 30 + 1)); // directory offset
    }

    void paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QStringLiteral("report.pdf") << true;
        QTest::newRow("folder prefix") << QStringLiteral("doklady/abc.pdf") << true;
        QTest::newRow("Czech") << QStringLiteral("poznámky/čtěte mě.txt") << true;
        // Dots are rejected only as a whole component, "." or "..", and never as part of a longer
        // name.
        QTest::newRow("leading dot") << QStringLiteral(".hidden") << true;
        QTest::newRow("two leading dots") << QStringLiteral("..b") << true;
        QTest::newRow("three dots") << QStringLiteral("a/...") << true;
        // Each 'ž' takes two bytes in UTF-8, so 512 of them make 1024 bytes, the longest accepted
        // path, and one more ASCII letter makes 1025.
        QTest::newRow("1024 bytes") << QString(512, u'ž') << true;
        QTest::newRow("1025 bytes") << QString(512, u'ž') + u'a' << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b.txt") << false;
        QTest::newRow("colon") << QStringLiteral("C:x.txt") << false;
        QTest::newRow("tab") << QStringLiteral("a\tb") << false;
        QTest::newRow("line feed") << QStringLiteral("a\nb") << false;
        // Invisible format characters such as the zero-width space, the soft hyphen and the
        // byte-order mark are rejected just like control characters.
        QTest::newRow("zero-width space") << QStringLiteral("a\u200Bb") << false;
        QTest::newRow("soft hyphen") << QStringLiteral("a\u00ADb") << false;
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFa") << false;
        // Empty components, whether from a trailing slash or a doubled one, are rejected.
        QTest::newRow("trailing slash") << QStringLiteral("doklady/") << false;
        QTest::newRow("doubled slash") << QStringLiteral("doklady//a") << false;
        QTest::newRow("dot component") << QStringLiteral("a/./b") << false;
        QTest::newRow("dot only") << QStringLiteral(".") << false;
        QTest::newRow("parent component") << QStringLiteral("a/../../b") << false;
        QTest::newRow("parent last") << QStringLiteral("a/..") << false;
    }

    void paths()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(failure({{path, "x"}}), accepted ? std::nullopt : std::optional(Kind::invalidPath));
        // A bad path later in the list spoils the entries already written before it.
        QCOMPARE(failure({{QStringLiteral("ok.txt"), "y"}, {path, "x"}}),
                 accepted ? std::nullopt : std::optional(Kind::invalidPath));
    }

    void duplicates_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("clash");
        QTest::newRow("same path") << QStringLiteral("doklady/a.pdf") << QStringLiteral("doklady/a.pdf") << true;
        // The decomposed form writes á as a plus a combining acute accent. Because it clashes with
        // the precomposed form, paths are compared after Unicode normalization, while letter case
        // is not folded.
        QTest::newRow("precomposed and decomposed") << QStringLiteral("kavárna.txt")
                                                    << QStringLiteral("kava\u0301rna.txt") << true;
        QTest::newRow("letter case") << QStringLiteral("Report.pdf") << QStringLiteral("report.pdf") << false;
        QTest::newRow("folder and file") << QStringLiteral("a/b") << QStringLiteral("a/b.txt") << false;
    }

    void duplicates()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, clash);
        // An unrelated entry sits between the two paths, so the duplicate check must look further
        // back than the immediately preceding entry.
        const QList<StoredZIP::Entry> entries{{first, "one"}, {QStringLiteral("between"), ""}, {second, "two"}};
        QCOMPARE(failure(entries), clash ? std::optional(Kind::invalidPath) : std::nullopt);
        if (!clash) {
            // Both kept, each name written as given.
            TempFolder folder;
            QCOMPARE(ziptest::listedNames(folder, StoredZIP::data(entries)),
                     (QStringList{first, QStringLiteral("between"), second}));
        }
    }
};

QTEST_GUILESS_MAIN(StoredZIPTest)
#include "tst_stored_zip.moc"
