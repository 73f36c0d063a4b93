/*
 * Tests the document viewer, the preview sheet and the workspace that arranges a payment editor
 * beside or in front of a document. Every test runs against a freshly started NotesApp fixture and
 * attaches files through it. The viewer() and workspace() helpers parent the new widget to a stack
 * window, so the widget is destroyed with that window. Inner controls are found by object name.
 * settled() waits for the viewer model to leave its loading state before a test reads page labels,
 * and QTRY covers the later label updates. resetLook runs around every test so text-size and theme
 * changes don't carry over.
 */
#include "notes_widgets_fixture.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/notes/movement_document_canvas.h"
#include "ui/notes/movement_document_preview.h"
#include "ui/notes/movement_document_preview_controller.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/notes/movement_document_workspace.h"
#include "ui/notes/movement_notes_card.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfView>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::notestest;
using namespace zorvik::synctest;
using State = MovementDocumentViewerModel::State;

namespace {

// Needs an exact text match, and visibility is judged relative to root, so a hidden label or a
// label inside a hidden parent does not count.
bool shownText(QWidget *root, const QString &text)
{
    for (auto *label : root->findChildren<QLabel *>())
        if (label->text() == text && label->isVisibleTo(root))
            return true;
    return false;
}

// Reads the page counter, which the viewer shows as "current / total".
QString pageLabel(MovementDocumentViewer *viewer)
{
    return viewer->findChild<QLabel *>(QStringLiteral("movement-document-page"))->text();
}

// qWaitFor keeps processing events until the state leaves loading or 10000 ms pass; it returns
// false on timeout, so QVERIFY(settled(...)) fails instead of hanging.
bool settled(MovementDocumentViewer *viewer)
{
    return QTest::qWaitFor([&] { return viewer->model().state() != State::loading; }, 10000);
}

} // namespace

class MovementDocumentWorkspaceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NotesApp> m_app;

    // Both the viewer and the window are sized and shown, so layout and visibility checks see real
    // geometry; without a selection the viewer makes its own choice.
    MovementDocumentViewer *viewer(QWidget *window, std::optional<QUuid> selected = std::nullopt)
    {
        auto *viewer = new MovementDocumentViewer(m_app->app.environment(), m_app->movement, m_app->scope, selected,
                                                  window);
        viewer->resize(520, 640);
        window->resize(520, 640);
        window->show();
        viewer->show();
        return viewer;
    }
    // shows sets whether the document pane starts out shown, and editor becomes the payment pane;
    // no document is preselected.
    MovementDocumentWorkspace *workspace(QWidget *window, bool shows, QWidget *editor)
    {
        auto *workspace = new MovementDocumentWorkspace(m_app->app.environment(), m_app->movement, m_app->scope,
                                                        shows, std::nullopt, editor, window);
        window->show();
        return workspace;
    }

