#include "platform/app_folders.h"
#include "support/loop_pass.h"
#include "support/temp_folder.h"
#include "support/ui/looks.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/kit/file_dialogs.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeView>
#include <memory>

using namespace zorvik;

namespace {

// What the dialog's list shows in the size column for `path`.
QString shownSize(QFileDialog *dialog, const QString &path)
{
    auto *files = dialog->findChild<QFileSystemModel *>();
    if (!files)
        return QStringLiteral("<no model>");
    QModelIndex index = files->index(path, 1);
    if (QAbstractProxyModel *proxy = dialog->proxyModel())
        index = proxy->mapFromSource(index);
    return index.data().toString();
}

// A home of the test's own, the process working elsewhere; both are put back afterwards.
class OwnHome {
public:
    OwnHome()
        : m_home(qEnvironmentVariable("HOME")), m_working(QDir::currentPath())
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        QDir::setCurrent(working.path());
        FileDialogs::forgetLastFolder();
    }
    ~OwnHome()
    {
        qputenv("HOME", QFile::encodeName(m_home));
        QDir::setCurrent(m_working);
        FileDialogs::forgetLastFolder();
    }
    QString documents() const { return home.at(QStringLiteral("Documents")); }

    TempFolder home;
    TempFolder working;

private:
    QString m_home;
    QString m_working;
};

QString folderOf(QFileDialog *dialog)
{
    return QDir(dialog->directory().absolutePath()).canonicalPath();
}

QString canonical(const QString &path)
{
    return QDir(path).canonicalPath();
}

bool writeSized(const QString &path, qint64 bytes)
{
    return writePlainFile(path, QByteArray(bytes, 'x'));
}

// Every file under `root` whose bytes hold `text`.
QStringList filesHolding(const QString &root, const QString &text)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            found << file.fileName();
    }
    return found;
}

// Whether `signals` of directoryLoaded() announced `folder`.
bool announced(const QSignalSpy &signals, const QString &folder)
{
    return std::any_of(signals.cbegin(), signals.cend(), [&](const QList<QVariant> &signal) {
        return QDir::cleanPath(signal.first().toString()) == QDir::cleanPath(folder);
    });
}

