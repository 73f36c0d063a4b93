#pragma once

#include "ui/shell/screen_factory.h"
#include "ui/shell/view_environment.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

namespace zorvik {

class DashboardContentState;

// Shows the screen of the selected section. A new screen is built whenever the
// selection or the active account changes; the previous one is deleted. Another active
// account also clears the transient navigation requests, and a change of section drops
// the requests meant for other screens.
class SectionArea : public QWidget {
    Q_OBJECT
public:
    SectionArea(const ViewEnvironment &environment, ScreenFactory factory, QWidget *parent = nullptr);

    QWidget *currentScreen() const { return m_screen; }
    DashboardContentState *contentState() const { return m_content; }

private:
    void rebuild();
    std::optional<QUuid> activeID() const;

    ViewEnvironment m_environment;
    ScreenFactory m_factory;
    DashboardContentState *m_content;
    QPointer<QWidget> m_screen;
};

} // namespace zorvik
