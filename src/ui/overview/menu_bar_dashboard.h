#pragma once

#include "core/overview/menu_bar_summary.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace zorvik {

class MenuBarFiguresModel;
class PragueDayTick;
class VessaButton;

// The tray's summary of the active account: the stored balance, this month's tax
// set-aside, income and spending with the first subscription alert, the synchronisation
// and the ways into the main window. It reads models only, the figures made beforehand;
// while hidden it waits.
class MenuBarDashboard : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> openMain;
        std::function<void()> quit;
    };

    // `figures`: the figures kept by the container; without them the summary makes its own.
    MenuBarDashboard(const ViewEnvironment &environment, Actions actions, MenuBarFiguresModel *figures = nullptr,
                     QWidget *parent = nullptr);
    ~MenuBarDashboard() override;

    const MenuBarFigures &figures() const;
    // Whether the month on view shows figures of the history shown now (or needs none):
    // figures of an earlier history or another account are never shown, the month waits.
    bool showsCurrentFigures() const { return m_showsCurrent; }
    // The same with the month's subscription alert line, which may come after the figures.
    bool showsCurrentAlert() const { return m_showsAlert; }
    VessaButton *openButton() const { return m_open; }
    VessaButton *settingsButton() const { return m_settings; }
    VessaButton *quitButton() const { return m_quit; }
    // Every text on view, in order; for tests and the look.
    QStringList texts() const;

Q_SIGNALS:
    // After each of the three buttons: a popup hides.
    void acted();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setShown(bool shown);
    void request();
    void refresh();
    QWidget *balanceCard() const;
    QWidget *taxBlock() const;
    QWidget *monthBlock() const;
    QWidget *statusBlock() const;

    ViewEnvironment m_environment;
    Actions m_actions;
    MenuBarFiguresModel *m_figures;
    // The kept figures may go first when the application ends.
    QPointer<MenuBarFiguresModel> m_figuresAlive;
    bool m_shown = false;
    PragueDayTick *m_day;
    bool m_stale = true;
    bool m_showsCurrent = false;
    bool m_showsAlert = false;
    QLabel *m_state;
    QVBoxLayout *m_balanceSlot;
    QVBoxLayout *m_taxSlot;
    QVBoxLayout *m_monthSlot;
    QVBoxLayout *m_statusSlot;
    VessaButton *m_open;
    VessaButton *m_settings;
    VessaButton *m_quit;
};

} // namespace zorvik
