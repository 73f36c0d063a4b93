#pragma once

#include "core/integrations/settings_pane.h"

#include <QWidget>

class QComboBox;
class QListWidget;

namespace zorvik {

// The chooser of the settings panes: a sidebar list when wide, a full-width menu when
// narrow. One pane is always chosen; switching the layout keeps it.
class SettingsPanePicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int listWidth = 200;

    explicit SettingsPanePicker(SettingsPane pane, QWidget *parent = nullptr);

    SettingsPane pane() const { return m_pane; }
    // Shows the pane without announcing it.
    void setPane(SettingsPane pane);
    bool isWide() const { return m_wide; }
    void setWide(bool wide);

    QListWidget *list() const { return m_list; }
    QComboBox *menu() const { return m_menu; }

Q_SIGNALS:
    // The user chose a pane in either layout.
    void chosen(zorvik::SettingsPane pane);

private:
    void choose(int index);
    void paintIcons();

    SettingsPane m_pane;
    bool m_wide = true;
    QListWidget *m_list;
    QComboBox *m_menu;
};

} // namespace zorvik
