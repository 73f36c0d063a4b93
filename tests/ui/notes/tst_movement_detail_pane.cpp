/*
 * Exercises the movement detail pane, the sheet and inspector that wrap it, the split editor and
 * the counterparty profile sheet against a freshly synced fake account. init() forces derived
 * values to compute synchronously, resets the look and starts a new NotesApp for every test, and
 * cleanup() undoes those steps in reverse. Most tests build a pane from inputs(), whose callbacks
 * append strings to a Host's event list, so a test can compare exactly which reports and actions
 * fired and in what order. Guarded actions (navigation, close, section change) are checked while
 * busy, dirty and clean, and confirmation boxes are answered by button text through answer().
 */
#include "notes_widgets_fixture.h"
#include "support/ui/screenshot.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "core/kit/derived_value.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/account_workspace.h"
#include "ui/notes/counterparty_profile_sheet.h"
#include "ui/notes/movement_detail_pane.h"
#include "ui/notes/movement_detail_view.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/notes/movement_document_workspace.h"
#include "ui/notes/movement_inspector.h"
#include "ui/notes/movement_invoice_card.h"
#include "ui/notes/movement_document_preview.h"
#include "ui/notes/movement_notes_card.h"
#include "ui/notes/movement_split_editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zorvik;
using namespace zorvik::notestest;
using namespace zorvik::synctest;

namespace {

// The first expense movement of the history, which every category test can split.
std::optional<VurTransaction> expense(VurSyncService *sync)
{
    // Walks the synced history in its stored order and returns the first movement with a negative
    // amount; an empty history, or one with only incoming payments, gives nullopt.
    for (const VurTransaction &movement : sync->transactions())
        if (movement.amount.isNegative())
            return movement;
    return std::nullopt;
}

// Clicks the first button whose text equals title exactly. If none matches, QFAIL records the
// failure and returns from this helper.
void answer(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text() == title) {
            button->click();
            return;
        }
    QFAIL("No such answer");
}

} // namespace

// Holds one NotesApp per test function; init() replaces it and cleanup() destroys it before the
// look is reset.
class MovementDetailPaneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NotesApp> m_app;

    // Stands in for the pane's owner: the lambdas from inputs() write into it, so it must outlive
    // any pane built from those inputs.
    struct Host {
        // Reports in arrival order, such as "dirty 1" or "section documents", compared whole with
        // QCOMPARE.
        QStringList events;
        // Read by inputs() as the starting section and updated whenever the pane asks to change
        // section.
        MovementDetailSection section = MovementDetailSection::data;
    };

    // Copies the movement and the host's current section into the inputs and wires every callback
    // to the host by reference. Booleans format through arg as 0 or 1, so a clean report reads
    // "dirty 0"; a section change logs the section's raw value after updating host.section.
    MovementDetailPaneInputs inputs(Host &host, const VurTransaction &movement)
    {
        MovementDetailPaneInputs in;
        in.transaction = movement;
        in.section = host.section;
        in.onSectionChange = [&host](MovementDetailSection s) {
            host.section = s;
            host.events << QStringLiteral("section ") + rawValue(s);
        };
        in.close = [&host] { host.events << QStringLiteral("close"); };
        in.previous = [&host] { host.events << QStringLiteral("previous"); };
        in.next = [&host] { host.events << QStringLiteral("next"); };
        in.onDirtyChange = [&host](bool d) { host.events << QStringLiteral("dirty %1").arg(d); };
        in.onBusyChange = [&host](bool b) { host.events << QStringLiteral("busy %1").arg(b); };
        return in;
    }

