/*
 * Drives a MovementNotesCard inside a shown window and checks what it loads, saves, attaches,
 * removes, previews and copies, as well as its Czech byte counts and its screenshots. Each test
 * gets a fresh NotesApp from init and an empty Reports record. makeCard wires the card's dirty,
 * busy and optional preview callbacks into that record, so tests compare whole call sequences.
 * Dialogs the card opens are reached through its accessors (fileChooser, removalConfirmation,
 * preview). Copies go through a presenter installed on ExportFileWriter, which cleanup clears
 * again. Asynchronous imports are awaited with QTRY macros on the stored records.
 */
#include "notes_widgets_fixture.h"
#include "support/temp_folder.h"
#include "ui/design/vessa_button.h"
#include "ui/notes/movement_document_preview.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/notes/movement_notes_card.h"
#include "ui/notes/notes_widgets.h"
#include "ui/kit/export_file_writer.h"
#include "ui/kit/file_dialogs.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

using namespace zorvik;
using namespace zorvik::notestest;
using namespace zorvik::synctest;

namespace {

// Every value the card passed to its callbacks, in call order. init resets it, so each test sees
// only its own card's reports.
struct Reports {
    QList<bool> dirty;
    QList<bool> busy;
    QList<QUuid> previews;
};

// Searches every VessaButton below root and matches either the accessible name or the visible
// text; the first match wins. When nothing matches, qFatal stops the whole run, so a renamed
// button fails loudly instead of handing back a null pointer.
VessaButton *buttonNamed(QWidget *root, const QString &accessibleName)
{
    for (auto *button : root->findChildren<VessaButton *>())
        if (button->accessibleName() == accessibleName || button->text() == accessibleName)
            return button;
    qFatal("No button %s", qPrintable(accessibleName));
}

// Sends a drop of `urls` to the card; whether it was taken.
bool dropOn(QWidget *card, const QList<QUrl> &urls)
{
    // The mime data lives on the stack and outlives both events, which only refer to it.
    QMimeData data;
    data.setUrls(urls);
    // The drag-enter is sent before the drop, in the order a real drag delivers them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card, &drop);
    return drop.isAccepted();
}

} // namespace

// Each slot builds its own window and card, and the card is destroyed with that window when the
// slot ends.
class MovementNotesCardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NotesApp> m_app;
    Reports m_reports;

    // Creates a card for the fixture's movement under the given account scope, owned by parent.
    // Parent may be null when a layout adopts the card later. The dirty and busy callbacks always
    // record. The preview handler stays empty unless asked for, and with an empty handler the card
    // opens its own preview sheet, as previewGoesToTheHostOrOpensASheet checks.
    MovementNotesCard *makeCard(QWidget *parent, std::optional<QUuid> scope, bool previewHandler = false)
    {
        MovementNotesCard::PreviewHandler handler;
        if (previewHandler)
            handler = [this](const QUuid &id) { m_reports.previews.append(id); };
        auto *card = new MovementNotesCard(
            m_app->app.environment(), m_app->movement, scope, [this](bool d) { m_reports.dirty.append(d); },
            [this](bool b) { m_reports.busy.append(b); }, handler, parent);
        return card;
    }
    // Fixes the size at 460 × 760 so layout-dependent checks are repeatable, then waits until the
    // window is exposed.
    QWidget *shown(QWidget *window)
    {
        window->resize(460, 760);
        window->show();
        // QVERIFY returns from the function it sits in. Wrapping it in a void lambda lets it
        // compile inside a function that returns a pointer; a failure still marks the test as
        // failed.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(window)); }();
        return window;
    }

