#include "core/kit/derived_value.h"
#include "core/kit/worker_pool.h"
#include "support/worker_hold.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

using namespace zorvik;

namespace {

enum class ImageWork { convert, premultiply, smoothScale, draw };

// Work that Qt's raster code splits into segments on its global pool and waits for.
void doImageWork(ImageWork work)
{
    QImage image(2048, 2048, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40, 128));
    switch (work) {
    case ImageWork::convert:
        (void)image.convertToFormat(QImage::Format_RGB888);
        break;
    case ImageWork::premultiply:
        (void)image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        break;
    case ImageWork::smoothScale:
        (void)image.scaled(3000, 3000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        break;
    case ImageWork::draw: {
        QImage target(2048, 2048, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        painter.drawImage(0, 0, image);
        break;
    }
    }
}

// Does the image work on a thread of its own, so that a stalled one shows as a failure,
// not as a test that never ends; what holds the workers must let go before it is joined.
class ImageWorkThread {
public:
    explicit ImageWorkThread(ImageWork work)
        : m_thread(QThread::create([work, done = m_done] {
              doImageWork(work);
              done->store(true);
          }))
    {
        m_thread->start();
    }
    ImageWorkThread(const ImageWorkThread &) = delete;
    ImageWorkThread &operator=(const ImageWorkThread &) = delete;
    ~ImageWorkThread() { m_thread->wait(); }

    bool isDone() const { return m_done->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_done = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QThread> m_thread;
};

} // namespace

class TstWorkerPool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void imageWorkWhileEveryWorkerComputes_data()
    {
        QTest::addColumn<ImageWork>("work");
        QTest::newRow("conversion") << ImageWork::convert;
        QTest::newRow("premultiplying") << ImageWork::premultiply;
        QTest::newRow("smooth scaling") << ImageWork::smoothScale;
        QTest::newRow("drawing an image") << ImageWork::draw;
    }

    // Derived values computing on as many threads as Qt's pool has leave that pool to the
    // image work a paint waits for.
    void imageWorkWhileEveryWorkerComputes()
    {
        QFETCH(ImageWork, work);
        // Before the holds, so that a failure lets them go before waiting for the image.
        std::optional<ImageWorkThread> image;
        const int busy = std::max(workerPool()->maxThreadCount(), QThreadPool::globalInstance()->maxThreadCount());
        // The holds last, so that they let go first.
        std::vector<std::unique_ptr<DerivedValue<int>>> values;
        std::vector<std::unique_ptr<WorkerHold>> holds;
        for (int i = 0; i < busy; ++i) {
            holds.push_back(std::make_unique<WorkerHold>());
            values.push_back(std::make_unique<DerivedValue<int>>(0));
            values.back()->request([gate = holds.back()->gate(), i] {
                gate.wait();
                return i + 1;
            });
        }
        // Every run has reached its gate: its value's thread is taken.
        for (const auto &hold : holds)
            hold->waitUntilHeld();
        image.emplace(work);
        QTRY_VERIFY_WITH_TIMEOUT(image->isDone(), 30000);
        for (const auto &hold : holds)
            hold->letGo();
        for (int i = 0; i < busy; ++i)
            QTRY_COMPARE(values[i]->value(), i + 1);
    }

    // What a test holds with PoolHold is our workers: a run of ours waits until it lets
    // go, while Qt's pool stays free for painting.
    void aPoolHoldHoldsOurWorkersOnly()
    {
        std::optional<ImageWorkThread> image;
        PoolHold hold;
        auto ran = std::make_shared<std::atomic<bool>>(false);
        workerPool()->start([ran] { ran->store(true); });
        image.emplace(ImageWork::convert);
        QTRY_VERIFY_WITH_TIMEOUT(image->isDone(), 30000);
        QVERIFY(!ran->load());
        hold.letGo();
        waitForWorkers();
        QVERIFY(ran->load());
    }
};

QTEST_GUILESS_MAIN(TstWorkerPool)
#include "tst_worker_pool.moc"
