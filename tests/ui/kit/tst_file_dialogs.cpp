#include "platform/memory_settings_store.h"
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
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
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

// What Qt's own dialogs keep desktop-wide, key by key.
QVariantMap qtDialogRecord()
{
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    QVariantMap values;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key));
    return values;
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt's desktop-wide record lands in this class's own home, never the developer's.
    void initTestCase()
    {
        m_home = qEnvironmentVariable("HOME");
        m_configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_ownHome.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }
    void cleanupTestCase()
    {
        qputenv("HOME", QFile::encodeName(m_home));
        if (!m_configHome.isNull())
            qputenv("XDG_CONFIG_HOME", m_configHome);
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
    // folder last chosen from, while it is there.
    void aDialogOpensInTheStartFolder()
    {
        OwnHome own;
        std::unique_ptr<QFileDialog> dialog(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(dialog.get()), canonical(own.home.path()));

        QVERIFY(QDir().mkpath(own.documents()));
        dialog.reset(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(dialog.get()), canonical(own.documents()));

        const QString chosen = own.home.at(QStringLiteral("Stažené"));
        QVERIFY(QDir().mkpath(chosen));
        QFile picked(chosen + QStringLiteral("/doklad.pdf"));
        QVERIFY(picked.open(QIODevice::WriteOnly));
        picked.close();
        dialog->setDirectory(chosen);
        dialog->selectFile(picked.fileName());
        static_cast<QDialog *>(dialog.get())->accept();
        dialog.reset(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(dialog.get()), canonical(chosen));

        // A cancelled dialog leaves the folder as it was.
        dialog->setDirectory(own.home.path());
        static_cast<QDialog *>(dialog.get())->reject();
        dialog.reset(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(dialog.get()), canonical(chosen));

        QVERIFY(QDir(chosen).removeRecursively());
        dialog.reset(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(dialog.get()), canonical(own.documents()));
    }

    // Qt's dialog writes the folders it saw into QtProject.conf (mode 0644) as it goes: that
    // record is as it was before once the dialog is gone, with or without one of another
    // program. The chosen folder and the recent ones are in the application's settings
    // instead, and the next dialog starts from them.
    void chosenFoldersStayInTheApplicationsSettings_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("no record") << QByteArray();
        QTest::newRow("another program's record")
            << QByteArray("[FileDialog]\nhistory=file:///srv/jine\nlastVisited=file:///srv/jine\n"
                          "viewMode=List\n\n[Barvy]\nposledni=modra\n");
    }
    void chosenFoldersStayInTheApplicationsSettings()
    {
        QFETCH(QByteArray, before);
        const QString record = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
        if (!record.startsWith(m_ownHome.path() + QLatin1Char('/')))
            QSKIP("Qt fixed its settings folder before this class could move it; run the class alone");
        QFile::remove(record);
        const auto removeRecord = qScopeGuard([record] { QFile::remove(record); });
        if (!before.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(record).path()));
            QVERIFY(writePlainFile(record, before));
        }
        const QVariantMap recordBefore = qtDialogRecord();
        QCOMPARE(recordBefore.value(QStringLiteral("Barvy/posledni")).toString(),
                 before.isEmpty() ? QString() : QStringLiteral("modra"));

        MemorySettingsStore store;
        FileDialogs::attachStore(&store);
        const auto detach = qScopeGuard([] { FileDialogs::attachStore(nullptr); });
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

        QCOMPARE(QFile::exists(record), !before.isEmpty());
        QCOMPARE(qtDialogRecord(), recordBefore);
        QCOMPARE(filesHolding(m_ownHome.path(), chosen), QStringList());
        QCOMPARE(canonical(store.text(FileDialogs::lastFolderKey).value), chosen);
        QVERIFY(store.textList(FileDialogs::historyKey).value.contains(chosen));

        // The next run starts from the store, not from anything Qt kept in this process.
        MemorySettingsStore fresh;
        FileDialogs::attachStore(&fresh);
        QCOMPARE(folderOf(std::unique_ptr<QFileDialog>(FileDialogs::make(nullptr)).get()), canonical(QDir::homePath()));
        FileDialogs::attachStore(&store);
        const std::unique_ptr<QFileDialog> next(FileDialogs::make(nullptr));
        QCOMPARE(folderOf(next.get()), chosen);
        QVERIFY(next->history().contains(chosen));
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
        QTRY_VERIFY(std::any_of(loaded.cbegin(), loaded.cend(), [&](const QList<QVariant> &signal) {
            return QDir::cleanPath(signal.first().toString()) == QDir::cleanPath(folder.path());
        }));
        QCOMPARE(view->model()->rowCount(view->rootIndex()), 3);

        const QRect available = dialog->screen()->availableGeometry();
        QVERIFY(available.contains(dialog->frameGeometry()));
        const bool screenWide = dialog->frameGeometry().width() < available.width();
        const QHeaderView *header = view->header();
        const QFontMetrics metrics(view->font());
        int others = 0;
        for (int column = 0; column < header->count(); ++column) {
            const QString name = view->model()->headerData(column, Qt::Horizontal).toString();
            if (column > 0)
                others += header->sectionSize(column);
            else if (!screenWide)
                continue;
            const int needed = std::max(static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column),
                                        header->sectionSizeHint(column));
            QVERIFY2(header->sectionSize(column) >= needed, qPrintable(name));
            for (int row = 0; row < 3; ++row) {
                const QString text = view->model()->index(row, column, view->rootIndex()).data().toString();
                QVERIFY2(header->sectionSize(column) > metrics.horizontalAdvance(text),
                         qPrintable(name + QStringLiteral(": ") + text));
            }
        }
        QCOMPARE(header->sectionSize(0), std::max(header->minimumSectionSize(), view->viewport()->width() - others));

        const QFontMetrics placeMetrics(places->font());
        for (int row = 0; row < places->model()->rowCount(); ++row) {
            const QString place = places->model()->index(row, 0).data().toString();
            QVERIFY2(places->viewport()->width() > placeMetrics.horizontalAdvance(place) + places->iconSize().width(),
                     qPrintable(place));
        }
    }

private:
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
