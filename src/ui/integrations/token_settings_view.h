#pragma once

#include "core/integrations/settings_pane.h"
#include "ui/kit/settings_card_registry.h"
#include "ui/kit/view_environment.h"

#include <QWidget>
#include <memory>

class QBoxLayout;
class QLabel;
class QScrollArea;

namespace zorvik {

class SettingsPanePicker;

// The settings section: the six panes in a chooser beside (wide) or above (narrow) the
// chosen pane's title, description and form of cards. The chosen pane is remembered; a
// pane asked for through the navigation is shown once and remembered instead.
class TokenSettingsView : public QWidget {
    Q_OBJECT

public:
    // Exactly this width and more is wide; the threshold does not follow the text size.
    static constexpr int wideWidth = 950;

    TokenSettingsView(const ViewEnvironment &environment, std::shared_ptr<const SettingsCardRegistry> cards,
                      QWidget *parent = nullptr);

    SettingsPane pane() const { return m_pane; }
    // Shows the pane and remembers it.
    void choose(SettingsPane pane);
    bool isWide() const;

    SettingsPanePicker *picker() const { return m_picker; }
    QWidget *paneColumn() const { return m_column; }
    // The shown pane's form, named "settings-form-" + the pane's raw value.
    QWidget *form() const { return m_form; }
    QScrollArea *formScroll() const { return m_scroll; }
    QLabel *paneTitle() const { return m_title; }
    QLabel *paneSubtitle() const { return m_subtitle; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyPendingPane();
    void applyWidth();
    void showPane();

    ViewEnvironment m_environment;
    std::shared_ptr<const SettingsCardRegistry> m_cards;
    SettingsPane m_pane;
    QBoxLayout *m_arrangement;
    SettingsPanePicker *m_picker;
    QWidget *m_column;
    QLabel *m_title;
    QLabel *m_subtitle;
    QScrollArea *m_scroll;
    QWidget *m_form = nullptr;
};

} // namespace zorvik
