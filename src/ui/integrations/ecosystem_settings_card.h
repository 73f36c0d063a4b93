#pragma once

#include "core/integrations/ecosystem_app.h"
#include "ui/kit/view_environment.h"

#include <QHash>
#include <QWidget>

class QCheckBox;

namespace zorvik {

class EcosystemCapsule;
class VessaDisclosureGroup;

// The integrations pane: a switch and a live status capsule per sibling application, and
// the switch of the command-line actions. It changes nothing but those three settings.
// The statuses are checked again whenever the card comes on screen and whenever the
// application comes back to the front while it is shown.
class EcosystemSettingsCard final : public QWidget {
    Q_OBJECT

public:
    explicit EcosystemSettingsCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QCheckBox *appToggle(EcosystemApp app) const { return m_toggles.value(app); }
    EcosystemCapsule *statusCapsule(EcosystemApp app) const { return m_capsules.value(app); }
    // None without the command-line actions' switch in the environment.
    QCheckBox *shortcutsToggle() const { return m_shortcutsToggle; }
    EcosystemCapsule *shortcutsBadge() const { return m_shortcutsBadge; }
    VessaDisclosureGroup *availabilityGroup() const { return m_availability; }
    VessaDisclosureGroup *howItWorksGroup() const { return m_howItWorks; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshApp(EcosystemApp app);
    void refreshShortcuts();

    ViewEnvironment m_environment;
    QHash<EcosystemApp, QCheckBox *> m_toggles;
    QHash<EcosystemApp, EcosystemCapsule *> m_capsules;
    QCheckBox *m_shortcutsToggle = nullptr;
    EcosystemCapsule *m_shortcutsBadge = nullptr;
    VessaDisclosureGroup *m_availability = nullptr;
    VessaDisclosureGroup *m_howItWorks = nullptr;
};

} // namespace zorvik
