#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

namespace zorvik {

class SyncCancelButton;
class SyncControl;
class SyncStatusDetails;

// The synchronisation row a screen embeds: status line, sync control and cancel button.
// Empty and hidden when the window's toolbar already carries these controls.
class SyncStatusBanner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int sidePadding = 12;
    static constexpr int verticalPadding = 8;

    // `isCompact`: no side padding, for screens that pad their content themselves.
    SyncStatusBanner(const ViewEnvironment &environment, bool isCompact, QWidget *parent = nullptr);

    SyncStatusDetails *details() const { return m_details; }
    SyncControl *control() const { return m_control; }
    SyncCancelButton *cancelButton() const { return m_cancel; }

private:
    SyncStatusDetails *m_details = nullptr;
    SyncControl *m_control = nullptr;
    SyncCancelButton *m_cancel = nullptr;
};

} // namespace zorvik
