// The files of the monthly report screen, written on the main thread when the user saves.
// Targets (medians): MonthlyReportPDF::data of a month with 300 category totals (about 15
// pages) <= 150 ms; AccountantPackage::files of a 2 000-movement month with 200 documents
// (20 MiB) <= 250 ms; StoredZIP::data of one 64 MiB entry <= 400 ms.
#include "bench_timing.h"
#include "core/bank/vur_account.h"
#include "core/notes/movement_notes_backup.h"
#include "core/reports/accountant_package.h"
#include "core/reports/monthly_report.h"
#include "core/reports/monthly_report_pdf.h"
#include "core/reports/stored_zip.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/prague_calendar.h"
#include "platform/heap_tuning.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <cstdio>

using namespace zorvik;

namespace {

// Spending from 40 to 3 039 with i % 100 after the point, in CZK, over 300 counterparts.
VurTransaction movement(int i, Instant date)
{
    VurTransaction t;
    t.id = QString::number(70000000 + i);
    t.date = date;
    t.amount = *Decimal::parse(QStringLiteral("-%1.%2").arg(40 + i % 3000).arg(i % 100));
    t.currency = QStringLiteral("CZK");
    t.counterpart = QStringLiteral("Obchod %1").arg(i % 300);
    return t;
}

// A PNG of noise, so it does not compress: about 102 KiB each, 200 of them just below
// the 20 MiB that notes may hold.
QByteArray noisePNG(QRandomGenerator &random)
{
    // The pixels are random with the alpha byte forced to opaque: 186 × 186 pixels at 3 bytes each
    // is 103 788 bytes that PNG cannot shrink.
    QImage image(186, 186, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    // A platform chosen by the caller is kept; offscreen is set only when none is given.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const ReserveMonth month(*PragueCalendar::dayStart(2026, 5, 1));
    const Instant now = *PragueCalendar::dayStart(2026, 6, 14);
    // No own accounts and no account, so no movement is excluded as a transfer.
    const TransferExclusionSet exclusions({}, std::nullopt);
    const std::optional<VurDateRange> coverage = VurDateRange(*PragueCalendar::dayStart(2026, 1, 1), now);

    // The report starts without movements. The 300 totals are appended afterwards, so the PDF
    // draws them with nothing else in the report; every fifth total is income.
    MonthlyReport longReport = MonthlyReport::make(month, QStringLiteral("Firma"), {}, {}, {}, QStringLiteral("bench"),
                                              exclusions, coverage, std::nullopt, now);
    for (int i = 0; i < 300; ++i) {
        MonthlyReport::CategoryTotal total;
        total.key = QStringLiteral("category:%1").arg(i);
        total.name = QStringLiteral("Kategorie číslo %1").arg(i);
        total.kind = i % 5 ? CategoryKind::expense : CategoryKind::income;
        total.currency = QStringLiteral("CZK");
        // Amounts run from 1000.50 up to 1000 + 299 × 37 = 12063.50.
        total.amount = *Decimal::parse(QStringLiteral("%1.50").arg(1000 + i * 37));
        total.count = i % 9 + 1;
        longReport.categories.append(total);
    }
    QByteArray pdf;
    // The PDF is kept, because the accountant package below takes it as input.
    const bench::Timing drawn = bench::median(21, [&] { pdf = MonthlyReportPDF::data(longReport); });
    bench::line("MonthlyReportPDF::data", drawn,
                QStringLiteral("target <= 150 ms; 300 category totals, %1 bytes").arg(pdf.size()));

    QList<VurTransaction> busy;
    for (int i = 0; i < 2000; ++i)
        busy.append(movement(i, PragueCalendar::addingDays(month.start(), i % 28)));
    const MonthlyReport busyReport = MonthlyReport::make(month, QStringLiteral("Firma"), busy, {}, {},
                                                         QStringLiteral("bench"), exclusions, coverage, std::nullopt, now);
    MovementNotesBackup notes;
    notes.includesDocuments = true;
    QRandomGenerator random(63);
    for (int i = 0; i < 200; ++i) {
        const QByteArray bytes = noisePNG(random);
        const MovementDocument document = MovementDocument::inspect(bytes, QStringLiteral("účtenka %1.png").arg(i));
        // Notes go on every tenth movement, up to index 1 990, so the report must keep at least 1
        // 991 transactions.
        MovementNote &note = notes.records[busyReport.transactions.at(i * 10).id];
        note.text = QStringLiteral("Poznámka %1").arg(i);
        note.documents.append(document);
        // Documents are keyed by digest. Inserting a duplicate digest would replace the bytes, so
        // the noise keeps all 200 distinct.
        notes.documents.insert(document.digest, bytes);
    }
    // Sums the stored bytes for the MiB figure printed below.
    qint64 documentBytes = 0;
    for (const QByteArray &bytes : std::as_const(notes.documents))
        documentBytes += bytes.size();
    QList<StoredZIP::Entry> entries;
    const bench::Timing packed = bench::median(21, [&] { entries = AccountantPackage::files(busyReport, notes, pdf); });
    bench::line("AccountantPackage::files", packed,
                QStringLiteral("target <= 250 ms; %1 movements, %2 entries, %3 MiB of documents")
                    .arg(busyReport.transactions.size())
                    .arg(entries.size())
                    .arg(double(documentBytes) / 1048576.0, 0, 'f', 1));

    const QString name = QStringLiteral("velky.bin");
    // Sized from StoredZIP::maxArchiveSize less fixed byte counts and twice the name's length, so
    // the single entry nears the archive limit.
    const QByteArray large(StoredZIP::maxArchiveSize - 22 - 76 - 2 * name.size(), 'z');
    QByteArray archive;
    const bench::Timing zipped = bench::median(11, [&] {
        // Releases the previous archive before the next one is built, so two large buffers are not
        // held at once.
        archive.clear();
        archive = StoredZIP::data({{name, large}});
    });
    bench::line("StoredZIP::data", zipped, QStringLiteral("target <= 400 ms; %1 bytes").arg(archive.size()));

    std::printf("MonthlyReportPDF::data median %.2f ms\n", drawn.wall);
    std::printf("AccountantPackage::files median %.2f ms\n", packed.wall);
    std::printf("StoredZIP::data 64 MiB median %.2f ms\n", zipped.wall);
    return 0;
}
