#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QCheckBox;

namespace zorvik {

class VessaButton;
class VessaStatusMessage;

// Whether the calendar screen suggests events, and where exported events go. Reading the
// state never asks the calendar for access.
class CalendarSettingsSection final : public QWidget {
    Q_OBJECT

public:
    explicit CalendarSettingsSection(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QCheckBox *suggestionsSwitch() const { return m_switch; }
    VessaStatusMessage *statusLine() const { return m_status; }
    // Only for a calendar kept in a file of its own, shown once the file is there.
    VessaButton *openFolderButton() const { return m_openFolder; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    ViewEnvironment m_environment;
    QCheckBox *m_switch;
    VessaStatusMessage *m_status;
    VessaButton *m_openFolder = nullptr;
};

} // namespace zorvik