private Q_SLOTS:
    // Runs before each test function; the synchronous switch is set before the app starts so
    // values derived during start are already computed.
    void init()
    {
        // Figures are there when the tests look.
        DerivedValueSignals::setSynchronousEverywhere(true);
        resetLook();
        m_app = std::make_unique<NotesApp>();
        // A failed start aborts init, and QTest then skips the test function instead of running it
        // on a broken app.
        QVERIFY(m_app->start());
    }
    // Releases the app first so its widgets and services are gone before the look and the
    // asynchronous mode return to their defaults.
    void cleanup()
    {
        m_app.reset();
        resetLook();
        DerivedValueSignals::setSynchronousEverywhere(false);
    }

    // Expects one clean and one idle report when the pane is shown, and the same pair again when
    // it is destroyed, so the list doubles from two to four entries.
    void paneReportsOnShowAndDisappearance()
    {
        Host host;
        const auto movement = expense(m_app->app.services().sync());
        QVERIFY(movement);
        // Allocated with new so the explicit delete below can observe the reports sent from the
        // destructor.
        auto *pane = new MovementDetailPane(m_app->app.environment(), inputs(host, *movement));
        pane->show();
        QCOMPARE(host.events, (QStringList{"dirty 0", "busy 0"}));
        QVERIFY(pane->previousButton()->isEnabled());
        delete pane;
        QCOMPARE(host.events, (QStringList{"dirty 0", "busy 0", "dirty 0", "busy 0"}));
    }

    // In the documents section the invoice card sits in the same parent as the notes card and
    // starts at or below its bottom edge.
    void documentsShowTheInvoiceCardBelowTheNotes()
    {
        Host host;
        host.section = MovementDetailSection::documents;
        auto movement = expense(m_app->app.services().sync());
        QVERIFY(movement);
        // Padded with spaces to check that the invoice draft trims them while keeping the leading
        // zeros.
        movement->variableSymbol = QStringLiteral(" 0012345678 ");
        MovementDetailPane pane(m_app->app.environment(), inputs(host, *movement));
        pane.resize(600, 1400);
        pane.show();
        auto *notes = pane.findChild<MovementNotesCard *>();
        auto *invoice = pane.findChild<MovementInvoiceCard *>();
        QVERIFY(notes && invoice);
        QCOMPARE(invoice->parentWidget(), notes->parentWidget());
        QVERIFY(invoice->geometry().top() >= notes->geometry().bottom());
        QCOMPARE(invoice->draft().variableSymbol, std::optional<QString>(QStringLiteral("0012345678")));
        QVERIFY(invoice->isVisible());
    }

    // Each row pairs a way to trigger an action with the event the host should see once it runs;
    // Escape ends as "close", and the section trigger clicks segment 2, expected to be the
    // documents section.
    void guardedActionsThroughThePane_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("event");
        QTest::newRow("previous") << "previous" << "previous";
        QTest::newRow("next") << "next" << "next";
        QTest::newRow("close button") << "close" << "close";
        QTest::newRow("escape") << "escape" << "close";
        QTest::newRow("section") << "section" << "section documents";
    }
    // Runs three phases on one pane opened in the categories section: busy drops the action, dirty
    // asks first, clean acts at once.
    void guardedActionsThroughThePane()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, event);
        Host host;
        host.section = MovementDetailSection::categories;
        const auto movement = expense(m_app->app.services().sync());
        QVERIFY(movement);
        MovementDetailPane pane(m_app->app.environment(), inputs(host, *movement));
        pane.resize(520, 700);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // Performs the row's trigger; any trigger not named falls through to the section picker.
        auto fire = [&] {
            if (trigger == QLatin1String("previous"))
                pane.previousButton()->click();
            else if (trigger == QLatin1String("next"))
                pane.nextButton()->click();
            else if (trigger == QLatin1String("close"))
                pane.closeButton()->click();
            else if (trigger == QLatin1String("escape"))
                QTest::keyClick(&pane, Qt::Key_Escape);
            else
                pane.sectionPicker()->segment(2)->click();
        };

        // Busy: dropped without a word.
        host.events.clear();
        // The only event left is the "busy 1" report from setBusy itself: both the trigger and the
        // extra Escape are swallowed and no box appears.
        pane.guard().setBusy(true);
        fire();
        QTest::keyClick(&pane, Qt::Key_Escape);
        QCOMPARE(host.events, (QStringList{"busy 1"}));
        QVERIFY(!pane.confirmation());
        // Clearing busy reports "busy 0", which is then wiped so the dirty phase starts from an
        // empty list.
        pane.guard().setBusy(false);
        host.events.clear();

        // Dirty: the split editor counts as unsaved at once, and the action waits.
        pane.openSplitEditor();
        // Opening the editor reports dirty immediately, before anything is typed.
        QVERIFY(pane.splitEditor());
        QCOMPARE(host.events, (QStringList{"dirty 1"}));
        fire();
        // The action is held back behind a confirmation carrying the discard message.
        QVERIFY(pane.confirmation());
        QCOMPARE(pane.confirmation()->text(), MovementDetailPane::discardMessage);
        // Keeping the edits adds no event and leaves the editor open.
        answer(pane.confirmation(), MovementDetailPane::keepEditingTitle);
        QCOMPARE(host.events, (QStringList{"dirty 1"}));
        QVERIFY(pane.splitEditor());

        // QTRY because the previous box may still be going away when the trigger fires again.
        fire();
        QTRY_VERIFY(pane.confirmation());
        // Discarding first closes the editor (the "dirty 0" report) and only then runs the held
        // action, so the order of the last two events matters.
        answer(pane.confirmation(), MovementDetailPane::discardAction);
        QCOMPARE(host.events, (QStringList{"dirty 1", "dirty 0", event}));
        QVERIFY(!pane.splitEditor());

        // Clean: at once.
        host.events.clear();
        // With nothing unsaved the action runs directly; a leftover box may exist but must not be
        // visible.
        fire();
        QVERIFY(!pane.confirmation() || !pane.confirmation()->isVisible());
        QCOMPARE(host.events, QStringList{event});
    }

    // With privacy on, a full pane's sensitive cover can be dismissed, and its close button goes
    // through the same guard, so a dirty pane asks instead of reporting close; a compact pane's
    // cover cannot be dismissed at all.
    void privacyCloseGoesThroughTheGuard()
    {
        Host host;
        const auto movement = expense(m_app->app.services().sync());
        QVERIFY(movement);
        // Turned on before the panes are constructed, since canDismiss is checked right after
        // construction.
        PrivacyPreferences::shared().setEnabled(true);
        MovementDetailPane sheetPane(m_app->app.environment(), inputs(host, *movement));
        QVERIFY(sheetPane.sensitive()->canDismiss());
        sheetPane.show();
        sheetPane.guard().setDirty(true);
        sheetPane.sensitive()->closeButton()->click();
        QVERIFY(sheetPane.confirmation());
        QVERIFY(!host.events.contains("close"));

        auto compact = inputs(host, *movement);
        compact.compact = true;
        MovementDetailPane column(m_app->app.environment(), compact);
        QVERIFY(!column.sensitive()->canDismiss());
    }

    // A manually categorised movement without a split offers the split button and the button to
    // reapply rules; a zero amount leaves the split button disabled.
    void categorySectionButtons()
    {
        VurSyncService *sync = m_app->app.services().sync();
        auto movement = expense(sync);
        QVERIFY(movement);
        Host host;
        host.section = MovementDetailSection::categories;
        movement->isManualCategory = true;
        movement->split.reset();
        MovementDetailPane pane(m_app->app.environment(), inputs(host, *movement));
        auto *open = pane.findChild<VessaButton *>(QStringLiteral("movement-split-open"));
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("Rozdělit pohyb…"));
        bool reapply = false;
        for (auto *button : pane.findChildren<VessaButton *>())
            reapply |= button->text() == QStringLiteral("Znovu použít pravidla");
        QVERIFY(reapply);

        // The copy is changed after the first pane is built, so a second pane is needed to see the
        // zero amount.
        movement->amount = Decimal::fromInt(0);
        MovementDetailPane zero(m_app->app.environment(), inputs(host, *movement));
        QVERIFY(!zero.findChild<VessaButton *>(QStringLiteral("movement-split-open"))->isEnabled());
    }

    // The start-with-editor request is honoured only in the categories section, and an open editor
    // means the guard is dirty.
    void startsWithSplitEditorOnlyInCategories_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("opens");
        QTest::newRow("categories") << int(MovementDetailSection::categories) << true;
        QTest::newRow("data") << int(MovementDetailSection::data) << false;
    }
    void startsWithSplitEditorOnlyInCategories()
    {
        QFETCH(int, section);
        QFETCH(bool, opens);
        Host host;
        host.section = MovementDetailSection(section);
        // Dereferences the optional from expense() directly.
        auto in = inputs(host, *expense(m_app->app.services().sync()));
        in.startsWithSplitEditor = true;
        MovementDetailPane pane(m_app->app.environment(), in);
        pane.show();
        QCOMPARE(bool(pane.splitEditor()), opens);
        QCOMPARE(pane.guard().dirty(), opens);
    }

    // Needs two unarchived expense categories or the test is skipped. The save button stays
    // disabled until the rows add up; after saving, the editor closes, the guard is clean and the
    // stored movement carries a two-part split.
    void splitEditorSavesAndFinishes()
    {
        VurSyncService *sync = m_app->app.services().sync();
        const auto movement = expense(sync);
        QVERIFY(movement);
        QStringList expenseIDs;
        for (const CategoryValue &category : sync->categories())
            if (category.kind == CategoryKind::expense && !category.isArchived)
                expenseIDs << category.id;
        if (expenseIDs.size() < 2)
            QSKIP("The fake account has fewer than two expense categories");
        Host host;
        host.section = MovementDetailSection::categories;
        MovementDetailPane pane(m_app->app.environment(), inputs(host, *movement));
        pane.show();
        pane.openSplitEditor();
        MovementSplitEditor *editor = pane.splitEditor();
        QVERIFY(editor);
        QVERIFY(!editor->saveButton()->isEnabled());
        editor->setRowCategory(0, expenseIDs[0]);
        editor->setRowCategory(1, expenseIDs[1]);
        // Puts one hundredth in row 0 and lets row 1 take the rest: for a magnitude of 250,00 the
        // rows become 0,01 and 249,99, so the remainder label shows the matching text.
        editor->setRowText(0, QStringLiteral("0,01"));
        editor->fillRemainder(1);
        QCOMPARE(editor->remainderLabel()->text(), MovementSplitDraft::matchesText);
        QVERIFY(editor->saveButton()->isEnabled());
        editor->saveButton()->click();
        QVERIFY(!pane.splitEditor());
        QVERIFY(!pane.guard().dirty());
        bool stored = false;
        for (const VurTransaction &m : sync->transactions())
            if (m.id == movement->id)
                stored = m.split && m.split->parts.size() == 2;
        QVERIFY(stored);
    }

    // Rows start at MovementSplitDraft::minimumRows; the rows here expect remove buttons disabled
    // at that minimum and enabled above it, e.g. two added and one removed leaves one row over the
    // minimum.
    void splitEditorButtonsFollowTheRebuiltRows_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("removable");
        QTest::newRow("two rows") << 0 << 0 << false;
        QTest::newRow("three rows") << 1 << 0 << true;
        QTest::newRow("back to two") << 1 << 1 << false;
        QTest::newRow("four, then three") << 2 << 1 << true;
    }
    void splitEditorButtonsFollowTheRebuiltRows()
    {
        QFETCH(int, added);
        QFETCH(int, removed);
        QFETCH(bool, removable);
        VurSyncService *sync = m_app->app.services().sync();
        const auto movement = expense(sync);
        QVERIFY(movement);
        Host host;
        host.section = MovementDetailSection::categories;
        MovementDetailPane pane(m_app->app.environment(), inputs(host, *movement));
        pane.show();
        pane.openSplitEditor();
        MovementSplitEditor *editor = pane.splitEditor();
        QVERIFY(editor);
        for (int i = 0; i < added; ++i)
            editor->rowsBox()->findChild<VessaButton *>(QStringLiteral("split-add"))->click();
        // Every add or remove rebuilds the rows while the old widgets still wait for deferred
        // deletion, so a name can match both an old and a new button.
        for (int i = 0; i < removed; ++i) {
            // The rows just rebuilt, before the old ones are gone.
            VessaButton *remove = nullptr;
            // findChildren lists matches in child order, so the last one kept is the most recently
            // built button.
            for (auto *button : editor->rowsBox()->findChildren<VessaButton *>(QStringLiteral("split-remove-1")))
                remove = button;
            remove->click();
        }
        // For "four, then three" this is minimumRows + 2 - 1.
        const int rows = MovementSplitDraft::minimumRows + added - removed;
        QCOMPARE(editor->draft().rows.size(), rows);
        editor->setRowText(0, QStringLiteral("1,00"));
        // Only the live rows are left to look at.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Row names are numbered from 1, so the loop runs from 1 to rows inclusive.
        for (int i = 1; i <= rows; ++i) {
            auto *remove = editor->rowsBox()->findChild<VessaButton *>(QStringLiteral("split-remove-%1").arg(i));
            QVERIFY(remove);
            QCOMPARE(remove->isEnabled(), removable);
        }
        // The amount typed after the rebuilds must still be in the first live row.
        QCOMPARE(editor->rowsBox()->findChild<QLineEdit *>(QStringLiteral("split-amount-1"))->text(),
                 QStringLiteral("1,00"));
    }

    // Clearing local data leaves the split editor without a scope; it closes on its own and leaves
    // the guard clean.
    void splitEditorFinishesWhenTheScopeChanges()
    {
        VurSyncService *sync = m_app->app.services().sync();
        const auto movement = expense(sync);
        Host host;
        host.section = MovementDetailSection::categories;
        MovementDetailPane pane(m_app->app.environment(), inputs(host, *movement));
        pane.show();
        pane.openSplitEditor();
        QVERIFY(pane.splitEditor());
        // The local history is cleared: no scope token any more.
        sync->clearLocalData();
        // QTRY because the editor closes from a later notification rather than inside
        // clearLocalData.
        QTRY_VERIFY(!pane.splitEditor());
        QVERIFY(!pane.guard().dirty());
    }

    // An editor built for a scope that does not match refuses a save and shows a non-empty error,
    // even for a one-part split of the full magnitude.
    void splitEditorShowsRefusal()
    {
        VurSyncService *sync = m_app->app.services().sync();
        const auto movement = expense(sync);
        MovementSplitEditor editor(m_app->app.environment(), *movement, QStringLiteral("not-the-scope"), [] {});
        QVERIFY(!editor.save(MovementSplit{movement->amount, movement->currency,
                                           {{QStringLiteral("a"), movement->amount.abs()}}}));
        QVERIFY(editor.errorLabel()->isVisibleTo(&editor));
        QVERIFY(!editor.errorLabel()->text().isEmpty());
    }

    // Expected sheet widths: 700 without the document whatever the screen, and with it 1120, 820
    // and 640 for screens of 1440, 900 and 600; no screen gives the same width as the wide one.
    void sheetWidths_data()
    {
        QTest::addColumn<bool>("document");
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("width");
        QTest::newRow("hidden") << false << 1440 << 700;
        QTest::newRow("wide screen") << true << 1440 << 1120;
        QTest::newRow("middle") << true << 900 << 820;
        QTest::newRow("narrow screen") << true << 600 << 640;
        QTest::newRow("no screen") << true << -1 << 1120;
    }
    void sheetWidths()
    {
        QFETCH(bool, document);
        QFETCH(int, available);
        QFETCH(int, width);
        // A negative available width in the table stands for no known screen and becomes nullopt.
        QCOMPARE(MovementDetailView::widthFor(document, available < 0 ? std::nullopt : std::optional(available)), width);
    }

    // Showing the document beside the payment widens the sheet at the screen's right edge;
    // the sheet moves back so the whole of it, page arrows included, stays on the screen.
    void theWidenedSheetStaysOnTheScreen()
    {
        // The sheet is parented to host but owned by the unique_ptr; declared after host, it is
        // destroyed first and removes itself from host's children.
        const VurTransactionList movements = m_app->app.services().sync()->transactions();
        QVERIFY(!movements.isEmpty());
        QWidget host;
        host.show();
        auto *sheet = new MovementDetailView(m_app->app.environment(), MovementDetailNavigation(movements[0].id, {}),
                                             MovementDetailSection::data, {}, false, &host);
        const std::unique_ptr<MovementDetailView> owned(sheet);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        const QRect area = sheet->screen()->availableGeometry();
        // Puts the frame's right edge on the area's right edge: with the area ending at x 1919 and
        // a 700-pixel frame, x is 1220.
        const QPoint atTheEdge(area.right() + 1 - sheet->frameGeometry().width(), area.top());
        sheet->move(atTheEdge);
        // QTRY because the window system may apply the move later.
        QTRY_COMPARE(sheet->frameGeometry().topLeft(), atTheEdge);
        QVERIFY(sheet->pane()->documentToggle());
        sheet->pane()->documentToggle()->click();
        QVERIFY(sheet->showsDocument());
        // The new width must equal widthFor with the document shown and the area's width.
        QTRY_COMPARE(sheet->width(), MovementDetailView::widthFor(true, area.width()));
        // On failure the message prints the sheet's x so the overflow is visible.
        QTRY_VERIFY2(area.contains(sheet->frameGeometry()), qPrintable(QString::number(sheet->x())));
        test::saveScreenshot(sheet, QStringLiteral("movement-detail-sheet-document-beside"));
    }

    // Below a short section's card the sheet's own background shows, not a block in the
    // window colour of the scroll area that holds it.
    void belowAShortCardTheSheetsBackgroundShows()
    {
        const VurTransactionList movements = m_app->app.services().sync()->transactions();
        QVERIFY(!movements.isEmpty());
        QWidget host;
        host.show();
        auto *sheet = new MovementDetailView(m_app->app.environment(), MovementDetailNavigation(movements[0].id, {}),
                                             MovementDetailSection::categories, {}, false, &host);
        const std::unique_ptr<MovementDetailView> owned(sheet);
        // A window colour no look uses, so a widget that fills itself with it shows.
        QPalette loud = sheet->palette();
        // A window colour no look uses, so any widget filling itself with the window colour would
        // show magenta.
        loud.setColor(QPalette::Window, Qt::magenta);
        sheet->setPalette(loud);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QScrollArea *content = nullptr;
        // Takes the tallest scroll area in the pane as the section's content.
        for (QScrollArea *scroll : sheet->pane()->findChildren<QScrollArea *>())
            if (!content || scroll->height() > content->height())
                content = scroll;
        QVERIFY(content);
        // Ensures the card ends well above the bottom of the content widget, leaving empty area to
        // sample.
        QVERIFY(content->widget()->height() > content->widget()->childrenRect().bottom() + 40);
        const QImage image = sheet->grab().toImage();
        // Samples a point 10 pixels above the scroll area's bottom, in the empty space below the
        // card.
        const QPoint below = content->mapTo(sheet, QPoint(content->width() / 2, content->height() - 10));
        const QColor seen = image.pixelColor(below);
        QVERIFY2(seen == VessaTheme::background(), qPrintable(seen.name() + QLatin1Char(' ') + VessaTheme::background().name()));
        test::saveScreenshot(sheet, QStringLiteral("movement-detail-sheet-short-card"));
    }

    // Opens on b in the list a, gone, b, c. Opening calls no selection callback; each step calls
    // it once with the movement reached, skipping ids no longer stored, and keeps the current
    // section.
    void sheetStepsSkipGoneMovementsAndTellsEachStep()
    {
        const VurTransactionList movements = m_app->app.services().sync()->transactions();
        QVERIFY(movements.size() >= 3);
        const QString a = movements[0].id, b = movements[1].id, c = movements[2].id;
        QStringList selected;
        QWidget host;
        host.show();
        auto *sheet = new MovementDetailView(m_app->app.environment(),
                                             MovementDetailNavigation(b, {a, QStringLiteral("gone"), b, c}),
                                             MovementDetailSection::documents,
                                             [&](const QString &id) { selected << id; }, false, &host);
        sheet->open();
        QVERIFY(selected.isEmpty());
        // 700 matches the width without the document beside it.
        QCOMPARE(sheet->size(), QSize(700, 680));
        QVERIFY(sheet->pane()->previousButton()->isEnabled());
        sheet->pane()->previousButton()->click();
        QCOMPARE(selected, (QStringList{a}));
        QCOMPARE(sheet->pane()->transaction().id, a);
        QCOMPARE(sheet->section(), MovementDetailSection::documents);
        // At a nothing lies before it, so the previous button is disabled.
        QVERIFY(!sheet->pane()->previousButton()->isEnabled());
        sheet->pane()->nextButton()->click(); // skips the gone one
        QCOMPARE(selected, (QStringList{a, b}));

        // A movement no longer stored shows the notice.
        auto *gone = new MovementDetailView(m_app->app.environment(), MovementDetailNavigation(QStringLiteral("gone"), {}),
                                            MovementDetailSection::data, {}, false, &host);
        QVERIFY(gone->goneLabel());
        QCOMPARE(gone->goneLabel()->text(), MovementDetailView::goneText);
        delete gone;

        // Escape with unsaved edits asks instead of closing.
        sheet->pane()->guard().setDirty(true);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(sheet->isVisible());
        QVERIFY(sheet->pane()->confirmation());
        // done(0) closes the box without choosing discard, and the pane clears its confirmation
        // afterwards, hence QTRY.
        sheet->pane()->confirmation()->done(0);
        QTRY_VERIFY(!sheet->pane()->confirmation());
        // Cleared so the account switch below is not held back by the guard.
        sheet->pane()->guard().setDirty(false);

        // Another account: the sheet closes.
        QPointer<MovementDetailView> watched(sheet);
        QVERIFY(m_app->app.services().accounts()->add(QStringLiteral("Druhý"), TestAppContainer::tokenB));
        QTRY_VERIFY(!watched || !watched->isVisible());
    }

    // Stores a note with two tags, two attached PDFs and, when two expense categories exist, a
    // split, then screenshots every section of the sheet, the split editor, and the inspector in
    // each section, in every look.
    void looks()
    {
        VurSyncService *sync = m_app->app.services().sync();
        auto movement = expense(sync);
        QVERIFY(movement);
        // attach() works on the fixture's movement, so it is pointed at this expense first.
        m_app->movement = movement->id;
        QVERIFY(m_app->notes().save(QStringLiteral("Nákup na chatu, doklad pro účetní."),
                                    {QStringLiteral("chata"), QStringLiteral("účetnictví")}, movement->id, m_app->scope));
        QCOMPARE(m_app->attach({{QStringLiteral("uctenka.pdf"), receiptPdf(2)},
                                {QStringLiteral("faktura.pdf"), receiptPdf(1)}}).size(), 2);
        QStringList expenseIDs;
        for (const CategoryValue &category : sync->categories())
            if (category.kind == CategoryKind::expense && !category.isArchived)
                expenseIDs << category.id;
        if (expenseIDs.size() >= 2) {
            // The split gives 1 to the first category and the rest to the second: a magnitude of
            // 250 becomes 1 and 249.
            const Decimal magnitude = movement->amount.abs();
            const Decimal first = Decimal::fromInt(1);
            QVERIFY(sync->saveSplit(MovementSplit{movement->amount, movement->currency,
                                                  {{expenseIDs[0], first}, {expenseIDs[1], magnitude - first}}},
                                    *movement, *sync->splitScope()));
        }

        QWidget host;
        host.resize(1200, 800);
        host.show();
        auto *sheet = new MovementDetailView(m_app->app.environment(), MovementDetailNavigation(movement->id, {}),
                                             MovementDetailSection::data, {}, false, &host);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        for (MovementDetailSection section : allMovementDetailSections()) {
            sheet->pane()->requestSection(section);
            QCOMPARE(sheet->section(), section);
            inEveryLook([&](const QString &suffix) {
                QTest::qWait(50);
                test::saveScreenshot(sheet, QStringLiteral("movement-detail-sheet-%1-%2").arg(rawValue(section), suffix));
            });
        }
        sheet->pane()->requestSection(MovementDetailSection::categories);
        sheet->pane()->openSplitEditor();
        inEveryLook([&](const QString &suffix) {
            QTest::qWait(50);
            test::saveScreenshot(sheet, QStringLiteral("movement-detail-sheet-split-") + suffix);
        });
        // The split editor left the guard dirty; clearing it before the delete lets the sheet go
        // without unsaved edits.
        sheet->pane()->guard().setDirty(false);
        delete sheet;

        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(16, 16, 16, 16);
        Host inspectorHost;
        // Each inspector is deleted before the next is built, which also removes it from the
        // layout, so only one is captured at a time.
        for (MovementDetailSection section : allMovementDetailSections()) {
            inspectorHost.section = section;
            auto *inspector = new MovementInspector(m_app->app.environment(), inputs(inspectorHost, *movement));
            layout->addWidget(inspector);
            column.resize(420, 760);
            column.show();
            QVERIFY(QTest::qWaitForWindowExposed(&column));
            inEveryLook([&](const QString &suffix) {
                // Fills the column with the sidebar colour for each look before the capture.
                test::fillBackground(&column, VessaTheme::sidebar());
                QTest::qWait(50);
                test::saveScreenshot(&column, QStringLiteral("movement-inspector-%1-%2").arg(rawValue(section), suffix));
            });
            delete inspector;
        }
    }

    // A padded alias is saved trimmed; spaces only clear the field and show the bank-name notice;
    // 61 characters exceed the limit, stay in the field with the error notice and remain unsaved.
    void profileAliasSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("trimmed") << "  Chata Lidl  " << "Chata Lidl" << CounterpartyProfileSheet::savedNotice << false;
        QTest::newRow("spaces only") << "   " << "" << CounterpartyProfileSheet::bankNameNotice << false;
        QTest::newRow("too long") << QString(61, u'a') << QString(61, u'a')
                                  << "Napiš název do 60 znaků bez přihlašovacích údajů a řídicích znaků." << true;
    }
    // The callback records every dirty report: false on show, true after typing, and after saving
    // the last report must equal the expected unsaved state.
    void profileAliasSave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, notice);
        QFETCH(bool, unsaved);
        QList<bool> reports;
        CounterpartyProfileSheet sheet(m_app->app.environment(), *expense(m_app->app.services().sync()),
                                       [&](bool d) { reports << d; }, QStringLiteral("CZK"));
        sheet.show();
        QCOMPARE(reports, QList<bool>{false});
        sheet.aliasField()->setText(typed);
        QVERIFY(sheet.isAliasUnsaved());
        QCOMPARE(reports.last(), true);
        sheet.saveAlias();
        QCOMPARE(sheet.aliasField()->text(), field);
        QCOMPARE(sheet.noticeLabel()->text(), notice);
        QCOMPARE(sheet.isAliasUnsaved(), unsaved);
        QCOMPARE(reports.last(), unsaved);
    }

    // After another account is added, saving an alias from the sheet built for the first account
    // shows no notice and stores no alias.
    void profileSaveIsSilentForAnotherAccount()
    {
        const auto movement = *expense(m_app->app.services().sync());
        CounterpartyProfileSheet sheet(m_app->app.environment(), movement, {}, QStringLiteral("CZK"));
        sheet.show();
        QVERIFY(m_app->app.services().accounts()->add(QStringLiteral("Druhý"), TestAppContainer::tokenB));
        sheet.aliasField()->setText(QStringLiteral("Chata"));
        sheet.saveAlias();
        QVERIFY(sheet.noticeLabel()->text().isEmpty());
        QVERIFY(m_app->app.services().workspace()->settings().counterpartyAliases.isEmpty());
    }

    // showMore raises the list limit to 100; a currency change keeps it, while a period change
    // drops it back to 50.
    void profilePeriodResetsTheList()
    {
        CounterpartyProfileSheet sheet(m_app->app.environment(), *expense(m_app->app.services().sync()), {},
                                       QStringLiteral("CZK"));
        sheet.showMore();
        QCOMPARE(sheet.listing().limit, 100);
        sheet.setCurrency(QStringLiteral("EUR"));
        QCOMPARE(sheet.listing().limit, 100);
        // The currency picker may be absent; when present it must offer EUR.
        QVERIFY(sheet.currencyPicker() == nullptr || sheet.currencyPicker()->findText(QStringLiteral("EUR")) >= 0);
        sheet.setPeriod(CounterpartyProfile::Period::quarter);
        QCOMPARE(sheet.listing().limit, 50);
    }

    // The sheet opens with its figures; a later change of period is computed on a
    // worker, and the figures follow when it lands.
    void profileOpensComputedAndFollowsFromAWorker()
    {
        // Turns synchronous mode off for this test only, so the period change below goes to a
        // worker; cleanup turns it off again anyway.
        DerivedValueSignals::setSynchronousEverywhere(false);
        VurSyncService *sync = m_app->app.services().sync();
        const VurTransaction movement = *expense(sync);
        CounterpartyProfileSheet sheet(m_app->app.environment(), movement, {}, QStringLiteral("CZK"));
        // Builds the expected profile directly from the same movement, history, currency and
        // current clock, with an empty exclusion set.
        const auto plain = [&](CounterpartyProfile::Period period) {
            const Instant now = m_app->app.environment().clock->now();
            return CounterpartyProfile::make(movement, sync->transactions(), period, QStringLiteral("CZK"),
                                             TransferExclusionSet({}, sync->account()), now);
        };
        const CounterpartyProfile year = plain(CounterpartyProfile::Period::year);
        // Compared without waiting: the figures must already be there when the sheet is
        // constructed.
        QCOMPARE(sheet.profile().interval, year.interval);
        QCOMPARE(sheet.profile().rows, year.rows);
        QVERIFY(sheet.listBox());

        const CounterpartyProfile month = plain(CounterpartyProfile::Period::month);
        // The month interval must differ from the year's, or the wait below would pass before the
        // worker finished.
        QVERIFY(month.interval != year.interval);
        sheet.setPeriod(CounterpartyProfile::Period::month);
        // QTRY waits for the worker's result; rows and history are then compared once the interval
        // has arrived.
        QTRY_COMPARE(sheet.profile().interval, month.interval);
        QCOMPARE(sheet.profile().rows, month.rows);
        QCOMPARE(sheet.profile().history, month.history);
    }

    // The inspector carries its identifier as object name, wraps a compact pane, and the pane's
    // mask cuts away the top-left corner pixel while keeping the centre.
    void inspectorIsACompactBorderedCard()
    {
        Host host;
        MovementInspector inspector(m_app->app.environment(), inputs(host, *expense(m_app->app.services().sync())));
        QCOMPARE(inspector.objectName(), MovementInspector::identifier);
        QVERIFY(inspector.pane()->isCompact());
        inspector.resize(400, 600);
        inspector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&inspector));
        QVERIFY(!inspector.pane()->mask().contains(QPoint(0, 0)));
        QVERIFY(inspector.pane()->mask().contains(QPoint(200, 300)));
    }
};

// Generates main for the test; the moc include is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(MovementDetailPaneTest)
#include "tst_movement_detail_pane.moc"
