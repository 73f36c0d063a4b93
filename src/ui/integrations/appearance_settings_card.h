#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QComboBox;

namespace zorvik {

class PrivacyToggle;
class VessaSegmentedControl;

// The colour appearance, the text size and privacy mode, each applied at once to every
// window and the tray panel through the shared preferences.
class AppearanceSettingsCard final : public QWidget {
    Q_OBJECT

public:
    explicit AppearanceSettingsCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    VessaSegmentedControl *appearancePicker() const { return m_appearance; }
    QComboBox *textSizePicker() const { return m_textSize; }
    PrivacyToggle *privacyToggle() const { return m_privacy; }

private:
    VessaSegmentedControl *m_appearance;
    QComboBox *m_textSize;
    PrivacyToggle *m_privacy;
};

} // namespace zorvik
