#include "ui/kit/scene_activity.h"

#include <QGuiApplication>

namespace zorvik {

SceneActivity::SceneActivity(QObject *parent)
    : QObject(parent)
    , m_active(QGuiApplication::applicationState() == Qt::ApplicationActive)
{
    // A process without a GUI (a headless test) has no state to follow; qGuiApp would
    // only cast a plain QCoreApplication blindly.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setActive(state == Qt::ApplicationActive); });
    }
}

void SceneActivity::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT isActiveChanged(active);
}

} // namespace zorvik
