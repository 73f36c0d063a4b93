#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/kit/view_environment.h"

#include <QEvent>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

namespace zorvik {

class DashboardContentState;

// Shows the screen of the selected section. A new screen is built whenever the
// selection or the active account changes, and shown at once. The previous one is
// retired, not deleted: a control of it may have asked for the change and still be
// running. It is hidden and taken out of the layout at once, its sheets and popovers
// close, it stops hearing the environment's models and its own signals, and it is
// deleted when the event that left it has finished and the window has painted the new
// screen. Another active account also clears the transient navigation requests, and a
// change of section drops the requests meant for other screens.
class SectionArea : public QWidget {
    Q_OBJECT
public:
    // Builds the screen of a section; the application's screen factory.
    using CreateScreen = std::function<QWidget *(DashboardSection, const ViewEnvironment &, QWidget *parent)>;

    SectionArea(const ViewEnvironment &environment, CreateScreen createScreen, QWidget *parent = nullptr);

    QWidget *currentScreen() const { return m_screen; }
    DashboardContentState *contentState() const { return m_content; }

    // The low-priority event that deletes a retired screen; tests that flush deletions
    // send it with QEvent::DeferredDelete.
    static QEvent::Type retiredScreenEventType();

protected:
    bool event(QEvent *event) override;

private:
    // Takes a screen out of service at once, for its caller to delete once the running
    // event is over; safe to call from a handler of the screen itself.
    static void retire(QWidget *screen, const ViewEnvironment &environment);

    void rebuild();
    std::optional<QUuid> activeID() const;

    ViewEnvironment m_environment;
    CreateScreen m_createScreen;
    DashboardContentState *m_content;
    QPointer<QWidget> m_screen;
};

} // namespace zorvik
