#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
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
    // Builds the screen of a section; the application's screen factory.
    using CreateScreen = std::function<QWidget *(DashboardSection, const ViewEnvironment &, QWidget *parent)>;

    SectionArea(const ViewEnvironment &environment, CreateScreen createScreen, QWidget *parent = nullptr);

    QWidget *currentScreen() const { return m_screen; }
    DashboardContentState *contentState() const { return m_content; }

private:
    void rebuild();
    std::optional<QUuid> activeID() const;

    ViewEnvironment m_environment;
    CreateScreen m_createScreen;
    DashboardContentState *m_content;
    QPointer<QWidget> m_screen;
};

} // namespace zorvik
