#include <QTest>

#include "platform/heap_tuning.h"

#include <cstdlib>
#include <cstring>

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
};

QTEST_GUILESS_MAIN(HeapTuningTest)
#include "tst_heap_tuning.moc"
