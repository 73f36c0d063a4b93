#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

namespace zorvik {

class PrivacyToggle;
class SyncCancelButton;
class SyncControl;
class SyncStatusDetails;
class VessaButton;

// The synchronisation controls of the main window's toolbar, in order: quick actions and
// the privacy switch, the status line, then the cancel button and the sync control.
class SyncToolbarGroup final : public QWidget {
    Q_OBJECT

public:
    static constexpr int groupSpacing = 12;
    static constexpr int itemSpacing = 6;

    explicit SyncToolbarGroup(const ViewEnvironment &environment, QWidget *parent = nullptr);

    VessaButton *quickActionsButton() const { return m_quickActions; }
    PrivacyToggle *privacyToggle() const { return m_privacy; }
    SyncStatusDetails *details() const { return m_details; }
    SyncCancelButton *cancelButton() const { return m_cancel; }
    SyncControl *control() const { return m_control; }

private:
    VessaButton *m_quickActions;
    PrivacyToggle *m_privacy;
    SyncStatusDetails *m_details;
    SyncCancelButton *m_cancel;
    SyncControl *m_control;
};

} // namespace zorvik
