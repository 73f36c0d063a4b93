#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace zorvik {

// Prompts a view once a second, from the moment it is first shown, so countdowns and
// relative texts move on. The tick carries no time: the view reads its clock on every
// refresh. Tests drive it by hand with tick() or tickAll().
class VessaTimeline final : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMs = 1000;

    VessaTimeline(QWidget *view, std::function<void()> onTick);

    bool isRunning() const { return m_timer.isActive(); }
    void tick();
    // Ticks every timeline that belongs to `root` or anything inside it.
    static void tickAll(QObject *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer m_timer;
    std::function<void()> m_onTick;
};

} // namespace zorvik
