#pragma once

#include "ui/design/vessa_button.h"
#include "ui/kit/view_environment.h"

namespace zorvik {

// The "Synchronizovat" button with its wait countdown; starts an ordinary synchronisation
// of the active account and leaves the outcome to the service's published state.
class SyncControl final : public VessaPrimaryButton {
    Q_OBJECT

public:
    explicit SyncControl(const ViewEnvironment &environment, QWidget *parent = nullptr);

private:
    void refresh();

    ViewEnvironment m_environment;
};

// Cancels the running synchronisation; takes no space while nothing runs.
class SyncCancelButton final : public VessaSecondaryButton {
    Q_OBJECT

public:
    explicit SyncCancelButton(const ViewEnvironment &environment, QWidget *parent = nullptr);
};

} // namespace zorvik
