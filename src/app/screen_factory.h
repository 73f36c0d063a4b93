#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/kit/view_environment.h"

#include <QHash>
#include <functional>

class QWidget;

namespace zorvik {

// One creation function per section of the main window. The window asks for a new
// screen each time a section is shown or the active account changes, and deletes the
// previous one, so a screen reads its account once, when it is built.
class ScreenFactory {
public:
    using Create = std::function<QWidget *(const ViewEnvironment &environment, QWidget *parent)>;

    // Every section with its screen; sections without one of their own yet show an
    // honest placeholder.
    ScreenFactory();

    void setEntry(DashboardSection section, Create create);
    QWidget *create(DashboardSection section, const ViewEnvironment &environment, QWidget *parent) const;
    // So that a section area can take the factory as its way of building screens.
    QWidget *operator()(DashboardSection section, const ViewEnvironment &environment, QWidget *parent) const
    {
        return create(section, environment, parent);
    }

private:
    QHash<DashboardSection, Create> m_entries;
};

} // namespace zorvik