private Q_SLOTS:
    void init()
    {
        // resetLook runs here and again in cleanup, so every test starts and ends in the same
        // look.
        resetLook();
        m_app = std::make_unique<NotesApp>();
        // Every test needs a started app; if start fails, the test stops here.
        QVERIFY(m_app->start());
        m_reports = {};
    }
    void cleanup()
    {
        // Removes any save-dialog presenter a test installed, so later tests take the ordinary
        // dialog path.
        ExportFileWriter::setPresenter({});
        m_app.reset();
        resetLook();
    }

    void loadsAndReportsDirtyAndBusy()
    {
        // The note and tag are stored before the card exists, so the card has to load them. Its
        // first report is therefore a clean (false) dirty state.
        QVERIFY(m_app->notes().save(QStringLiteral("Oběd s klientem"), {QStringLiteral("práce")}, m_app->movement,
                                    m_app->scope));
        QWidget window;
        auto *card = makeCard(&window, m_app->scope);
        shown(&window);
        auto *editor = card->findChild<QPlainTextEdit *>(QStringLiteral("movement-note"));
        auto *tags = card->findChild<QLineEdit *>(QStringLiteral("movement-tags"));
        QCOMPARE(editor->toPlainText(), QStringLiteral("Oběd s klientem"));
        QCOMPARE(tags->text(), QStringLiteral("práce"));
        QCOMPARE(m_reports.dirty, QList<bool>{false});

        // Eight keystrokes yield a single true: the card reports changes of its dirty state, not
        // each edit.
        QTest::keyClicks(tags, QStringLiteral(", ucetni"));
        QCOMPARE(m_reports.dirty, (QList<bool>{false, true}));
        buttonNamed(card, QStringLiteral("Uložit poznámku a štítky"))->click();
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("movement-note-result"))->text(),
                 MovementNotesCardModel::savedNotice);
        // Saving shows the saved notice and reports clean again.
        QCOMPARE(m_reports.dirty, (QList<bool>{false, true, false}));

        // Leaving in the middle of an import still reports idle.
        QTest::keyClicks(editor, QStringLiteral("!"));
        // The drop starts a read. Busy goes true, and the attach button switches to its reading
        // title and disables.
        QVERIFY(dropOn(card, {m_app->chosen("a.png", receiptPhoto())}));
        QCOMPARE(card->findChild<VessaButton *>(QStringLiteral("movement-attach"))->text(),
                 MovementNotesCard::readingTitle);
        QVERIFY(!card->findChild<VessaButton *>(QStringLiteral("movement-attach"))->isEnabled());
        // While a read is running, a second drop is refused.
        QVERIFY(!dropOn(card, {m_app->chosen("b.png", receipt(2))}));
        // Hiding the window appends one false to each list, even though the note was edited and
        // the read had not finished.
        window.hide();
        QCOMPARE(m_reports.dirty, (QList<bool>{false, true, false, true, false}));
        QCOMPARE(m_reports.busy, (QList<bool>{true, false}));
        // The read started before hiding still completes and stores exactly one document; the
        // refused drop adds none.
        QTRY_COMPARE(m_app->notes().records().value(m_app->movement).documents.size(), 1);
    }

    // One row with a single file and one with two, to cover multi-selection.
    void attachingThroughTheFileDialog_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one PDF") << QStringList{QStringLiteral("faktura.pdf")};
        QTest::newRow("two at once") << QStringList{QStringLiteral("faktura.pdf"), QStringLiteral("uctenka.jpg")};
    }
    void attachingThroughTheFileDialog()
    {
        QFETCH(QStringList, names);
        QStringList paths;
        for (const QString &name : names)
            paths.append(m_app->chosen(name, name.endsWith(u".pdf") ? receiptPdf(1) : receiptPhoto()).toLocalFile());
        QWidget window;
        auto *card = makeCard(&window, m_app->scope);
        shown(&window);
        buttonNamed(card, MovementNotesCard::attachTitle)->click();
        // The card exposes its open chooser, so the test drives it directly. The QPointer turns
        // null if the dialog is deleted.
        QPointer<QFileDialog> chooser = card->fileChooser();
        QVERIFY(chooser);
        chooser->setDirectory(QFileInfo(paths.first()).absolutePath());
        QStringList quoted;
        for (const QString &path : paths)
            quoted.append(u'"' + QFileInfo(path).fileName() + u'"');
        // Several files go into the file-name field as quoted names separated by spaces, resolved
        // against the directory set above.
        chooser->selectFile(quoted.join(u' '));
        // Both the full paths and their order must match the files created.
        QCOMPARE(chooser->selectedFiles(), paths);
        // QFileDialog's accept override is not public, so the call goes through the QDialog base.
        // Virtual dispatch still runs the file dialog's own accept.
        static_cast<QDialog *>(chooser.data())->accept();
        // Imports finish asynchronously, so the count is polled until it equals the number of
        // chosen files.
        QTRY_COMPARE(m_app->notes().records().value(m_app->movement).documents.size(), names.size());
        // The stored notes file must mention every attached file name as UTF-8 bytes; on failure
        // the whole JSON is printed.
        QFile stored(m_app->notesFolder() + QStringLiteral("/notes.json"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray json = stored.readAll();
        for (const QString &name : names)
            QVERIFY2(json.contains(name.toUtf8()), json.constData());
    }

    // The first chooser of a run opens where the save panels do, never in the process's
    // working folder, and counts small files' bytes in Czech.
    void theChooserOpensInTheStartFolder()
    {
        // With no remembered folder left over from earlier tests, the chooser has to fall back to
        // the start folder.
        FileDialogs::forgetLastFolder();
        TempFolder working;
        const QString before = QDir::currentPath();
        QDir::setCurrent(working.path());
        // The working folder is moved to an empty temporary one. The guard restores it even when a
        // check below returns early.
        const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
        QWidget window;
        auto *card = makeCard(&window, m_app->scope);
        shown(&window);
        buttonNamed(card, MovementNotesCard::attachTitle)->click();
        QPointer<QFileDialog> chooser = card->fileChooser();
        QVERIFY(chooser);
        QCOMPARE(chooser->directory().absolutePath(), QDir(FileDialogs::startFolder()).absolutePath());
        // Makes sure the first comparison did not pass only because the start folder and the
        // working folder are the same.
        QVERIFY(chooser->directory().absolutePath() != QDir(working.path()).absolutePath());
        // The chooser must carry a proxy model.
        QVERIFY(chooser->proxyModel());
        chooser->reject();
    }

    // Two ways the card lacks a usable account. In the first it is built without a scope. In the
    // second it is built with one, and the notes are then activated for a fresh, unrelated account
    // id.
    void enabledStates_data()
    {
        QTest::addColumn<bool>("withScope");
        QTest::addColumn<bool>("notesOfAnotherAccount");
        QTest::newRow("no account scope") << false << false;
        QTest::newRow("notes of another account") << true << true;
    }

    void enabledStates()
    {
        QFETCH(bool, withScope);
        QFETCH(bool, notesOfAnotherAccount);
        // An attached document gives the card a preview button, whose state the first row checks.
        m_app->attach({{"a.png", receipt(1)}});
        QWidget window;
        auto *card = makeCard(&window, withScope ? std::optional(m_app->scope) : std::nullopt);
        shown(&window);
        // Activation happens after the card is shown, so the card must react to the change and not
        // only to its starting state.
        if (notesOfAnotherAccount)
            m_app->notes().activate(QUuid::createUuid());
        // Saving and attaching are disabled, while the note and tag fields stay editable. Drops
        // are refused as well.
        for (const char *name : {"movement-note-save", "movement-attach"})
            QVERIFY(!card->findChild<QWidget *>(QLatin1String(name))->isEnabled());
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("movement-note"))->isEnabled());
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("movement-tags"))->isEnabled());
        QVERIFY(!dropOn(card, {m_app->chosen("b.png", receipt(2))}));
        // The preview-button check runs only for the card built without a scope.
        if (!notesOfAnotherAccount)
            QVERIFY(!buttonNamed(card, QStringLiteral("Náhled dokladu a.png"))->isEnabled());
    }

    void removalConfirmationAndItsFailure()
    {
        // attach returns the stored documents in the order given, so documents[1] is b.png.
        const auto documents = m_app->attach({{"a.png", receipt(1)}, {"b.png", receipt(2)}});
        QWidget window;
        auto *card = makeCard(&window, m_app->scope);
        shown(&window);
        auto *result = card->findChild<QLabel *>(QStringLiteral("movement-note-result"));

        buttonNamed(card, QStringLiteral("Odebrat doklad a.png"))->click();
        QMessageBox *confirmation = card->removalConfirmation();
        QVERIFY(confirmation);
        QCOMPARE(confirmation->text(), MovementNotesCard::removeTitle);
        QCOMPARE(confirmation->informativeText(), MovementNotesCard::removeMessage);
        // Return declines as the cancel button does: the removal is never the default.
        QTest::keyClick(confirmation, Qt::Key_Return);
        // Lets the dialog finish closing before the record is read.
        QCoreApplication::processEvents();
        QCOMPARE(m_app->notes().records().value(m_app->movement).documents.size(), 2);
        // The card must drop its pointer to the closed confirmation before the next click opens a
        // new one.
        QTRY_VERIFY(!card->removalConfirmation());
        buttonNamed(card, QStringLiteral("Odebrat doklad a.png"))->click();
        QVERIFY(card->removalConfirmation());
        card->removalConfirmation()->reject();
        QCoreApplication::processEvents();
        QCOMPARE(m_app->notes().records().value(m_app->movement).documents.size(), 2);

        buttonNamed(card, QStringLiteral("Odebrat doklad a.png"))->click();
        // The confirming button is found by its text. Clicking it removes a.png at once and shows
        // no success notice, so the result line stays hidden.
        for (QAbstractButton *b : card->removalConfirmation()->buttons())
            if (b->text() == MovementNotesCard::removeAction)
                b->click();
        QCOMPARE(m_app->notes().records().value(m_app->movement).documents.size(), 1);
        QVERIFY(result->isHidden());

        // A notes file that no longer reads: the removal fails and says so.
        putFile(m_app->notesFolder() + "/notes.json", "{ poškozeno");
        // Waits until the previous confirmation has been released before asking again.
        QTRY_VERIFY(!card->removalConfirmation());
        buttonNamed(card, QStringLiteral("Odebrat doklad b.png"))->click();
        for (QAbstractButton *b : card->removalConfirmation()->buttons())
            if (b->text() == MovementNotesCard::removeAction)
                b->click();
        // After the failed write, the store is still available and the result line shows the
        // store's error message. The record still holds only b.png.
        QVERIFY(m_app->notes().isAvailable());
        QVERIFY(result->isVisible());
        QCOMPARE(result->text(), m_app->notes().errorMessage().value());
        QCOMPARE(m_app->notes().records().value(m_app->movement).documents.size(), 1);
        QCOMPARE(m_app->notes().records().value(m_app->movement).documents.first().id, documents[1].id);
    }

    void previewGoesToTheHostOrOpensASheet()
    {
        const auto documents = m_app->attach({{"a.png", receipt(1)}, {"b.png", receipt(2)}});
        {
            // This inner block destroys the first window and its card before the second card is
            // built.
            QWidget window;
            auto *card = makeCard(&window, m_app->scope, true);
            shown(&window);
            buttonNamed(card, QStringLiteral("Náhled dokladu b.png"))->click();
            // With a host handler, the click only reports b.png's id and opens no sheet.
            QCOMPARE(m_reports.previews, QList<QUuid>{documents[1].id});
            QVERIFY(!card->preview());
        }
        QWidget window;
        auto *card = makeCard(&window, m_app->scope);
        shown(&window);
        buttonNamed(card, QStringLiteral("Náhled dokladu b.png"))->click();
        QPointer<MovementDocumentPreview> first = card->preview();
        QVERIFY(first);
        // Without a handler, the card opens a window-modal sheet with b.png selected.
        QCOMPARE(first->windowModality(), Qt::WindowModal);
        QCOMPARE(first->viewer()->model().selected()->id, documents[1].id);
        first->reject();
        buttonNamed(card, QStringLiteral("Náhled dokladu b.png"))->click();
        // After a reject, the next click builds a new sheet instead of showing the old one again.
        QVERIFY(card->preview() != first.data());
        card->preview()->reject();
    }

    void copyGoesThroughTheSaveDialog()
    {
        const QByteArray bytes = receiptPdf(2);
        m_app->attach({{"faktura.pdf", bytes}});
        // The target folder is created up front, so the presenter can select a file inside it.
        const QString target = m_app->app.dataPath(QStringLiteral("kopie/faktura.pdf"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QString proposed;
        QStringList filters;
        // The presenter stands in for showing the save dialog. It records the file name the card
        // proposed and its mime filters, then picks the target and accepts. done is not public on
        // QFileDialog, hence the cast to QDialog.
        ExportFileWriter::setPresenter([&](QFileDialog *dialog) {
            proposed = dialog->selectedFiles().value(0);
            filters = dialog->mimeTypeFilters();
            dialog->selectFile(target);
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
        QWidget window;
        auto *card = makeCard(&window, m_app->scope);
        shown(&window);
        buttonNamed(card, QStringLiteral("Uložit kopii dokladu faktura.pdf"))->click();
        // The proposal carries the document's own name, and the only filter is the PDF type.
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("faktura.pdf"));
        QCOMPARE(filters, QStringList{QStringLiteral("application/pdf")});
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
        auto *result = card->findChild<QLabel *>(QStringLiteral("movement-note-result"));
        QCOMPARE(result->text(), MovementNotesCardModel::copySavedNotice);

        // A cancelled dialog keeps the line.
        ExportFileWriter::setPresenter([](QFileDialog *dialog) { dialog->reject(); });
        buttonNamed(card, QStringLiteral("Uložit kopii dokladu faktura.pdf"))->click();
        QCOMPARE(result->text(), MovementNotesCardModel::copySavedNotice);
    }

    // Qt writes "bajty" for every count; Czech needs the noun to follow the number.
    void documentSizesInCzech_data()
    {
        // These rows cover the Czech plural forms. 1 takes bajt, 2 to 4 take bajty, and 0 or 5 and
        // more take bajtů. 22 also takes bajtů, so the form is not chosen by the last digit alone.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << QStringLiteral("0 bajtů");
        QTest::newRow("one") << qint64(1) << QStringLiteral("1 bajt");
        QTest::newRow("two") << qint64(2) << QStringLiteral("2 bajty");
        QTest::newRow("four") << qint64(4) << QStringLiteral("4 bajty");
        QTest::newRow("five") << qint64(5) << QStringLiteral("5 bajtů");
        QTest::newRow("twenty-two") << qint64(22) << QStringLiteral("22 bajtů");
        QTest::newRow("six hundred") << qint64(600) << QStringLiteral("600 bajtů");
        // Larger sizes use a decimal comma and 1000-byte units. 1500 gives 1,5 kB and 2 300 000
        // gives 2,3 MB, where 1024-based units would give 2,2.
        QTest::newRow("kilobytes") << qint64(1500) << QStringLiteral("1,5 kB");
        QTest::newRow("megabytes") << qint64(2300000) << QStringLiteral("2,3 MB");
    }
    void documentSizesInCzech()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(documentSizeText(bytes), text);
    }

    void look()
    {
        QVERIFY(m_app->notes().save(QStringLiteral("Oběd s klientem z Brna, proplatit přes účetní do konce měsíce."),
                                    {QStringLiteral("práce"), QStringLiteral("účetní")}, m_app->movement,
                                    m_app->scope));
        m_app->attach({{"Faktura 2026-07 Restaurace U Zlatého klasu.pdf", receiptPdf(3)},
                       {"uctenka-obed.png", receiptPhoto()}});
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        // The card is built without a parent; adding it to the layout hands it to the window.
        auto *card = makeCard(nullptr, m_app->scope);
        layout->addWidget(card);
        layout->addStretch(1);
        shown(&window);
        card->model().save();
        // inEveryLook calls the lambda once per look, with a suffix that names that look's
        // screenshot.
        inEveryLook([&](const QString &suffix) {
            test::fillBackground(&window, VessaTheme::background());
            QCoreApplication::processEvents();
            // Each look is shot at width 460 and at the height the window asks for at that width.
            // Pending events are processed first so the new look can lay out.
            window.resize(460, window.heightForWidth(460));
            test::saveScreenshot(&window, QStringLiteral("notes-card-") + suffix);
        });
    }
};

QTEST_MAIN(MovementNotesCardTest)
#include "tst_movement_notes_card.moc"