private Q_SLOTS:
    void init()
    {
        resetLook();
        m_app = std::make_unique<NotesApp>();
        QVERIFY(m_app->start());
    }
    void cleanup()
    {
        m_app.reset();
        resetLook();
    }

    // With no attachments, only the no-document text is shown and the picker is hidden. That
    // viewer is deleted before the next one is created, so shownText finds only one viewer's
    // labels.
    void viewerStates()
    {
        QWidget window;
        auto *empty = viewer(&window);
        QVERIFY(shownText(&window, MovementDocumentViewer::noDocumentText));
        QVERIFY(!empty->findChild<QComboBox *>()->isVisibleTo(&window));
        delete empty;

        const auto documents = m_app->attach({{"faktura.pdf", receiptPdf(3)}, {"uctenka.png", receiptPhoto()}});
        auto *shown = viewer(&window);
        auto *controls = shown->findChild<VessaButton *>(QStringLiteral("movement-document-zoom"))->parentWidget();
        // Right after creation the viewer shows the loading text, and the zoom controls' parent
        // stays disabled until loading ends.
        QVERIFY(shownText(&window, MovementDocumentViewer::loadingText));
        QVERIFY(!controls->isEnabled());
        QVERIFY(settled(shown));
        QTRY_COMPARE(pageLabel(shown), QStringLiteral("1 / 3"));
        QVERIFY(controls->isEnabled());
        QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("movement-document-page"))->accessibleName(),
                 QStringLiteral("Strana 1 z 3"));
        auto *next = shown->findChild<VessaButton *>(QStringLiteral("movement-document-next-page"));
        next->click();
        QCOMPARE(pageLabel(shown), QStringLiteral("2 / 3"));

        auto *picker = shown->findChild<QComboBox *>(QStringLiteral("movement-document-picker"));
        QCOMPARE(picker->count(), 2);
        QSignalSpy picked(shown, &MovementDocumentViewer::selectedDocumentIDPicked);
        picker->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, because QComboBox emits it only on user choice,
        // so the test emits it to mimic a pick.
        Q_EMIT picker->activated(1);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().first().toUuid(), documents[1].id);
        QVERIFY(settled(shown));
        QTRY_COMPARE(pageLabel(shown), QStringLiteral("1 / 1"));
        // A one-page image leaves nothing after page 1, so next is disabled.
        QVERIFY(!next->isEnabled());
    }

    // The first file on disk is overwritten with different content, and the viewer reports that
    // copy as missing with its controls disabled. A bare 40×30 PNG header loads as unreadable,
    // shows 0 / 0 and keeps the controls enabled.
    void missingAndUnreadableCopies()
    {
        const auto documents = m_app->attach({{"a.png", receipt(1)}, {"prazdny.png", pngHeader(40, 30)}});
        putFile(m_app->notesFolder() + '/' + documents[0].fileName(), receipt(3));
        QWidget window;
        auto *missing = viewer(&window);
        QVERIFY(settled(missing));
        QVERIFY(shownText(&window, MovementDocumentViewer::missingText));
        QVERIFY(!missing->findChild<VessaButton *>(QStringLiteral("movement-document-zoom"))->parentWidget()->isEnabled());
        delete missing;

        auto *unreadable = viewer(&window, documents[1].id);
        QVERIFY(settled(unreadable));
        QTRY_VERIFY(shownText(&window, MovementDocumentViewer::unreadableText));
        QCOMPARE(pageLabel(unreadable), QStringLiteral("0 / 0"));
        QVERIFY(unreadable->findChild<VessaButton *>(QStringLiteral("movement-document-zoom"))->parentWidget()->isEnabled());
    }

    // At every text size the sheet stays 640×640 and window-modal, and it opens on the preset
    // document. Only the title font grows, scaled from 16. Escape closes the sheet and deletes it,
    // which nulls the QPointer.
    void previewSheetKeepsItsSizeAndSelection()
    {
        const auto documents = m_app->attach({{"a.pdf", receiptPdf(2)}, {"b.png", receiptPhoto()}});
        QWidget window;
        window.show();
        for (const VessaTextSize size : {VessaTextSize::Standard, VessaTextSize::Larger, VessaTextSize::Largest}) {
            VessaTextPreferences::shared().setSize(size);
            QPointer<MovementDocumentPreview> sheet =
                new MovementDocumentPreview(m_app->app.environment(), m_app->movement, m_app->scope, documents[1].id,
                                            &window);
            sheet->open();
            QVERIFY(QTest::qWaitForWindowExposed(sheet));
            QCOMPARE(sheet->size(), QSize(640, 640));
            // Only the title grows with the text size.
            for (auto *label : sheet->findChildren<QLabel *>())
                if (label->text() == MovementDocumentPreview::title)
                    QCOMPARE(VessaTextPreferences::pixelSize(label->font()),
                             VessaTextPreferences::scaled(16, size));
            QCOMPARE(sheet->windowModality(), Qt::WindowModal);
            QCOMPARE(sheet->viewer()->model().selected()->id, documents[1].id);
            auto *picker = sheet->findChild<QComboBox *>(QStringLiteral("movement-document-picker"));
            Q_EMIT picker->activated(0);
            QCOMPARE(sheet->selectedDocumentID(), documents[0].id);
            QTest::keyClick(sheet, Qt::Key_Escape);
            QTRY_VERIFY(!sheet);
        }
    }

    // Each pair of rows brackets the side-by-side threshold: 850 at standard, 1063 at larger and
    // 1275 at largest. These are about 1.25 and 1.5 times the standard value. The payment width at
    // the threshold scales the same way: 430, 537, 645.
    void arrangementByWidth_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<int>("paymentWidth");
        QTest::newRow("standard 849") << VessaTextSize::Standard << 849 << false << 849;
        QTest::newRow("standard 850") << VessaTextSize::Standard << 850 << true << 430;
        QTest::newRow("larger 1062") << VessaTextSize::Larger << 1062 << false << 1062;
        QTest::newRow("larger 1063") << VessaTextSize::Larger << 1063 << true << 537;
        QTest::newRow("largest 1274") << VessaTextSize::Largest << 1274 << false << 1274;
        QTest::newRow("largest 1275") << VessaTextSize::Largest << 1275 << true << 645;
    }

    // Below the threshold the picker row is shown and the editor takes the full width, while the
    // viewer stays hidden.
    void arrangementByWidth()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QFETCH(int, paymentWidth);
        VessaTextPreferences::shared().setSize(size);
        m_app->attach({{"a.pdf", receiptPdf(1)}});
        QWidget window;
        auto *editor = new QLineEdit;
        auto *space = workspace(&window, true, editor);
        space->resize(width, 600);
        QCOMPARE(space->pickerRow()->isVisible(), !sideBySide);
        QCOMPARE(editor->width(), paymentWidth);
        // Created with the document already shown: the payment is in front.
        QCOMPARE(editor->isVisible(), true);
        QCOMPARE(space->viewer()->isVisible(), sideBySide);
    }

    // At 700 wide with no document, there is no viewer and the editor fills the width. Showing the
    // document focuses the document pane and hides and disables the editor.
    void focusRuleAndPicker()
    {
        m_app->attach({{"a.pdf", receiptPdf(3)}});
        QWidget window;
        auto *editor = new QLineEdit;
        auto *space = workspace(&window, false, editor);
        space->resize(700, 600);
        QVERIFY(!space->viewer());
        QVERIFY(!space->pickerRow()->isVisible());
        QCOMPARE(editor->width(), 700);

        space->setShowsDocument(true);
        QCOMPARE(space->focusedPane(), MovementDocumentPane::document);
        QVERIFY(space->viewer()->isVisible());
        QVERIFY(!editor->isVisible());
        QVERIFY(!editor->isEnabled());

        // Index 0 picks the payment pane. At 900 wide both panes show and the picker row is
        // hidden. Back at 700 the payment focus chosen earlier is kept.
        space->panePicker()->setCurrentIndex(0);
        QVERIFY(editor->isVisible());
        QVERIFY(!space->viewer()->isVisible());
        space->resize(900, 600);
        QVERIFY(editor->isVisible() && space->viewer()->isVisible());
        QVERIFY(!space->pickerRow()->isVisible());
        space->resize(700, 600);
        QCOMPARE(space->focusedPane(), MovementDocumentPane::payment);
        QVERIFY(editor->isVisible());

        // Hidden and shown again: the document comes to the front again, in a new viewer.
        QPointer<MovementDocumentViewer> first = space->viewer();
        // Hiding the document deletes its viewer, which the QPointer confirms.
        space->setShowsDocument(false);
        QVERIFY(!first);
        QCOMPARE(space->focusedPane(), MovementDocumentPane::payment);
        space->setShowsDocument(true);
        QCOMPARE(space->focusedPane(), MovementDocumentPane::document);

        // The close button only emits a request carrying false; the test leaves it to the owner to
        // act on it.
        QSignalSpy close(space, &MovementDocumentWorkspace::showsDocumentChangeRequested);
        space->findChild<VessaButton *>(QStringLiteral("movement-document-close"))->click();
        QCOMPARE(close.count(), 1);
        QCOMPARE(close.first().first().toBool(), false);
    }

    // Narrowing, switching panes and widening again keep the same viewer, PDF view and editor. The
    // typed text and page 2 of 3 survive those changes.
    void panesSurviveArrangementChanges()
    {
        m_app->attach({{"a.pdf", receiptPdf(3)}});
        QWidget window;
        auto *editor = new QLineEdit;
        auto *space = workspace(&window, false, editor);
        space->resize(1000, 600);
        QTest::keyClicks(editor, QStringLiteral("rozepsano"));
        space->setShowsDocument(true);
        QPointer<MovementDocumentViewer> viewer = space->viewer();
        QVERIFY(settled(viewer));
        QTRY_COMPARE(pageLabel(viewer), QStringLiteral("1 / 3"));
        viewer->controller()->nextPage();
        QPdfView *pdf = viewer->canvas()->pdfView();

        space->resize(700, 600);
        space->panePicker()->setCurrentIndex(0);
        space->panePicker()->setCurrentIndex(1);
        space->resize(1000, 600);
        QCOMPARE(space->viewer(), viewer.data());
        QCOMPARE(viewer->canvas()->pdfView(), pdf);
        QCOMPARE(space->editor(), editor);
        QCOMPARE(editor->text(), QStringLiteral("rozepsano"));
        QCOMPARE(pageLabel(viewer), QStringLiteral("2 / 3"));
    }

    // Saves screenshots in every look of the wide side-by-side layout at 1140 and the narrow
    // layout at 620, then of the preview sheet. A note with tags is saved first so the notes card
    // has content.
    void look()
    {
        QVERIFY(m_app->notes().save(QStringLiteral("Oběd s klientem z Brna, proplatit přes účetní."),
                                    {QStringLiteral("práce"), QStringLiteral("účetní")}, m_app->movement,
                                    m_app->scope));
        const auto documents = m_app->attach({{"Faktura 2026-07 Restaurace U Zlatého klasu.pdf", receiptPdf(3)},
                                              {"uctenka-obed.png", receiptPhoto()}});
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        auto *card = new MovementNotesCard(m_app->app.environment(), m_app->movement, m_app->scope);
        auto *pane = new QWidget;
        auto *paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(0, 0, 0, 0);
        paneLayout->addWidget(card);
        paneLayout->addStretch(1);
        auto *space = new MovementDocumentWorkspace(m_app->app.environment(), m_app->movement, m_app->scope, false,
                                                    std::nullopt, pane);
        layout->addWidget(space);
        window.resize(1140, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        space->setShowsDocument(true);
        QVERIFY(settled(space->viewer()));
        QTRY_COMPARE(pageLabel(space->viewer()), QStringLiteral("1 / 3"));
        inEveryLook([&](const QString &suffix) {
            test::fillBackground(&window, VessaTheme::sidebar());
            window.resize(1140, 720);
            // The view renders its pages in the background.
            QTest::qWait(400);
            test::saveScreenshot(&window, QStringLiteral("document-workspace-wide-") + suffix);
        });

        space->setSelectedDocumentID(documents[1].id);
        QVERIFY(settled(space->viewer()));
        window.resize(620, 720);
        QCoreApplication::processEvents();
        QTRY_COMPARE(pageLabel(space->viewer()), QStringLiteral("1 / 1"));
        inEveryLook([&](const QString &suffix) {
            test::fillBackground(&window, VessaTheme::sidebar());
            window.resize(620, 720);
            QTest::qWait(400);
            test::saveScreenshot(&window, QStringLiteral("document-workspace-narrow-") + suffix);
        });

        auto *sheet = new MovementDocumentPreview(m_app->app.environment(), m_app->movement, m_app->scope,
                                                  documents[0].id, &window);
        vessaSensitive(sheet->body(), true);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(settled(sheet->viewer()));
        QTRY_COMPARE(pageLabel(sheet->viewer()), QStringLiteral("1 / 3"));
        inEveryLook([&](const QString &suffix) {
            QTest::qWait(400);
            test::saveScreenshot(sheet, QStringLiteral("document-preview-") + suffix);
        });
        // reject closes the sheet once its screenshots are saved.
        sheet->reject();
    }
};

QTEST_MAIN(MovementDocumentWorkspaceTest)
#include "tst_movement_document_workspace.moc"
