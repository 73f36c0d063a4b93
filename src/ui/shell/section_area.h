#pragma once

#include "ui/shell/screen_factory.h"
#include "ui/shell/view_environment.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

namespace zorvik {

// Shows the screen of the selected section. A new screen is built whenever the
// selection or the active account changes; the previous one is deleted.
class SectionArea : public QWidget {
    Q_OBJECT
public:
    SectionArea(const ViewEnvironment &environment, ScreenFactory factory, QWidget *parent = nullptr);

    QWidget *currentScreen() const { return m_screen; }

private:
    void rebuild();
    // A sync that binds the account changes its fields, not its identity.
    void activeAccountChanged();
    std::optional<QUuid> activeID() const;

    ViewEnvironment m_environment;
    ScreenFactory m_factory;
    QPointer<QWidget> m_screen;
    std::optional<QUuid> m_activeID;
};

} // namespace zorvik
