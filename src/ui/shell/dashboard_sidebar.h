#pragma once

#include "core/shell/dashboard_section.h"
#include "core/shell/dashboard_sidebar.h"
#include "ui/kit/view_environment.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QMenu;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zorvik {

class AccountPicker;
class DashboardSidebarRow;
class SidebarBalanceSummary;
class VessaRowButton;

// The heading of a collapsible sidebar group; a click opens or closes the group.
class SidebarGroupHeader : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal textSize = 11;

    SidebarGroupHeader(const QString &heading, bool collapsible, QWidget *parent = nullptr);
    bool isCollapsible() const { return m_collapsible; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    bool m_collapsible;
};

// The left column of the main window: the account picker and stored balance, the
// overview row, the favourites, the three groups, the settings entry with the favourites
// menu, and the footnote. It changes the section only by writing the navigation's
// selection, which a transition guard may hold back.
class DashboardSidebar : public QWidget {
    Q_OBJECT

public:
    static inline const QString pinTitle = QStringLiteral("Připnout do oblíbených");
    static inline const QString unpinTitle = QStringLiteral("Odepnout z oblíbených");

    explicit DashboardSidebar(const ViewEnvironment &environment, QWidget *parent = nullptr);

    DashboardSidebarPreferences *preferences() const { return m_preferences; }
    // The rows of the list as shown, top to bottom (rows of closed groups excluded).
    QList<DashboardSidebarRow *> visibleRows() const;
    DashboardSidebarRow *row(DashboardSection section) const;
    SidebarGroupHeader *groupHeader(DashboardSidebarGroup group) const;
    // Null while there are no favourites.
    QWidget *favoritesHeading() const;
    VessaRowButton *settingsEntry() const { return m_settings; }
    QToolButton *favoritesButton() const { return m_favoritesButton; }
    QMenu *favoritesMenu() const { return m_favoritesMenu; }
    SidebarBalanceSummary *balanceSummary() const { return m_balance; }
    AccountPicker *accountPicker() const { return m_picker; }

    // The context menu of a row: empty for the overview row. The caller owns it.
    QMenu *contextMenu(DashboardSection section, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuildList();
    void addRow(DashboardSection section, QVBoxLayout *layout);
    void refreshSettingsEntry();
    void refreshFavoritesMenu();
    void step(DashboardSidebarRow *from, int step);
    void scrollToSelection();
    void select(DashboardSection section);

    ViewEnvironment m_environment;
    DashboardSidebarPreferences *m_preferences;
    AccountPicker *m_picker;
    SidebarBalanceSummary *m_balance;
    QScrollArea *m_scroll;
    QWidget *m_list = nullptr;
    VessaRowButton *m_settings;
    QToolButton *m_favoritesButton;
    QMenu *m_favoritesMenu;
    bool m_revealedOnShow = false;
};

} // namespace zorvik
