// What the document viewer does off the main thread before a receipt can be shown: read and
// verify the stored copy, and for a photo decode it and wrap it as a one-page PDF. The
// largest receipts are a 40-megapixel photo and a 10 MiB file.
#include "core/notes/movement_document_viewer_model.h"
#include "core/notes/movement_notes_store.h"
#include "platform/document_probe.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvik;

namespace {

QByteArray photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // A gradient and some lines, so the encoder has real work, like a photo.
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x6b, 0x5b, 0x4b));
    gradient.setColorAt(1, QColor(0xf4, 0xf1, 0xea));
    painter.fillRect(image.rect(), gradient);
    for (int y = 0; y < height; y += 37)
        painter.drawLine(0, y, width, height - y);
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return data;
}

} // namespace

class DocumentPayloadBench : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_photo;

private Q_SLOTS:
    void initTestCase() { m_photo = photo(7300, 5470); }

    void wrapFortyMegapixelPhoto()
    {
        QVERIFY(m_photo.size() <= MovementDocument::maxSize);
        QBENCHMARK {
            QVERIFY(DocumentProbe::imageAsPdf(m_photo).has_value());
        }
    }

    void readAndWrapStoredPhoto()
    {
        const QUuid scope = QUuid::createUuid();
        const MovementNotesStore store(m_dir.path());
        MovementNotesBackup form;
        form.includesDocuments = true;
        const MovementDocument document = MovementDocument::inspect(m_photo, QStringLiteral("foto.jpg"));
        form.records[QStringLiteral("1")].documents.append(document);
        form.documents.insert(document.digest, m_photo);
        store.write(form, scope);
        QBENCHMARK {
            QVERIFY(!MovementDocumentViewerModel::readPayload(document, scope, store).isEmpty());
        }
    }
};

QTEST_MAIN(DocumentPayloadBench)
#include "bench_document_payload.moc"
