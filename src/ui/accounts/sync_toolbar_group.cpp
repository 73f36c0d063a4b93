#include "ui/accounts/sync_toolbar_group.h"

#include "core/accounts/sync_control_texts.h"
#include "core/shell/dashboard_navigation.h"
#include "ui/accounts/sync_control.h"
#include "ui/accounts/sync_status_details.h"
#include "ui/design/privacy_toggle.h"
#include "ui/design/vessa_accessibility.h"

#include <QHBoxLayout>

namespace zorvik {

SyncToolbarGroup::SyncToolbarGroup(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sync-toolbar"));
    // Toolbar items keep their natural width; the window's toolbar decides where they sit.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(groupSpacing);
    const auto group = [row] {
        auto *layout = new QHBoxLayout;
        layout->setSpacing(itemSpacing);
        row->addLayout(layout);
        return layout;
    };

    QHBoxLayout *first = group();
    m_quickActions = new VessaSecondaryButton(QString(), this);
    vessaSetIdentifier(m_quickActions, QStringLiteral("quick-actions-open"), SyncControlTexts::quickActionsTitle);
    m_quickActions->setSymbol(QStringLiteral("command"));
    m_quickActions->setToolTip(SyncControlTexts::quickActionsHelp);
    connect(m_quickActions, &QAbstractButton::clicked, this,
            [navigation = environment.navigation] { navigation->setShowingQuickActions(true); });
    first->addWidget(m_quickActions);
    m_privacy = new PrivacyToggle(true, environment.privacy, this);
    first->addWidget(m_privacy);

    m_details = new SyncStatusDetails(environment, true, this);
    // The toolbar has room: the whole line, cut only when the window really is narrow.
    m_details->setMaximumWidth(QWIDGETSIZE_MAX);
    row->addWidget(m_details, 0, Qt::AlignVCenter);

    QHBoxLayout *last = group();
    m_cancel = new SyncCancelButton(environment, this);
    last->addWidget(m_cancel);
    m_control = new SyncControl(environment, this);
    // Its label changes with every run; the window's toolbar keeps its height.
    m_control->setWrapsLabel(false);
    last->addWidget(m_control);
}

} // namespace zorvik
