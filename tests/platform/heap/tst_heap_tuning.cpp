#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "platform/heap_tuning.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace zorvik;

namespace {

#if defined(__GLIBC__)
// Bytes malloc holds in blocks mapped on their own.
std::size_t ownMappings()
{
    return mallinfo2().hblkhd;
}

// Allocates and touches `bytes`, so the allocation cannot be optimised away.
void *touched(std::size_t bytes)
{
    void *block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    void *volatile escaped = block;
    return escaped;
}
#endif

// Run as the test's own child: counts its starts in the environment, which a new start
// keeps, then asks for large pages and prints what it started with and its process name.
constexpr char restartProbe[] = "--restart-probe";

int probeRestart(char **argv)
{
    const int starts = qEnvironmentVariableIntValue("PROBE_STARTS") + 1;
    qputenv("PROBE_STARTS", QByteArray::number(starts));
    restartWithLargePages(argv);
    QFile name(QStringLiteral("/proc/self/comm"));
    const QByteArray comm = name.open(QIODevice::ReadOnly) ? name.readAll().trimmed() : QByteArray();
    std::printf("%d %s\n%s\n", starts, qgetenv("GLIBC_TUNABLES").constData(), comm.constData());
    return 0;
}

} // namespace

// Whole-history lists are freed on workers after every change; the process gives their
// memory back only when each such block has a mapping of its own.
class HeapTuningTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#if !defined(__GLIBC__)
        QSKIP("The heap is tuned for glibc only");
#else
        returnLargeBlocksToTheSystem();
#endif
    }

    void largeBlocksAreMappedAndReturned_data()
    {
        QTest::addColumn<qulonglong>("freedBefore");
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<bool>("ownMapping");
        const qulonglong large = largeBlockBytes;
        QTest::newRow("a block of the large size") << 0ull << large << true;
        QTest::newRow("a whole-history list") << 0ull << 48 * large << true;
        QTest::newRow("a block just under the large size") << 0ull << large - 64 * 1024 << false;
        // glibc would raise its threshold to the freed block's size and keep the next
        // smaller lists in an arena.
        QTest::newRow("after a larger block was freed") << 16 * large << 2 * large << true;
        QTest::newRow("after many larger blocks were freed") << 24 * large << large << true;
    }

    void largeBlocksAreMappedAndReturned()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("The address sanitizer's allocator replaces glibc's.");
#endif
#if defined(__GLIBC__)
        QFETCH(qulonglong, freedBefore);
        QFETCH(qulonglong, bytes);
        QFETCH(bool, ownMapping);
        if (freedBefore) {
            for (int i = 0; i < 3; ++i)
                std::free(touched(freedBefore));
        }
        const std::size_t before = ownMappings();
        void *block = touched(bytes);
        const std::size_t held = ownMappings();
        std::free(block);
        QCOMPARE(held - before >= bytes, ownMapping);
        QCOMPARE(ownMappings(), before);
#endif
    }

    // A list faulted in 4 KB pages costs a fault per page; glibc asks for 2 MB pages for its
    // own mappings only when told at the start of the process.
    void largePagesAreAskedForOnce_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("used");
        const QString asked = QStringLiteral("glibc.malloc.hugetlb=1");
        QTest::newRow("no tunables") << QString() << asked;
        QTest::newRow("others kept") << QStringLiteral("glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0")
                                     << QStringLiteral("glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0:") + asked;
        QTest::newRow("chosen off") << QStringLiteral("glibc.malloc.hugetlb=0") << QStringLiteral("glibc.malloc.hugetlb=0");
        QTest::newRow("chosen among others") << QStringLiteral("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2")
                                             << QStringLiteral("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2");
        QTest::newRow("a longer name is another") << QStringLiteral("glibc.malloc.hugetlbx=0")
                                                  << QStringLiteral("glibc.malloc.hugetlbx=0:") + asked;
    }

    void largePagesAreAskedForOnce()
    {
        QFETCH(QString, given);
        QFETCH(QString, used);
        const std::optional<std::string> tunables = tunablesWithLargePages(given.toStdString());
        QCOMPARE(QString::fromStdString(tunables.value_or(given.toStdString())), used);
#if defined(__GLIBC__) && defined(__linux__)
        // The process itself: started again once when the tunable was missing, with its
        // arguments, and not again after that.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PROBE_STARTS"));
        if (given.isEmpty())
            environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        else
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), given);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(restartProbe)});
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitCode(), 0);
        const QString starts = tunables ? QStringLiteral("2") : QStringLiteral("1");
        const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split(u'\n');
        QCOMPARE(lines.value(0), starts + u' ' + used);
        // Still known by its own name, as system monitors show it (the kernel keeps 15 bytes).
        QCOMPARE(lines.value(1), QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15));
#endif
    }
};

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], restartProbe) == 0)
        return probeRestart(argv);
    QCoreApplication application(argc, argv);
    HeapTuningTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_heap_tuning.moc"
