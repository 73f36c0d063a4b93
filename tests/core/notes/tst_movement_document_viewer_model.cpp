/*
 * Exercises MovementDocumentViewerModel against a MovementNotesModel whose store lives in a fresh
 * temporary folder. Each test attaches files through importFiles, builds a viewer for one movement
 * and account, and waits until the viewer leaves the loading state. Covered are the load key,
 * passing PDFs through, turning images into a PDF payload, stored files whose bytes changed, a
 * later pick replacing a pending read, account switches during a read, and selection falling back
 * when documents are gone. The viewer learns the active account through a callback reading
 * m_active, so that can change apart from the notes model.
 */
#include "core/notes/movement_document_viewer_model.h"
#include "core/notes/movement_notes_model.h"
#include "notes_test_data.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvik;
using namespace zorvik::notestest;
using State = MovementDocumentViewerModel::State;

namespace {

// Fixed ids keep the expected key text predictable; other differs from account only in its first
// group.
const QUuid account = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QUuid other = QUuid::fromString(QStringLiteral("aaaaaaaa-2222-3333-4444-555555555555"));
const QString movement = QStringLiteral("42");

// Returns the page count of a payload, or -1 when QPdfDocument cannot load it.
int pageCount(const QByteArray &pdf)
{
    // QBuffer needs a non-const array, so the const input is copied.
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : -1;
}

} // namespace

class MovementDocumentViewerModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MovementNotesModel> m_notes;
    // Value returned by the viewer's account callback; changing it and calling refresh simulates a
    // switch outside the notes model.
    std::optional<QUuid> m_active;

    QString root() const { return m_dir->path() + "/ZorvikMovementNotes"; }
    std::unique_ptr<MovementDocumentViewerModel> viewer(std::optional<QUuid> selected = std::nullopt)
    {
        // The model keeps the raw notes pointer, which m_notes owns for the whole test.
        auto model = std::make_unique<MovementDocumentViewerModel>(m_notes.get(), [this] { return m_active; },
                                                                   movement, account);
        // The selection is set before refresh, so the first read already targets it.
        model->setSelectedDocumentID(selected);
        model->refresh();
        return model;
    }
    QList<MovementDocument> attach(const QList<std::pair<QString, QByteArray>> &files)
    {
        QList<QUrl> urls;
        for (const auto &[name, bytes] : files) {
            // Files are written under "chosen" in the temporary folder and imported from there,
            // apart from the store's own root.
            const QString path = m_dir->path() + "/chosen/" + name;
            putFile(path, bytes);
            urls.append(QUrl::fromLocalFile(path));
        }
        // QVERIFY returns from the enclosing function on failure, which needs a void function,
        // hence the immediately called lambda inside a method that returns a list. QCoro::waitFor
        // blocks until the import task finishes.
        [&] { QVERIFY(QCoro::waitFor(m_notes->importFiles(urls, movement, account, [] { return true; }))); }();
        return m_notes->records().value(movement).documents;
    }
    static bool settle(const MovementDocumentViewerModel &model)
    {
        // Polls for up to 10 seconds; false means the read never left loading.
        return QTest::qWaitFor([&] { return model.state() != State::loading; }, 10000);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // A new store under the new temporary folder, so no attachments carry over between tests.
        m_notes = std::make_unique<MovementNotesModel>(MovementNotesStore(root()));
        // The account is activated in the notes model and in m_active, because the viewer consults
        // both.
        m_notes->activate(account);
        m_active = account;
    }

    void loadKey()
    {
        MovementDocument document = documentFor(receipt(1));
        document.id = other;
        // The key is account, movement, document id and digest joined by colons, with ids
        // upper-cased and without braces.
        QCOMPARE(MovementDocumentViewerModel::loadKey(account, movement, document),
                 QStringLiteral("11111111-2222-3333-4444-555555555555:42:AAAAAAAA-2222-3333-4444-555555555555:")
                     + document.digest);
        // With no account or no document the key is empty.
        QVERIFY(MovementDocumentViewerModel::loadKey(std::nullopt, movement, document).isEmpty());
        QVERIFY(MovementDocumentViewerModel::loadKey(account, movement, std::nullopt).isEmpty());
    }

    void loadsPdfAndWrapsImages()
    {
        const QByteArray pdf = pdfWithPages(3);
        const auto documents = attach({{"faktura.pdf", pdf}, {"uctenka.png", encodedImage("PNG", 40, 30)}});
        auto model = viewer();
        // Right after refresh the state is loading and the payload empty; with no selection the
        // first document is chosen.
        QCOMPARE(model->state(), State::loading);
        QVERIFY(model->payload().isEmpty());
        QVERIFY(settle(*model));
        QCOMPARE(model->state(), State::loaded);
        QCOMPARE(model->selected()->id, documents[0].id);
        // A PDF's payload is its stored bytes unchanged.
        QCOMPARE(model->payload(), pdf);

        model->pick(documents[1].id);
        QVERIFY(settle(*model));
        // The 40×30 PNG comes back as a one-page PDF.
        QCOMPARE(pageCount(model->payload()), 1);
    }

    void undecodableImageStillLoads()
    {
        // Verified bytes that do not decode: the canvas gets nothing it can open.
        const QByteArray header = pngHeader(30, 20);
        attach({{"prazdny.png", header}});
        auto model = viewer();
        QVERIFY(settle(*model));
        QCOMPARE(model->state(), State::loaded);
        // The state is loaded even though QPdfDocument cannot open the payload.
        QCOMPARE(pageCount(model->payload()), -1);
    }

    void alteredFileIsMissing()
    {
        const auto documents = attach({{"a.png", receipt(1)}, {"b.png", receipt(2)}});
        // Overwrites the stored file of the first document, in the folder named by the upper-case
        // account id, with other content, so its bytes no longer match the record.
        putFile(root() + '/' + account.toString(QUuid::WithoutBraces).toUpper() + '/' + documents[0].fileName(),
                receipt(3));
        auto model = viewer();
        QVERIFY(settle(*model));
        QCOMPARE(model->state(), State::missing);
        QVERIFY(model->payload().isEmpty());
        // The other document still loads after the missing one.
        model->pick(documents[1].id);
        QVERIFY(settle(*model));
        QCOMPARE(model->state(), State::loaded);
    }

    void anotherPickDropsTheFirstRead()
    {
        const auto documents = attach({{"a.pdf", pdfWithPages(1)}, {"b.pdf", pdfWithPages(2)}});
        auto model = viewer();
        // Counts picked signals; the initial selection from refresh emits none, as the final count
        // of 1 shows.
        QSignalSpy picked(model.get(), &MovementDocumentViewerModel::picked);
        // Picked before the first read can come back.
        model->pick(documents[1].id);
        QVERIFY(settle(*model));
        QCOMPARE(pageCount(model->payload()), 2);
        // Leaves time for the first read to arrive late; the payload must stay the two-page PDF.
        QTest::qWait(50);
        QCOMPARE(pageCount(model->payload()), 2);
        QCOMPARE(picked.count(), 1);
    }

    void accountSwitchMidReadDropsTheResult_data()
    {
        QTest::addColumn<bool>("registry");
        QTest::newRow("notes switch") << false;
        QTest::newRow("registry switch") << true;
    }

    void accountSwitchMidReadDropsTheResult()
    {
        QFETCH(bool, registry);
        attach({{"a.pdf", pdfWithPages(1)}});
        auto model = viewer();
        // The registry case changes only the callback's account and refreshes; the other case
        // switches the notes model.
        if (registry) {
            m_active = other;
            model->refresh();
        } else {
            m_notes->activate(other);
        }
        QTest::qWait(100);
        // After the switch the viewer shows nothing for the old account, even though the read
        // began before it.
        QCOMPARE(model->state(), State::noDocument);
        QVERIFY(model->documents().isEmpty());
        QVERIFY(model->payload().isEmpty());
    }

    void selectionOfAGoneDocument()
    {
        const auto documents = attach({{"a.png", receipt(1)}, {"b.png", receipt(2)}});
        const QUuid gone = QUuid::createUuid();
        auto model = viewer(gone);
        // An unknown selected id falls back to the first document for display.
        QCOMPARE(model->selected()->id, documents[0].id);
        // The parent's value stays until the user picks.
        QCOMPARE(model->selectedDocumentID(), gone);
        QVERIFY(settle(*model));
    }

    void removedDocumentChangesTheKey()
    {
        const auto documents = attach({{"a.png", receipt(1)}, {"b.png", receipt(2)}});
        auto model = viewer(documents[1].id);
        QVERIFY(settle(*model));
        // The key is captured after the selected document has loaded.
        const QString before = model->key();
        QVERIFY(m_notes->remove(documents[1].id, movement, account));
        // Removal updates the viewer without a refresh call: the key changes and selection moves
        // to the remaining document.
        QVERIFY(model->key() != before);
        QCOMPARE(model->selected()->id, documents[0].id);
        QVERIFY(settle(*model));
        QCOMPARE(model->state(), State::loaded);
        QVERIFY(m_notes->remove(documents[0].id, movement, account));
        // With the last document removed the state is noDocument at once, without waiting.
        QCOMPARE(model->state(), State::noDocument);
    }
};

QTEST_MAIN(MovementDocumentViewerModelTest)
#include "tst_movement_document_viewer_model.moc"
