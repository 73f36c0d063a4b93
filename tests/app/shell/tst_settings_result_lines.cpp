// The lines that report how a restore or a clearing ended, in the data pane of the real
// main window at its smallest sizes: the user sees the outcome without scrolling for it.
#include "app/vur_app_services.h"
#include "app/zorvik_app.h"
#include "app/window_placement.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/backup/vur_backup_service.h"
#include "core/integrations/settings_pane.h"
#include "core/shell/dashboard_navigation.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/temp_folder.h"
#include "ui/backup/backup_restore_review.h"
#include "ui/backup/backup_settings_card.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_status_message.h"
#include "ui/integrations/local_data_settings_section.h"
#include "ui/integrations/token_settings_view.h"
#include "ui/shell/section_area.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QTest>
#include <memory>

using namespace zorvik;

namespace {

// The main window with one synchronised account, as large as a screen of `screen` leaves
// it (never below its smallest content, 1024 × 720), on the data pane of the settings.
struct DataPaneWindow {
    // Declared before zorvik, so the application built from the container's platform is destroyed
    // first, while the container still exists.
    TestAppContainer app;
    // A unique_ptr, so the application is created in the constructor body only after
    // synchronousFigures is set.
    std::unique_ptr<ZorvikApp> zorvik;

    explicit DataPaneWindow(QSize screen)
    {
        app.synchronousFigures = true;
        zorvik = std::make_unique<ZorvikApp>(app.platform());
        VurAppServices &services = zorvik->services();
        // The account is added and synchronised on the container's test clock; a failure calls
        // qFatal, which ends the whole process rather than one data row.
        if (!services.accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA)
            || !runSyncToEnd(*services.sync(), app.clock))
            qFatal("No synchronised account");
        ZorvikMainWindow *window = zorvik->mainWindow();
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("The window is not shown");
        // The height of a visible menu bar, else 0; it is added to the minimum so the content
        // below the menu still gets 720 px.
        const int menu = window->menuWidget() && window->menuWidget()->isVisible() ? window->menuWidget()->height() : 0;
        // Only the frame's top and bottom count, since the screen's height must hold the title bar
        // and lower edge as well as the window.
        const int frame = estimatedWindowFrame.top() + estimatedWindowFrame.bottom();
        // The height is the screen minus the frame, never below 720 plus the menu; if the frame's
        // top and bottom came to 40 with no menu, the 1024 × 720 row would ask for 680, raised to
        // 720, and the 1280 × 800 row would get 760.
        window->resize(screen.width(), qMax(screen.height() - frame, minimumContent + menu));
        // The data pane is opened after the resize, so it is first laid out at the final size.
        zorvik->navigation().showSettings(SettingsPane::Data);
        settle();
    }

    static constexpr int minimumContent = 720;

    // QApplication::processEvents leaves deferred deletions alone, so they are sent explicitly;
    // the second pass handles what the first pass and the deletions posted.
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    ZorvikMainWindow *window() const { return zorvik->mainWindow(); }
    // Null when the section area shows a screen other than TokenSettingsView.
    TokenSettingsView *settings() const
    {
        return qobject_cast<TokenSettingsView *>(window()->sectionArea()->currentScreen());
    }
    // The first child of type T anywhere below the settings view; null when the settings are not
    // current or hold no such child.
    template <typename T>
    T *find() const
    {
        TokenSettingsView *view = settings();
        return view ? view->findChild<T *>() : nullptr;
    }
};

// Wholly inside every scroll area's viewport around it and inside the window.
bool wholyInView(QWidget *line)
{
    // A hidden or zero-height line counts as out of view, so a line that has not been laid out
    // fails.
    if (!line || !line->isVisible() || line->height() == 0)
        return false;
    // Every ancestor is walked, not only the nearest, so a scroll area nested in another must show
    // the line as well.
    for (QWidget *above = line->parentWidget(); above; above = above->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(above);
        if (!scroll)
            continue;
        QWidget *viewport = scroll->viewport();
        // The line's rectangle mapped into the viewport; a line scrolled even partly out of the
        // viewport fails here.
        if (!viewport->rect().contains(QRect(line->mapTo(viewport, QPoint(0, 0)), line->size())))
            return false;
    }
    // Last, the line must lie inside its top-level window, which catches a pane cut off by the
    // window's own edge.
    return line->window()->rect().contains(QRect(line->mapTo(line->window(), QPoint(0, 0)), line->size()));
}

} // namespace

class SettingsResultLinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows for both tests below: the smallest content size itself and a larger screen.
    void sizes_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 × 720") << QSize(1024, 720);
        QTest::newRow("1280 × 800") << QSize(1280, 800);
    }

    void theRestoresSentenceIsInView_data() { sizes_data(); }
    void theRestoresSentenceIsInView()
    {
        QFETCH(QSize, screen);
        DataPaneWindow w(screen);
        auto *card = w.find<BackupSettingsCard>();
        QVERIFY(card);
        TempFolder files;
        const QString path = files.at(QStringLiteral("zaloha.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The backup document is made from the application's own data and written to a temporary
        // file, so the restore reads a file the application produced.
        file.write(w.zorvik->services().backup()->makeDocument(false).encoded());
        file.close();

        // Taking the file opens the review sheet; its button label is checked first, so the
        // merging restore is the one clicked.
        card->takeFile(path);
        auto *review = qobject_cast<BackupRestoreReview *>(card->sheet());
        QVERIFY(review);
        QCOMPARE(review->restoreButton()->text(), QStringLiteral("Sloučit a obnovit"));
        review->restoreButton()->click();
        DataPaneWindow::settle();

        // Looked up again rather than reused, since settle has run the deferred deletions.
        card = w.find<BackupSettingsCard>();
        QVERIFY(card);
        QVERIFY(card->noticeLine()->text().startsWith(QStringLiteral("Obnova dokončena.")));
        // QTRY_VERIFY retries up to its default five seconds, so a line brought into view by a
        // later layout pass still counts.
        QTRY_VERIFY(wholyInView(card->noticeLine()));
    }

    void theClearingsSentenceIsInView_data() { sizes_data(); }
    void theClearingsSentenceIsInView()
    {
        QFETCH(QSize, screen);
        DataPaneWindow w(screen);
        auto *section = w.find<LocalDataSettingsSection>();
        QVERIFY(section);
        // The confirmation appears in a separate top-level window; every visible top-level window
        // is searched and the first that holds the confirm button is used.
        section->findChild<QAbstractButton *>(QStringLiteral("clear-local-history"))->click();
        QAbstractButton *confirm = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !confirm)
                confirm = widget->findChild<QAbstractButton *>(QStringLiteral("clear-local-history-confirm"));
        QVERIFY(confirm);
        confirm->click();
        DataPaneWindow::settle();

        // Looked up again after settle, for the same reason as the card in the restore test.
        section = w.find<LocalDataSettingsSection>();
        QVERIFY(section);
        QWidget *line = section->findChild<QWidget *>(QStringLiteral("clear-local-history-result"));
        QVERIFY(line && line->isVisible());
        QTRY_VERIFY(wholyInView(line));
    }
};

QTEST_MAIN(SettingsResultLinesTest)
#include "tst_settings_result_lines.moc"
