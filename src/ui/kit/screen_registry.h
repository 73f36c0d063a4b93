#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/kit/settings_card_registry.h"
#include "ui/kit/view_environment.h"

#include <QHash>
#include <functional>
#include <memory>

class QWidget;

namespace zorvik {

// One creation function per section of the main window. Each ui area's module enters
// the screens it has; the window asks for a new screen each time a section is shown or
// the active account changes, and deletes the previous one, so a screen reads its
// account once, when it is built. The modules enter their settings cards here as well.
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

    SettingsCardRegistry &settingsCards() { return *m_settingsCards; }
    // Shared by every copy of the registry, so a screen built later sees cards entered
    // after its own entry.
    std::shared_ptr<const SettingsCardRegistry> sharedSettingsCards() const { return m_settingsCards; }

private:
    QHash<DashboardSection, Create> m_entries;
    std::shared_ptr<SettingsCardRegistry> m_settingsCards = std::make_shared<SettingsCardRegistry>();
};

} // namespace zorvik
