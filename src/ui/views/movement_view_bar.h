#pragma once

#include "core/views/movement_view_bar_state.h"
#include "ui/kit/view_environment.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

namespace zorvik {

class VessaButton;
class VessaStatusBadge;

// The strip above the movements table: picks the work view the table follows, marks an
// unsaved layout and offers saving, editing and resetting views. The host owns the
// choice and the table; the bar only writes the choice and calls the host back.
class MovementViewBar : public QWidget {
    Q_OBJECT

public:
    using Choice = MovementViewProfile::Choice;
    using Arrangement = MovementViewBarState::Arrangement;

    struct Actions {
        // The user picked a view; none is the manual layout.
        std::function<void(const std::optional<Choice> &)> choose;
        std::function<void()> saveNew;
        std::function<void()> update;
        std::function<void(const MovementViewProfile &)> edit;
        std::function<void()> reset;
    };

    static constexpr int pickerMaximumWidth = 330;

    MovementViewBar(const ViewEnvironment &environment, Actions actions, QWidget *parent = nullptr);

    void setChoice(const std::optional<Choice> &choice);
    const std::optional<Choice> &choice() const { return m_choice; }
    void setModified(bool modified);
    bool isModified() const { return m_modified; }

    Arrangement arrangement() const { return m_arrangement; }
    QComboBox *picker() const { return m_picker; }
    VessaStatusBadge *unsavedBadge() const { return m_badge; }
    QToolButton *pinnedMenuButton() const { return m_pinnedMenu; }
    QToolButton *actionsButton() const { return m_actionsButton; }
    QScrollArea *pinnedStrip() const { return m_strip; }
    QList<VessaButton *> pinnedButtons() const { return m_pinnedButtons; }
    QLabel *errorLabel() const { return m_error; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void write(const std::optional<Choice> &choice);
    void refresh();
    void fillPicker();
    void fillActions();
    void fillPinned();
    void arrange();
    bool standardTextSize() const;
    int wideMinimumWidth() const;

    ViewEnvironment m_environment;
    Actions m_actions;
    std::optional<Choice> m_choice;
    QList<MovementViewBarState::PickerEntry> m_entries;
    bool m_modified = false;
    Arrangement m_arrangement = Arrangement::wide;

    QWidget *m_content = nullptr;
    QWidget *m_main = nullptr;
    QComboBox *m_picker = nullptr;
    VessaStatusBadge *m_badge = nullptr;
    QToolButton *m_pinnedMenu = nullptr;
    QToolButton *m_actionsButton = nullptr;
    QScrollArea *m_strip = nullptr;
    QList<VessaButton *> m_pinnedButtons;
    QLabel *m_error = nullptr;
};

} // namespace zorvik
