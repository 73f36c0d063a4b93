#pragma once

#include "core/integrations/settings_pane.h"
#include "ui/kit/view_environment.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QScrollArea;

namespace zorvik {

// The settings section: the six panes in a list beside the chosen pane's title,
// description and content. The chosen pane is remembered; a pane asked for through the
// navigation is shown once and remembered instead. Panes whose sections are not built
// yet say so.
class SettingsScreen : public QWidget {
    Q_OBJECT

public:
    static inline const QString unavailableText = QStringLiteral("Tato část nastavení zatím není k dispozici.");

    explicit SettingsScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    SettingsPane pane() const { return m_pane; }
    // Shows the pane and remembers it.
    void choose(SettingsPane pane);

    QListWidget *paneList() const { return m_list; }
    // The shown pane's form, named "settings-form-" + the pane's raw value.
    QWidget *form() const { return m_form; }
    QLabel *paneTitle() const { return m_title; }
    QLabel *paneSubtitle() const { return m_subtitle; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyPendingPane();
    void showPane();

    ViewEnvironment m_environment;
    SettingsPane m_pane;
    QListWidget *m_list;
    QLabel *m_title;
    QLabel *m_subtitle;
    QScrollArea *m_scroll;
    QWidget *m_form = nullptr;
};

} // namespace zorvik
