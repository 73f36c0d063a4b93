#include "support/temp_folder.h"
#include "ui/kit/file_dialogs.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QScopeGuard>
#include <QTest>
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

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_MAIN(FileDialogsTest)
#include "tst_file_dialogs.moc"
