/*
 * Creates the application-level actions (settings, about, open main window, quit) as children of
 * ZorvikCommands and builds the menu bar's skeleton. The caller's callbacks decide how the main
 * window is presented and how About opens. populate adds Zorvik, Úpravy, Zobrazení, Přejít, Okno
 * and Nápověda in that order. Zobrazení, Přejít and Nápověda are left empty here;
 * WorkspaceCommands.populate finds menus by title and fills them, so it must run afterwards.
 */
#include "app/zorvik_commands.h"

#include "core/shell/dashboard_navigation.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/command_shortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace zorvik {

ZorvikCommands::ZorvikCommands(DashboardNavigation *navigation, Operation presentMainWindow, Operation openAbout,
                               QObject *parent)
    : QObject(parent), m_navigation(navigation), m_presentMainWindow(std::move(presentMainWindow)),
      m_openAbout(std::move(openAbout))
{
    m_settings = new QAction(QStringLiteral("Nastavení…"), this);
    m_settings->setObjectName(QStringLiteral("command-settings"));
    // The gear icon is repainted in the theme's text colour on each appearance change.
    const auto paintIcon = [this] {
        m_settings->setIcon(VessaSymbols::icon(QStringLiteral("gearshape"), VessaTheme::text()));
    };
    paintIcon();
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, paintIcon);
    m_settings->setShortcut(CommandShortcuts::settings());
    // The menu role lets the platform move this entry into its own application menu, where it
    // keeps one.
    m_settings->setMenuRole(QAction::PreferencesRole);
    connect(m_settings, &QAction::triggered, this, [this] {
        // The window comes forward even while a guard holds the switch back.
        m_navigation->showSettings(std::nullopt);
        m_presentMainWindow();
    });

    m_about = new QAction(QStringLiteral("O Zorvik"), this);
    m_about->setObjectName(QStringLiteral("command-about"));
    m_about->setMenuRole(QAction::AboutRole);
    connect(m_about, &QAction::triggered, this, [this] { m_openAbout(); });

    m_openMain = new QAction(QStringLiteral("Otevřít Zorvik"), this);
    m_openMain->setObjectName(QStringLiteral("command-open-main"));
    m_openMain->setShortcut(CommandShortcuts::openMain());
    connect(m_openMain, &QAction::triggered, this, [this] { m_presentMainWindow(); });

    m_quit = new QAction(QStringLiteral("Ukončit"), this);
    m_quit->setObjectName(QStringLiteral("command-quit"));
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::QuitRole);
    // Queued, so quitting happens on the next turn of the event loop, after the trigger has
    // returned.
    connect(m_quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    // About has no shortcut, so it needs no application-wide context.
    for (QAction *action : {m_settings, m_openMain, m_quit})
        action->setShortcutContext(Qt::ApplicationShortcut);
}

void ZorvikCommands::populate(QMenuBar *menuBar, QAction *undo, QAction *redo) const
{
    QMenu *application = menuBar->addMenu(QStringLiteral("Zorvik"));
    application->addAction(m_about);
    application->addSeparator();
    application->addAction(m_settings);
    application->addSeparator();
    application->addAction(m_quit);
    QMenu *edit = menuBar->addMenu(QStringLiteral("Úpravy"));
    edit->addAction(undo);
    edit->addAction(redo);
    // Empty placeholders fix the menus' order in the bar; later commands are added to them by
    // title.
    menuBar->addMenu(QStringLiteral("Zobrazení"));
    menuBar->addMenu(QStringLiteral("Přejít"));
    QMenu *window = menuBar->addMenu(QStringLiteral("Okno"));
    window->addAction(m_openMain);
    menuBar->addMenu(QStringLiteral("Nápověda"));
}

} // namespace zorvik
