/*
 * Tests the card model that edits one movement's note text and tags and attaches, removes and
 * copies its documents, all through a shared MovementNotesModel on a temporary folder. Each test
 * starts with a fresh folder and a notes model activated for one account. card() builds a card for
 * the test movement, scoped to that account and to a callback that reports m_inHistory. Pure
 * MovementNoteEdit helpers are checked by tables. The remaining tests watch signals with
 * QSignalSpy, wait on the card's reading state for imports that finish later, and compare the
 * card's notice with the fixed notices or the notes model's error message.
 */
#include "core/notes/movement_note_edit.h"
#include "core/notes/movement_notes_card_model.h"
#include "core/notes/movement_notes_model.h"
#include "notes_test_data.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvik;
using namespace zorvik::notestest;

namespace {

const QUuid cardModelAccount = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
// A second account, activated to make the card's own account inactive.
const QUuid cardModelOther = QUuid::fromString(QStringLiteral("AAAAAAAA-2222-3333-4444-555555555555"));
const QString cardModelMovement = QStringLiteral("42");

// Turns a spy's history into the list of each call's first argument read as a bool, so a whole
// sequence of reports is compared at once.
QList<bool> flags(const QSignalSpy &spy)
{
    QList<bool> values;
    for (const QList<QVariant> &call : spy)
        values.append(call.at(0).toBool());
    return values;
}

} // namespace

class MovementNotesCardModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Cards receive this model's raw pointer. They are local to each test, so they end before init
    // replaces the model.
    std::unique_ptr<MovementNotesModel> m_notes;
    // The answer of the in-history callback for every card that card() builds; a test sets it
    // false to make the movement leave the history.
    bool m_inHistory = true;

    QString root() const { return m_dir->path() + "/ZorvikMovementNotes"; }
    std::unique_ptr<MovementNotesCardModel> card(std::optional<QUuid> scope = cardModelAccount)
    {
        // The lambda reads m_inHistory each time it is called, so changing it after construction
        // still affects the card.
        return std::make_unique<MovementNotesCardModel>(m_notes.get(), cardModelMovement, scope, [this] { return m_inHistory; });
    }
    QUrl chosen(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir->path() + "/chosen/" + name;
        putFile(path, bytes);
        return QUrl::fromLocalFile(path);
    }
    void storeNote(const QString &text, const QStringList &tags)
    {
        QVERIFY(m_notes->save(text, tags, cardModelMovement, cardModelAccount));
    }
    // Attaches through the notes model directly, with a check that always allows and a blocking
    // wait on the coroutine, to set up documents without a card.
    bool attach(const QByteArray &bytes, const QString &name = QStringLiteral("uctenka.png"))
    {
        return QCoro::waitFor(m_notes->importFiles({chosen(name, bytes)}, cardModelMovement, cardModelAccount, [] { return true; }));
    }
    // Waits up to ten seconds for reading to end and returns false on timeout.
    static bool waitForImport(MovementNotesCardModel &model)
    {
        return QTest::qWaitFor([&] { return !model.isReading(); }, 10000);
    }

