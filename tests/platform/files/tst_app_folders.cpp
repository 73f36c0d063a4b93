/*
 * Tests the private-storage file helpers: the data and configuration roots with their overrides,
 * atomic writes, tightening of modes, removal of leftover temporaries and size-limited reads. Each
 * test works inside a TempFolder; the root overrides are set through static calls and so carry
 * over to later tests, which is why every test that sets one clears it with an empty value before
 * ending. Expected modes are 0600 for files and 0700 for folders the helpers create or tighten. A
 * failed write must leave the tree exactly as it was, and no helper may write through, replace or
 * change the mode of a symbolic link's target.
 */
#include <QStandardPaths>
#include <QTest>

#include "platform/app_folders.h"
#include "platform/private_tree.h"
#include "support/temp_folder.h"

#include <sys/stat.h>

using namespace zorvik;
using Status = FileRead::Status;

// Lets Status be used in QTest data columns and with QFETCH.
Q_DECLARE_METATYPE(zorvik::FileRead::Status)

namespace {

// An unreadable file yields a marker that no test writes, so a failed open can never compare equal
// to expected content.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// m_dir is shared by the first tests; tests that need an exact listing or a fixed layout make
// their own TempFolder.
class AppFoldersTest : public QObject {
    Q_OBJECT

    TempFolder m_dir;

private Q_SLOTS:
    void rootsStayOutOfTheUsersFolders()
    {
        // Test mode points QStandardPaths into .qttest folders, so the default roots must lie
        // there and not in the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(AppFolders::dataRoot().contains(QLatin1String(".qttest")));
        QVERIFY(AppFolders::configRoot().contains(QLatin1String(".qttest")));
        AppFolders::setDataRootOverride(m_dir.at(QStringLiteral("data")));
        AppFolders::setConfigRootOverride(m_dir.at(QStringLiteral("config")));
        QCOMPARE(AppFolders::dataRoot(), m_dir.at(QStringLiteral("data")));
        QCOMPARE(AppFolders::configRoot(), m_dir.at(QStringLiteral("config")));
        // An empty override goes back to the default root, as the final check shows.
        AppFolders::setDataRootOverride({});
        AppFolders::setConfigRootOverride({});
        QVERIFY(AppFolders::dataRoot().contains(QLatin1String(".qttest")));
    }

    void atomicWriteCreatesPrivateFoldersAndFile()
    {
        // Neither new nor deeper exists yet, so the write has to create both folders before the
        // file.
        const QString path = m_dir.at(QStringLiteral("new/deeper/accounts.json"));
        QVERIFY(writeFileAtomically(path, "{}"));
        QCOMPARE(contentOf(path), QByteArray("{}"));
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(fileMode(m_dir.at(QStringLiteral("new"))), 0700);
        QCOMPARE(fileMode(m_dir.at(QStringLiteral("new/deeper"))), 0700);
        // A folder that was there before keeps its mode.
        QCOMPARE(fileMode(m_dir.path()), 0700);
        // Hidden entries are counted too, so any temporary file used for the write must be gone
        // once it returns.
        QVERIFY(QDir(m_dir.at(QStringLiteral("new/deeper"))).entryList(QDir::Files | QDir::Hidden) == QStringList{QStringLiteral("accounts.json")});
    }

    void atomicWriteReplacesAndTightensAnExistingFile()
    {
        const QString path = m_dir.at(QStringLiteral("existing.json"));
        // The old content is longer than "new", so any old bytes left past the new ones would show
        // in the content comparison.
        QVERIFY(writePlainFile(path, "old content that is longer"));
        // The file starts at 0644; the atomic write must bring it down to 0600.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
        QVERIFY(writeFileAtomically(path, "new"));
        QCOMPARE(contentOf(path), QByteArray("new"));
        QCOMPARE(fileMode(path), 0600);
    }

