#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/kit/view_environment.h"

#include <QHash>
#include <functional>

class QWidget;

namespace zorvik {

// One creation function per section of the main window. Each ui area's module enters
// the screens it has; the window asks for a new screen each time a section is shown or
// the active account changes, and deletes the previous one, so a screen reads its
// account once, when it is built.
class ScreenRegistry {
public:
    using Create = std::function<QWidget *(const ViewEnvironment &environment, QWidget *parent)>;

    void setEntry(DashboardSection section, Create create);
    bool contains(DashboardSection section) const { return m_entries.contains(section); }
    QWidget *create(DashboardSection section, const ViewEnvironment &environment, QWidget *parent) const;
    // So that a section area can take the registry as its way of building screens.
    QWidget *operator()(DashboardSection section, const ViewEnvironment &environment, QWidget *parent) const
    {
        return create(section, environment, parent);
    }

    // The usual entry: a screen built from the environment and its parent.
    template <typename Screen>
    void setScreen(DashboardSection section)
    {
        setEntry(section, [](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
            return new Screen(environment, parent);
        });
    }

private:
    QHash<DashboardSection, Create> m_entries;
};

} // namespace zorvik
