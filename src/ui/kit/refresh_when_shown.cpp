/*
 * Runs a screen's refresh at once, or marks it stale while its window is visible but the screen is
 * hidden, and runs the deferred refresh from the screen's Show event.
 */
#include "ui/kit/refresh_when_shown.h"

#include <QEvent>
#include <QWidget>

namespace zorvik {

RefreshWhenShown::RefreshWhenShown(QWidget *screen, std::function<void()> refresh)
    : QObject(screen), m_screen(screen), m_refresh(std::move(refresh))
{
    screen->installEventFilter(this);
}

void RefreshWhenShown::request()
{
    const QWidget *window = m_screen->window();
    if (window->isVisible() && !m_screen->isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    m_refresh();
}

bool RefreshWhenShown::eventFilter(QObject *watched, QEvent *event)
{
    // Showing a screen with no pending request refreshes nothing.
    if (watched == m_screen && event->type() == QEvent::Show && m_stale) {
        m_stale = false;
        m_refresh();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zorvik