private Q_SLOTS:
    // A new folder and model for every test, so nothing stored by one test reaches the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_notes = std::make_unique<MovementNotesModel>(MovementNotesStore(root()));
        m_notes->activate(cardModelAccount);
        m_inHistory = true;
    }

    // Pieces are split on commas only, then trimmed of spaces, tabs and line breaks. Empty pieces
    // are dropped, while order, case, repeats and inner spaces are kept.
    void tagParsing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("blanks and empty pieces") << " práce ,, účetní , " << QStringList{"práce", "účetní"};
        QTest::newRow("only commas and blanks") << " , ,,\t, " << QStringList{};
        QTest::newRow("semicolon is part of a tag") << "a;b, c" << QStringList{"a;b", "c"};
        QTest::newRow("order, case and repeats kept") << "Práce, prace, b, b" << QStringList{"Práce", "prace", "b", "b"};
        QTest::newRow("line breaks trimmed") << "\n cesty \n" << QStringList{"cesty"};
        QTest::newRow("inner spaces kept") << "dlouhý  štítek" << QStringList{"dlouhý  štítek"};
    }

    void tagParsing()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, tags);
        QCOMPARE(MovementNoteEdit::parseTags(line), tags);
    }

    // The comparison is exact on the raw line. "a, b" matches stored a and b, while "a,b" or "a,"
    // does not. Text differing only by case or a trailing space is dirty.
    void dirtyTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<QStringList>("storedTags");
        QTest::addColumn<bool>("dirty");
        QTest::newRow("same") << "Oběd" << "a, b" << "Oběd" << QStringList{"a", "b"} << false;
        QTest::newRow("tags without the space") << "Oběd" << "a,b" << "Oběd" << QStringList{"a", "b"} << true;
        QTest::newRow("trailing space in text") << "Oběd " << "" << "Oběd" << QStringList{} << true;
        QTest::newRow("other case") << "oběd" << "" << "Oběd" << QStringList{} << true;
        QTest::newRow("trailing comma") << "" << "a," << "" << QStringList{"a"} << true;
        QTest::newRow("nothing against no note") << "" << "" << "" << QStringList{} << false;
    }

    void dirtyTest()
    {
        QFETCH(QString, text);
        QFETCH(QString, tags);
        QFETCH(QString, storedText);
        QFETCH(QStringList, storedTags);
        QFETCH(bool, dirty);
        MovementNote stored;
        stored.text = storedText;
        stored.tags = storedTags;
        QCOMPARE(MovementNoteEdit::isDirty(text, tags, stored), dirty);
    }

    void dirtyIsReportedOnChangesOnly()
    {
        storeNote(QStringLiteral("Oběd"), {QStringLiteral("a"), QStringLiteral("b")});
        auto model = card();
        QSignalSpy dirty(model.get(), &MovementNotesCardModel::dirtyChanged);
        model->load();
        QCOMPARE(model->tags(), QStringLiteral("a, b"));
        // Stored content loaded into the empty fields: the one report right after appearing.
        QCOMPARE(flags(dirty), QList<bool>{false});
        // Only changes of state are reported. "a,b" turns dirty on, the next two edits keep it
        // dirty without a signal, and restoring the text turns it off, giving false, true, false.
        model->setTags(QStringLiteral("a,b"));
        model->setText(QStringLiteral("Oběd s klientem"));
        model->setTags(QStringLiteral("a, b"));
        model->setText(QStringLiteral("Oběd"));
        QCOMPARE(flags(dirty), (QList<bool>{false, true, false}));

        // A movement without a note reports nothing on appearing.
        auto empty = std::make_unique<MovementNotesCardModel>(m_notes.get(), QStringLiteral("7"), cardModelAccount,
                                                              [] { return true; });
        // A movement with no stored note: loading leaves the fields empty and reports nothing.
        QSignalSpy quiet(empty.get(), &MovementNotesCardModel::dirtyChanged);
        empty->load();
        QCOMPARE(quiet.count(), 0);
    }

    void saveOutcomes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("tagsAfter");
        QTest::addColumn<bool>("dirtyAfter");
        // Saving replaces the tag line with its cleaned form, so the card ends clean.
        QTest::newRow("cleaned tag line") << "Oběd" << " práce ,, účetní , " << true << "práce, účetní" << false;
        // Tags equal after case folding are refused. Nothing is saved, the line stays as typed,
        // the card stays dirty, and the notice is the model's error.
        QTest::newRow("tags equal after folding") << "Oběd" << "Práce, prace" << false << "Práce, prace" << true;
        // Empty text with a tag line of blanks and commas removes the stored note.
        QTest::newRow("empty removes the note") << "" << " , " << true << "" << false;
    }

    void saveOutcomes()
    {
        QFETCH(QString, text);
        QFETCH(QString, tags);
        QFETCH(bool, saved);
        QFETCH(QString, tagsAfter);
        QFETCH(bool, dirtyAfter);
        // Every row edits an existing note, so the empty row truly removes a record.
        storeNote(QStringLiteral("Před"), {});
        auto model = card();
        model->load();
        model->setText(text);
        model->setTags(tags);
        model->save();
        QCOMPARE(model->tags(), tagsAfter);
        QCOMPARE(model->text(), text);
        QCOMPARE(model->isDirty(), dirtyAfter);
        // Success shows savedNotice and failure shows the notes model's error, so some notice is
        // present in every row.
        QCOMPARE(model->notice(), saved ? std::optional(MovementNotesCardModel::savedNotice) : m_notes->errorMessage());
        QVERIFY(model->notice().has_value());
        if (text.isEmpty() && saved)
            QVERIFY(!m_notes->records().contains(cardModelMovement));
    }

    // Without an account scope, saving, importing and dropping all do nothing: no record, no
    // reading, no notice.
    void noScopeDoesNothing()
    {
        auto model = card(std::nullopt);
        model->setText(QStringLiteral("Oběd"));
        model->save();
        model->importFiles({chosen("a.png", receipt(1))});
        QVERIFY(!model->isAvailable());
        QVERIFY(!model->isReading());
        QVERIFY(!model->notice());
        QVERIFY(!model->drop({chosen("a.png", receipt(1))}));
        QVERIFY(m_notes->records().isEmpty());
    }

    void importReportsBusyAndOutcome()
    {
        auto model = card();
        QSignalSpy busy(model.get(), &MovementNotesCardModel::readingChanged);
        model->setText(QStringLiteral("rozepsáno"));
        // Three files, including a two-page PDF, start one read, and the card blocks other actions
        // until it ends.
        model->importFiles({chosen("a.png", receipt(1)), chosen("b.pdf", pdfWithPages(2)), chosen("c.png", receipt(2))});
        QVERIFY(model->isReading());
        QVERIFY(!model->canAct());
        // A chooser result that arrives meanwhile is dropped.
        model->importFiles({chosen("d.png", receipt(3))});
        QVERIFY(waitForImport(*model));
        // Busy is reported once on and once off, so the second chooser result started no read of
        // its own.
        QCOMPARE(flags(busy), (QList<bool>{true, false}));
        QCOMPARE(model->notice(), MovementNotesCardModel::attachedNotice);
        // Only the three first files were attached; the dropped d.png is not among them.
        QCOMPARE(m_notes->records().value(cardModelMovement).documents.size(), 3);
        // The import leaves unsaved text in the editor untouched.
        QCOMPARE(model->text(), QStringLiteral("rozepsáno"));
    }

    void importOfAMovementThatLeftTheHistory()
    {
        auto model = card();
        // The movement leaves the history before the import, which then ends with the unavailable
        // message and stores nothing.
        m_inHistory = false;
        model->importFiles({chosen("a.png", receipt(1))});
        QVERIFY(waitForImport(*model));
        QCOMPARE(model->notice(), m_notes->errorMessage());
        QCOMPARE(model->notice(), MovementNotesModel::message(MovementNotesError::Kind::unavailable));
        QVERIFY(m_notes->records().isEmpty());
    }

    void dropsRefused_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::addColumn<bool>("otherAccountActive");
        QTest::addColumn<bool>("taken");
        QTest::newRow("idle") << false << false << true;
        QTest::newRow("while reading") << true << false << false;
        QTest::newRow("notes of another account") << false << true << false;
    }

    void dropsRefused()
    {
        QFETCH(bool, reading);
        QFETCH(bool, otherAccountActive);
        QFETCH(bool, taken);
        auto model = card();
        if (reading) {
            model->importFiles({chosen("a.png", receipt(1))});
            // On a busy machine the worker can finish the read before the drop is tried.
            if (!model->isReading())
                QSKIP("The first read finished before the drop.");
        }
        if (otherAccountActive)
            m_notes->activate(cardModelOther);
        // The return value tells whether the drop was taken. A drop is refused while a read runs
        // or while another account's notes are active.
        QCOMPARE(model->drop({chosen("b.png", receipt(2))}), taken);
        // Waits for any read begun in this row before reading the records.
        QVERIFY(waitForImport(*model));
        // Switches back to the card's account so its records can be read for the name check.
        m_notes->activate(cardModelAccount);
        QStringList names;
        for (const MovementDocument &d : m_notes->records().value(cardModelMovement).documents)
            names.append(d.name);
        QCOMPARE(names.contains(QStringLiteral("b.png")), taken);
    }

    void cardGoneMidImport()
    {
        auto model = card();
        model->importFiles({chosen("a.png", receipt(1))});
        model.reset();
        // The import still lands in the notes.
        QVERIFY(QTest::qWaitFor([&] { return m_notes->records().value(cardModelMovement).documents.size() == 1; }, 10000));
    }

    void removalOutcomes()
    {
        QVERIFY(attach(receipt(1)));
        QVERIFY(attach(receipt(2), QStringLiteral("druha.png")));
        auto model = card();
        // Sets the chooser-failure notice, which the removal below must not replace.
        model->chooserFailed();
        const auto documents = m_notes->records().value(cardModelMovement).documents;
        model->remove(documents[0].id);
        // A removal needs no line: the row goes; the earlier line stays.
        QCOMPARE(m_notes->records().value(cardModelMovement).documents.size(), 1);
        QCOMPARE(model->notice(), MovementNotesCardModel::chooserFailedNotice);

        // A notes file that cannot be read any more: the removal fails while the notes
        // still count as available, so only the result line can tell.
        putFile(root() + '/' + cardModelAccount.toString(QUuid::WithoutBraces).toUpper() + "/notes.json", "{ nejde");
        // The notes file was overwritten with text that is not valid JSON, so this removal fails.
        model->remove(documents[1].id);
        QVERIFY(m_notes->isAvailable());
        QVERIFY(m_notes->errorMessage().has_value());
        QCOMPARE(model->notice(), m_notes->errorMessage());
        // The failed removal leaves the one remaining document in place.
        QCOMPARE(m_notes->records().value(cardModelMovement).documents.size(), 1);
    }

    void copyOutcomes()
    {
        const QByteArray bytes = pdfWithPages(1);
        QVERIFY(attach(bytes, QStringLiteral("faktura.pdf")));
        auto model = card();
        const MovementDocument document = m_notes->records().value(cardModelMovement).documents.first();
        // Copying returns the stored bytes and sets no notice until the write outcome is reported.
        QCOMPARE(model->copyBytes(document), bytes);
        QVERIFY(!model->notice());
        // copyWritten turns the result of writing the copy into the saved or failed notice.
        model->copyWritten(true);
        QCOMPARE(model->notice(), MovementNotesCardModel::copySavedNotice);
        model->copyWritten(false);
        QCOMPARE(model->notice(), MovementNotesCardModel::copyFailedNotice);
        // The recorded format maps to the MIME type offered for the copy.
        QCOMPARE(MovementNotesCardModel::contentType(document.format), QStringLiteral("application/pdf"));

        putFile(root() + '/' + cardModelAccount.toString(QUuid::WithoutBraces).toUpper() + '/' + document.fileName(),
                pdfWithPages(2));
        // The stored file now holds other PDF bytes, so copyBytes returns nothing and the card
        // says the content is missing; the bytes are checked against the record before copying.
        QVERIFY(!model->copyBytes(document));
        QCOMPARE(model->notice(), MovementNotesCardModel::copyMissingNotice);
    }

    void availabilityFollowsTheNotes()
    {
        // Availability follows the notes model's active account. Another account or none makes the
        // card unavailable and unable to act, and reactivating restores it.
        auto model = card();
        QVERIFY(model->isAvailable());
        m_notes->activate(cardModelOther);
        QVERIFY(!model->isAvailable());
        QVERIFY(!model->canAct());
        m_notes->activate(cardModelAccount);
        QVERIFY(model->isAvailable());
        m_notes->activate(std::nullopt);
        QVERIFY(!model->isAvailable());
    }
};

QTEST_MAIN(MovementNotesCardModelTest)
#include "tst_movement_notes_card_model.moc"
