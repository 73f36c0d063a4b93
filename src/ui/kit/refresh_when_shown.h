#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace zorvik {

// Runs a screen's refresh at once while the screen is on view; while its window shows
// another screen it only marks the screen stale, and the refresh runs once when the
// screen is shown again. A screen whose window is not shown at all refreshes at once.
class RefreshWhenShown : public QObject {
public:
    RefreshWhenShown(QWidget *screen, std::function<void()> refresh);

    // What a change calls.
    void request();
    bool isStale() const { return m_stale; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_screen;
    std::function<void()> m_refresh;
    bool m_stale = false;
};

} // namespace zorvik
