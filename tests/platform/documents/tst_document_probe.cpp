/*
 * Tests DocumentProbe against data built in memory (PNGs drawn with QImage, and a PDF made from
 * one) and one fixture file read from ZORVIK_TEST_FIXTURES. pdf must accept only data that opens
 * as a PDF. Repeated refusals must not grow glibc's count of bytes in use. image must report a
 * PNG's kind and size and refuse a PDF header.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

#include "platform/document_probe.h"

#include <malloc.h>

using namespace zorvik;

namespace {

// Encodes a solid image of the given size as PNG bytes in memory.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray fixture(const char *name)
{
    QFile file(qEnvironmentVariable("ZORVIK_TEST_FIXTURES") + "/notes/" + name);
    // An unreadable fixture gives empty data, which then fails the "%PDF-" check.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

size_t heapInUse()
{
    // glibc's total of bytes in allocated chunks.
    return mallinfo2().uordblks;
}

} // namespace

class DocumentProbeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pdfIsRecognisedOnlyWhenItOpens_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("accepted");
        // If the conversion fails, the one-page row gets empty data and fails.
        const QByteArray pdf = DocumentProbe::imageAsPdf(png(20, 10)).value_or(QByteArray());
        QTest::newRow("a one-page PDF") << pdf << true;
        QTest::newRow("the same behind a short preamble") << QByteArray("garbage\n") + pdf << true;
        QTest::newRow("a PNG") << png(20, 10) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("a header only") << QByteArray("%PDF-1.7\n") << false;
        QTest::newRow("a truncated PDF") << pdf.left(pdf.size() / 2) << false;
        // 1100 spaces push the header beyond the first 1024 bytes.
        QTest::newRow("a header past the first kilobyte") << QByteArray(1100, ' ') + pdf << false;
        // Qt PDF never returns from loading this one.
        const QByteArray cyclic = fixture("cyclic_page_tree.pdf");
        QVERIFY(cyclic.startsWith("%PDF-"));
        QTest::newRow("a page tree that contains itself") << cyclic << false;
    }
    void pdfIsRecognisedOnlyWhenItOpens()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, accepted);
        const auto result = DocumentProbe::pdf(data);
        QCOMPARE(result.has_value(), accepted);
        if (result)
            QCOMPARE(result->kind, DocumentProbe::Kind::pdf);
    }

    // Receipts are probed one by one for the life of the process; a refused one must
    // leave nothing behind. (The sanitizer build replaces malloc, so there the leak
    // checker watches instead.)
    void refusedFilesLeaveNoMemoryBehind()
    {
        const QByteArray notPdf = png(8, 8);
        // Warm-up calls, so allocations made once per process happen before the first measurement.
        for (int i = 0; i < 50; ++i)
            QVERIFY(!DocumentProbe::pdf(notPdf));
        const size_t before = heapInUse();
        for (int i = 0; i < 3000; ++i)
            QVERIFY(!DocumentProbe::pdf(notPdf));
        const size_t after = heapInUse();
        // 3000 refusals may add at most 512 KiB in all.
        QVERIFY2(after < before + 512 * 1024, qPrintable(QStringLiteral("grew by %1 bytes").arg(after - before)));
    }

    void imageReportsItsKindAndSize()
    {
        const auto result = DocumentProbe::image(png(31, 17));
        QVERIFY(result);
        QCOMPARE(result->kind, DocumentProbe::Kind::png);
        QCOMPARE(result->width, 31);
        QCOMPARE(result->height, 17);
        QVERIFY(!DocumentProbe::image(QByteArray("%PDF-1.7\n")));
    }
};

QTEST_MAIN(DocumentProbeTest)
#include "tst_document_probe.moc"
