#pragma once

// What the work-view and saved-filter widget tests share: the application's container
// with two accounts (the first active), the real account workspace on the in-memory
// settings, and small readers of menus and pickers.
#include "core/accounts/vur_account_registry.h"
#include "core/views/movement_view_configuration.h"
#include "core/workspace/account_workspace.h"
#include "foundation/prague_calendar.h"
#include "ui/accounts/accounts_ui_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace zorvik::viewstest {

using accountstest::fitToWidth;
using accountstest::Look;
using accountstest::screenshotLooks;

inline Instant march15() { return *PragueCalendar::dayStart(2025, 3, 15); }

class ViewsFixture : public accountstest::AccountsUiFixture {
public:
    explicit ViewsFixture(bool accounts = true)
    {
        if (!accounts)
            return;
        first = add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
        second = add(QStringLiteral("Firma"), TestAppContainer::tokenB, false);
        select(first);
    }

    AccountWorkspace &workspace() { return *environment().workspace; }
    void select(const QUuid &id)
    {
        if (!accounts().select(id))
            qFatal("Could not select an account");
        QApplication::processEvents();
    }

    QUuid first;
    QUuid second;
};

inline QStringList comboTitles(const QComboBox *combo)
{
    QStringList titles;
    for (int i = 0; i < combo->count(); ++i)
        titles.append(combo->itemText(i));
    return titles;
}

// The entries a menu shows, submenus by their title, separators left out.
inline QStringList menuTitles(const QMenu *menu)
{
    QStringList titles;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator() && action->isVisible())
            titles.append(action->text());
    return titles;
}

inline QAction *menuAction(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

inline QAction *menuAction(const QToolButton *button, const QString &text) { return menuAction(button->menu(), text); }

} // namespace zorvik::viewstest
