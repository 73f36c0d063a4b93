#pragma once

#include <QObject>

namespace zorvik {

// Whether the application's windows are in front ("active"), which the views that run
// loops or re-check permissions follow. Follows the application's state unless set.
class SceneActivity : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)

public:
    explicit SceneActivity(QObject *parent = nullptr);

    bool isActive() const { return m_active; }
    // For tests and previews; the application's next change of state overrides it.
    void setActive(bool active);

Q_SIGNALS:
    void isActiveChanged(bool active);

private:
    bool m_active;
};

} // namespace zorvik