// The first column of the list narrower than its own width or a text it shows, with that
// text; empty when all fit. The name counts only where the screen left the dialog room.
QString cutColumn(const QFileDialog *dialog, const QTreeView *view)
{
    const bool screenWide = dialog->frameGeometry().width() < dialog->screen()->availableGeometry().width();
    const QHeaderView *header = view->header();
    const QFontMetrics metrics(view->font());
    const int rows = view->model()->rowCount(view->rootIndex());
    for (int column = screenWide ? 0 : 1; column < header->count(); ++column) {
        const QString name = view->model()->headerData(column, Qt::Horizontal).toString();
        const int needed = std::max(static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column),
                                    header->sectionSizeHint(column));
        if (header->sectionSize(column) < needed)
            return name;
        for (int row = 0; row < rows; ++row) {
            const QString text = view->model()->index(row, column, view->rootIndex()).data().toString();
            if (header->sectionSize(column) <= metrics.horizontalAdvance(text))
                return name + QStringLiteral(": ") + text;
        }
    }
    return {};
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every file of Qt's lands in this class's own home, never the developer's; the
    // application's private tree is in it as in a user's.
    void initTestCase()
    {
        m_home = qEnvironmentVariable("HOME");
        m_configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_ownHome.path()));
        qunsetenv("XDG_CONFIG_HOME");
        AppFolders::setConfigRootOverride(privateFolder());
        FileDialogs::keepQtsRecordPrivate();
    }
    void cleanupTestCase()
    {
        qputenv("HOME", QFile::encodeName(m_home));
        if (!m_configHome.isNull())
            qputenv("XDG_CONFIG_HOME", m_configHome);
        AppFolders::setConfigRootOverride({});
        test::resetLook();
    }

    // Qt writes the bytes of a small file with the locale's one word; the dialog shows the
    // Czech plural. From 1 KiB on Qt's own units stay.
    void theSizeColumnCountsBytesInCzech_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one") << 1 << QStringLiteral("1 bajt");
        QTest::newRow("three") << 3 << QStringLiteral("3 bajty");
        QTest::newRow("six hundred") << 600 << QStringLiteral("600 bajtů");
        QTest::newRow("twenty-two") << 22 << QStringLiteral("22 bajtů");
        QTest::newRow("empty") << 0 << QStringLiteral("0 bajtů");
        QTest::newRow("just under 1 KiB") << 1023 << QStringLiteral("1\u00a0023 bajtů");
    }
    void theSizeColumnCountsBytesInCzech()
    {
        QFETCH(int, bytes);
        QFETCH(QString, shown);
        TempFolder folder;
        const QString path = folder.at(QStringLiteral("doklad.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        file.close();
        const std::unique_ptr<QFileDialog> dialog(FileDialogs::make(nullptr));
        dialog->setDirectory(folder.path());
        QCOMPARE(shownSize(dialog.get(), path), shown);
    }

    void largerSizesKeepQtsUnits()
    {
        TempFolder folder;
        const QString path = folder.at(QStringLiteral("velky.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
        file.close();
        const std::unique_ptr<QFileDialog> dialog(FileDialogs::make(nullptr));
        dialog->setDirectory(folder.path());
        auto *files = dialog->findChild<QFileSystemModel *>();
        QCOMPARE(shownSize(dialog.get(), path), files->index(path, 1).data().toString());
    }

    // Never the process's working folder: Documents when there is one, else home; then the
    // folder the last dialog showed, chosen or not, while it is there.
    void aDialogOpensInTheStartFolder_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void aDialogOpensInTheStartFolder()
    {
        QFETCH(bool, accepted);
        OwnHome own;
        std::unique_ptr<QFileDialog> dialog(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(dialog.get()), canonical(own.home.path()));
        dialog.reset();

        QVERIFY(QDir().mkpath(own.documents()));
        FileDialogs::forgetLastFolder();
        dialog.reset(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(dialog.get()), canonical(own.documents()));

        const QString shown = own.home.at(QStringLiteral("Stažené"));
        QVERIFY(QDir().mkpath(shown));
        dialog->setDirectory(shown);
        if (accepted) {
            dialog->selectFile(shown + QStringLiteral("/doklad.pdf"));
            static_cast<QDialog *>(dialog.get())->accept();
        } else {
            static_cast<QDialog *>(dialog.get())->reject();
        }
        dialog.reset();
        dialog.reset(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(dialog.get()), canonical(shown));
        dialog.reset();

        QVERIFY(QDir(shown).removeRecursively());
        dialog.reset(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(dialog.get()), canonical(own.documents()));
    }

    // Qt's dialog writes the folders it showed into its record (mode 0644) as it goes: that
    // record is in the application's private folder, and another program's in the shared
    // place stays as it was, byte for byte, whether there is one or not. The next dialog
    // starts from the private record.
    void qtsRecordStaysPrivate_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("no shared record") << QByteArray();
        QTest::newRow("another program's record")
            << QByteArray("[FileDialog]\nhistory=file:///srv/jine\nlastVisited=file:///srv/jine\n"
                          "viewMode=List\n\n[Barvy]\nposledni=modra\n");
    }
    void qtsRecordStaysPrivate()
    {
        QFETCH(QByteArray, before);
        const QString shared = m_ownHome.at(QStringLiteral(".config/QtProject.conf"));
        QFile::remove(shared);
        const auto removeShared = qScopeGuard([shared] { QFile::remove(shared); });
        if (!before.isEmpty())
            QVERIFY(writePlainFile(shared, before));

        TempFolder backups;
        const QString chosen = canonical(backups.path());
        {
            const std::unique_ptr<QFileDialog> dialog(FileDialogs::make(nullptr));
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            dialog->setDirectory(chosen);
            QSignalSpy selected(dialog.get(), &QFileDialog::fileSelected);
            static_cast<QDialog *>(dialog.get())->accept();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(canonical(selected.first().first().toString()), chosen);
        }

        QCOMPARE(QFile::exists(shared), !before.isEmpty());
        if (!before.isEmpty()) {
            QFile file(shared);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
        const QString record = privateFolder() + QStringLiteral("/QtProject.conf");
        QCOMPARE(filesHolding(m_ownHome.path(), chosen), QStringList{record});
        QCOMPARE(fileMode(privateFolder()), 0700);

        const std::unique_ptr<QFileDialog> next(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(next.get()), chosen);
        QVERIFY(next->history().contains(chosen));
        QVERIFY(!next->history().contains(QStringLiteral("/srv/jine")));
    }

    // Once the folder is read every column is at least as wide as the widest text it shows,
    // in every text size, and so are the places beside the list; the dialog stays inside the
    // screen's free area. Where the screen is too narrow for all of it, the name column takes
    // what is left.
    void columnsFitTheirText_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::newRow("100 %") << VessaTextSize::Standard;
        QTest::newRow("125 %") << VessaTextSize::Larger;
        QTest::newRow("150 %") << VessaTextSize::Largest;
    }
    void columnsFitTheirText()
    {
        QFETCH(VessaTextSize, size);
        test::applyLook(test::Look{QStringLiteral("look"), VessaAppearance::Light, size, false});
        const auto reset = qScopeGuard([] { test::resetLook(); });
        TempFolder folder;
        QVERIFY(writeSized(folder.at(QStringLiteral("dokument.pdf")), 600));
        QVERIFY(writeSized(folder.at(QStringLiteral("výpis z účtu za prosinec.pdf")), 270 * 1024));
        QVERIFY(QDir().mkpath(folder.at(QStringLiteral("Zálohy"))));

        const std::unique_ptr<QFileDialog> dialog(FileDialogs::make(nullptr));
        auto *files = dialog->findChild<QFileSystemModel *>();
        auto *view = dialog->findChild<QTreeView *>();
        auto *splitter = dialog->findChild<QSplitter *>();
        QVERIFY(files && view && splitter && splitter->count() == 2);
        auto *places = qobject_cast<QAbstractItemView *>(splitter->widget(0));
        QVERIFY(places);
        QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder.path());
        dialog->show();
        QTRY_VERIFY_WITH_TIMEOUT(announced(loaded, folder.path()), 60000);
        runOneLoopPass();
        QCOMPARE(view->model()->rowCount(view->rootIndex()), 3);

        QVERIFY(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
        const QString cut = cutColumn(dialog.get(), view);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        const QHeaderView *header = view->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column)
            others += header->sectionSize(column);
        QCOMPARE(header->sectionSize(0), std::max(header->minimumSectionSize(), view->viewport()->width() - others));

        const QFontMetrics placeMetrics(places->font());
        for (int row = 0; row < places->model()->rowCount(); ++row) {
            const QString place = places->model()->index(row, 0).data().toString();
            QVERIFY2(places->viewport()->width() > placeMetrics.horizontalAdvance(place) + places->iconSize().width(),
                     qPrintable(place));
        }
    }

    // A path typed into the name field is read ahead for its completion while the list still
    // shows the folder before; when Enter takes the dialog there, every size and type is
    // known already and no reading is announced again, yet the columns fit them at once.
    void columnsFitAFolderReadAheadForATypedPath()
    {
        TempFolder empty;
        TempFolder typed;
        QVERIFY(writeSized(typed.at(QStringLiteral("výpis z účtu za prosinec 2026, Vur banka, běžný účet.txt")), 1023));
        QVERIFY(QDir().mkpath(typed.at(QStringLiteral("Zálohy"))));
        // The columns as Qt sizes them at first, not as the dialogs before left them.
        QFile::remove(privateFolder() + QStringLiteral("/QtProject.conf"));

        const std::unique_ptr<QFileDialog> dialog(FileDialogs::make(nullptr));
        auto *files = dialog->findChild<QFileSystemModel *>();
        auto *view = dialog->findChild<QTreeView *>();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(files && view && name);
        QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(empty.path());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTRY_VERIFY_WITH_TIMEOUT(announced(loaded, empty.path()), 60000);
        runOneLoopPass();

        QTest::keyClicks(name, typed.path() + u'/');
        QTRY_VERIFY_WITH_TIMEOUT(announced(loaded, typed.path()), 60000);
        runOneLoopPass();
        QCOMPARE(folderOf(dialog.get()), canonical(empty.path()));
        const QString before = cutColumn(dialog.get(), view);
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(folderOf(dialog.get()), canonical(typed.path()));
        QCOMPARE(view->model()->rowCount(view->rootIndex()), 2);
        runOneLoopPass();
        const QString cut = cutColumn(dialog.get(), view);
        QVERIFY2(cut.isEmpty(), qPrintable(cut + QStringLiteral(" (before: ") + before + u')'));
    }

private:
    // The application's private configuration folder in this class's home.
    QString privateFolder() const { return m_ownHome.at(QStringLiteral(".config/Zorvik")); }

    TempFolder m_ownHome;
    QString m_home;
    QByteArray m_configHome;
    // The application's font follows the text size, as in the app.
    PrivacyPreferences m_privacy;
    VessaAppearanceRoot m_root{nullptr, &VessaAppearancePreferences::shared(), &VessaTextPreferences::shared(),
                               &m_privacy};
};

QTEST_MAIN(FileDialogsTest)
#include "tst_file_dialogs.moc"