    void failedAtomicWriteLeavesNothing_data()
    {
        QTest::addColumn<QString>("relativePath");
        // The parent path is a regular file, so no folder can be created under it; in the second
        // row the target itself is an existing folder.
        QTest::newRow("folder is a regular file") << QStringLiteral("blocker/file.json");
        QTest::newRow("target is a folder") << QStringLiteral("folder");
    }
    void failedAtomicWriteLeavesNothing()
    {
        QFETCH(QString, relativePath);
        TempFolder dir;
        QVERIFY(writePlainFile(dir.at(QStringLiteral("blocker")), "keep"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(!writeFileAtomically(dir.at(relativePath), "data"));
        QCOMPARE(contentOf(dir.at(QStringLiteral("blocker"))), QByteArray("keep"));
        QVERIFY(QFileInfo(dir.at(QStringLiteral("folder"))).isDir());
        // Only the two entries made before remain, hidden names included, so a failed write leaves
        // no temporary behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("blocker"), QStringLiteral("folder")}));
        // The folder that was the target is still empty: nothing was written into it.
        QVERIFY(QDir(dir.at(QStringLiteral("folder"))).isEmpty());
    }

    // A planted link never redirects a write: the file it points at stays as it was
    // and the link stays a link.
    void linkAtTheTargetIsRefused_data()
    {
        QTest::addColumn<QString>("pointsAt");
        QTest::newRow("a file of the user") << QStringLiteral("notes.txt");
        QTest::newRow("nothing yet") << QStringLiteral("gone.txt");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }
    void linkAtTheTargetIsRefused()
    {
        QFETCH(QString, pointsAt);
        TempFolder dir;
        QVERIFY(writePlainFile(dir.at(QStringLiteral("notes.txt")), "the user's own notes"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // CNB holds only the link, so its final listing shows whether the write left a temporary
        // or replaced the link.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("CNB")));
        const QString link = dir.at(QStringLiteral("CNB/rates-v1.json"));
        // The link is made even when its target does not exist (gone.txt) or is a folder.
        QVERIFY(QFile::link(dir.at(pointsAt), link));
        QVERIFY(!writeFileAtomically(link, "{\"rates\":[]}"));
        QVERIFY(isSymbolicLink(link));
        // The link keeps its original target, so the write neither replaced it with a regular file
        // nor repointed it.
        QCOMPARE(QFileInfo(link).symLinkTarget(), dir.at(pointsAt));
        QCOMPARE(contentOf(dir.at(QStringLiteral("notes.txt"))), QByteArray("the user's own notes"));
        QVERIFY(!QFileInfo::exists(dir.at(QStringLiteral("gone.txt"))));
        QVERIFY(QDir(dir.at(QStringLiteral("folder"))).isEmpty());
        // QDir::System is included so that a dangling link, as in the gone.txt row, still shows up
        // in the listing.
        QCOMPARE(QDir(dir.at(QStringLiteral("CNB"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("rates-v1.json")});
    }

    // Below the data root every folder is the application's own: a link in place of
    // one is refused, while the root itself may live elsewhere.
    void linkInPlaceOfAFolderBelowTheRootIsRefused_data()
    {
        QTest::addColumn<bool>("configRoot");
        QTest::newRow("data root") << false;
        QTest::newRow("configuration root") << true;
    }
    void linkInPlaceOfAFolderBelowTheRootIsRefused()
    {
        QFETCH(bool, configRoot);
        TempFolder dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real-root")));
        // The root itself is a link to real-root, which the helpers accept.
        QVERIFY(QFile::link(dir.at(QStringLiteral("real-root")), dir.at(QStringLiteral("root"))));
        const QString root = dir.at(QStringLiteral("root"));
        if (configRoot)
            AppFolders::setConfigRootOverride(root);
        else
            AppFolders::setDataRootOverride(root);
        // CNB below the root is a link to an outside folder, so writing a file or creating a
        // folder through it must fail.
        QVERIFY(QFile::link(dir.at(QStringLiteral("elsewhere")), root + QStringLiteral("/CNB")));

        QVERIFY(!writeFileAtomically(root + QStringLiteral("/CNB/rates-v1.json"), "{}"));
        QVERIFY(!writeFileAtomically(root + QStringLiteral("/CNB/deeper/history-v1.json"), "{}"));
        QVERIFY(!ensurePrivateFolder(root + QStringLiteral("/CNB/deeper")));
        // Nothing reached the link's target, not even a folder made on the way to the deeper file.
        QVERIFY(QDir(dir.at(QStringLiteral("elsewhere"))).isEmpty());
        // The root followed: a file directly in it is written where the link points.
        QVERIFY(writeFileAtomically(root + QStringLiteral("/settings.json"), "{}"));
        // The file written directly in the linked root ends up in real-root.
        QCOMPARE(contentOf(dir.at(QStringLiteral("real-root/settings.json"))), QByteArray("{}"));
        // Both overrides are cleared whichever row ran, so later tests see the default roots.
        AppFolders::setDataRootOverride({});
        AppFolders::setConfigRootOverride({});
    }

    // Folders and files made by an older version, or by hand, become private again.
    void existingFoldersBelowTheRootAreTightened()
    {
        TempFolder dir;
        const QString root = dir.at(QStringLiteral("data"));
        AppFolders::setDataRootOverride(root);
        QVERIFY(QDir().mkpath(root + QStringLiteral("/Notes/account")));
        // Both folders start at 0755.
        for (const QString &folder : {root + QStringLiteral("/Notes"), root + QStringLiteral("/Notes/account")})
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
        // Writing a file below the root also tightens the existing folders on its path, as the
        // 0700 checks after it show.
        QVERIFY(writeFileAtomically(root + QStringLiteral("/Notes/account/notes.json"), "{}"));
        QCOMPARE(fileMode(root + QStringLiteral("/Notes")), 0700);
        QCOMPARE(fileMode(root + QStringLiteral("/Notes/account")), 0700);
        QCOMPARE(fileMode(root + QStringLiteral("/Notes/account/notes.json")), 0600);

        const QString receipt = root + QStringLiteral("/Notes/account/receipt.pdf");
        QVERIFY(writePlainFile(receipt, "%PDF-"));
        QVERIFY(QFile::setPermissions(receipt, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                   | QFileDevice::ReadOther));
        // Brings an existing 0644 file down to 0600.
        QVERIFY(tightenPrivateFile(receipt));
        QCOMPARE(fileMode(receipt), 0600);
        QVERIFY(QFile::link(receipt, receipt + QStringLiteral(".link")));
        // A link is refused with false rather than followed to the receipt it points at.
        QVERIFY(!tightenPrivateFile(receipt + QStringLiteral(".link")));
        // A path that does not exist counts as success.
        QVERIFY(tightenPrivateFile(root + QStringLiteral("/missing")));
        AppFolders::setDataRootOverride({});
    }

    // Loosened by hand (chmod 755 and 644): a start closes every folder and file again,
    // but never follows a link out of the tree.
    void looseModesAreTightenedThroughTheWholeTree()
    {
        TempFolder dir;
        const QString root = dir.at(QStringLiteral("data"));
        const QStringList folders{root, root + QStringLiteral("/ZorvikTransfers"), root + QStringLiteral("/calendar"),
                                  root + QStringLiteral("/calendar/deeper")};
        const QStringList files{root + QStringLiteral("/accounts.json"),
                                root + QStringLiteral("/ZorvikTransfers/own-accounts.json"),
                                root + QStringLiteral("/calendar/deeper/events.ics")};
        // outside.txt and the elsewhere folder lie beside the root; links to both are placed
        // inside the tree.
        const QString outside = dir.at(QStringLiteral("outside.txt"));
        const auto loose = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(folder));
        for (const QString &file : files + QStringList{outside}) {
            QVERIFY(writePlainFile(file, "x"));
            QVERIFY(QFile::setPermissions(file, loose));
        }
        for (const QString &folder : folders)
            QVERIFY(QFile::setPermissions(folder, loose | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
        QVERIFY(QFile::link(outside, root + QStringLiteral("/calendar/link.txt")));
        const QString outsideFolder = dir.at(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(outsideFolder));
        QVERIFY(QFile::setPermissions(outsideFolder, loose | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
        QVERIFY(QFile::link(outsideFolder, root + QStringLiteral("/calendar/up")));

        // Folders end at 0700 and files at 0600, while links are not followed, so outside.txt
        // keeps 0644 and elsewhere keeps 0755.
        tightenPrivateTree(root);
        for (const QString &folder : folders)
            QCOMPARE(fileMode(folder), 0700);
        for (const QString &file : files)
            QCOMPARE(fileMode(file), 0600);
        QCOMPARE(fileMode(outside), 0644);
        QCOMPARE(fileMode(outsideFolder), 0755);
        // A root that is a link, or nothing, is left alone.
        QVERIFY(QFile::setPermissions(root, loose | QFileDevice::ExeOwner));
        QVERIFY(QFile::link(root, dir.at(QStringLiteral("linked"))));
        tightenPrivateTree(dir.at(QStringLiteral("linked")));
        QCOMPARE(fileMode(root), 0744);
        // A root that does not exist must simply be passed over.
        tightenPrivateTree(dir.at(QStringLiteral("missing")));
    }

    void leftoverTemporariesAreRemoved()
    {
        TempFolder dir;
        // Kept names show what is not a temporary: .tmp has three characters, ab-cd1 contains a
        // dash, other.json is refused by the predicate, and notes.jsonAb12Cd lacks the dot.
        const QStringList kept{QStringLiteral("notes.json"), QStringLiteral("notes.json.tmp"),
                               QStringLiteral("notes.json.ab-cd1"), QStringLiteral("other.json.Ab12Cd"),
                               QStringLiteral("notes.jsonAb12Cd")};
        // The two removed names are an accepted base, a dot and six letters or digits.
        for (const QString &name : kept + QStringList{QStringLiteral("notes.json.Ab12Cd"), QStringLiteral("notes.json.zzzzzz")})
            QVERIFY(writePlainFile(dir.at(name), "x"));
        // The predicate says which base names are the application's own files whose temporaries
        // may be removed.
        removeLeftoverTemporaries(dir.path(), [](const QString &name) { return name == QLatin1String("notes.json"); });
        QStringList sortedKept = kept;
        sortedKept.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), sortedKept);
    }

    void boundedRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("regular file") << QStringLiteral("ten") << qint64(100) << Status::Ok << QByteArray("0123456789");
        // The limit is inclusive: ten bytes read with a limit of 10 succeed, while a limit of 9
        // gives TooLarge and no data.
        QTest::newRow("exactly the limit") << QStringLiteral("ten") << qint64(10) << Status::Ok << QByteArray("0123456789");
        QTest::newRow("one byte over") << QStringLiteral("ten") << qint64(9) << Status::TooLarge << QByteArray();
        QTest::newRow("empty file") << QStringLiteral("empty") << qint64(0) << Status::Ok << QByteArray();
        QTest::newRow("missing") << QStringLiteral("nothing-here") << qint64(100) << Status::Missing << QByteArray();
        // A path through a regular file counts as missing, not as a different error.
        QTest::newRow("missing folder") << QStringLiteral("ten/below") << qint64(100) << Status::Missing << QByteArray();
        // Any link, even to a regular file, is refused, as are folders and FIFOs.
        QTest::newRow("link to a regular file") << QStringLiteral("link") << qint64(100) << Status::NotRegularFile << QByteArray();
        QTest::newRow("dangling link") << QStringLiteral("dangling") << qint64(100) << Status::NotRegularFile << QByteArray();
        QTest::newRow("folder") << QStringLiteral("folder") << qint64(100) << Status::NotRegularFile << QByteArray();
        QTest::newRow("fifo") << QStringLiteral("fifo") << qint64(100) << Status::NotRegularFile << QByteArray();
    }
    void boundedRead()
    {
        QFETCH(QString, name);
        QFETCH(qint64, limit);
        QFETCH(Status, status);
        QFETCH(QByteArray, data);
        TempFolder dir;
        QVERIFY(writePlainFile(dir.at(QStringLiteral("ten")), "0123456789"));
        QVERIFY(writePlainFile(dir.at(QStringLiteral("empty")), ""));
        QVERIFY(QFile::link(dir.at(QStringLiteral("ten")), dir.at(QStringLiteral("link"))));
        QVERIFY(QFile::link(dir.at(QStringLiteral("gone")), dir.at(QStringLiteral("dangling"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.at(QStringLiteral("fifo"))).constData(), 0600), 0);

        const FileRead read = readFileWithLimit(dir.at(name), limit);
        QCOMPARE(read.status, status);
        QCOMPARE(read.data, data);
    }
};

QTEST_GUILESS_MAIN(AppFoldersTest)
#include "tst_app_folders.moc"
