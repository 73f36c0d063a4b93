/*
 * Builds the sync empty state and rebuilds it each time the token appears or disappears. rebuild
 * picks the action from hasToken and usesGlobalSync, makes a fresh VessaEmptyState and swaps it
 * into the layout in place of the previous one, so the widget holds one empty state at a time.
 */
#include "ui/accounts/vessa_sync_empty_state.h"

#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "ui/accounts/sync_control.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_empty_state.h"

#include <QVBoxLayout>

namespace zorvik {

VessaSyncEmptyState::VessaSyncEmptyState(const ViewEnvironment &environment, const QString &symbol,
                                         const QString &message, const QString &title, qreal minHeight,
                                         QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_symbol(symbol)
    , m_message(message)
    , m_title(title)
    , m_minHeight(minHeight)
{
    setObjectName(QStringLiteral("sync-empty-state"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // The whole empty state is rebuilt on each token change instead of toggling buttons, so the
    // offered action follows hasToken.
    connect(environment.sync, &VurSyncService::hasTokenChanged, this, &VessaSyncEmptyState::rebuild);
}

void VessaSyncEmptyState::rebuild()
{
    QList<VessaButton *> actions;
    // No token gives the settings button; a token without global sync gives the sync control; a
    // token with global sync gives no action at all.
    if (!m_environment.sync->hasToken()) {
        auto *settings = new VessaButton(setTokenTitle);
        vessaSetIdentifier(settings, QStringLiteral("sync-empty-set-token"), setTokenTitle);
        settings->setSymbol(QStringLiteral("gearshape"));
        // Through the navigation, so a screen with unsaved edits is asked first.
        connect(settings, &QAbstractButton::clicked, this,
                [navigation = m_environment.navigation] { navigation->showSettings(SettingsPane::Accounts); });
        actions << settings;
    } else if (!m_environment.usesGlobalSync) {
        actions << new SyncControl(m_environment);
    }
    auto *state = new VessaEmptyState(m_symbol, m_message, m_title, VessaTheme::Token::Steel, m_minHeight, actions);
    if (m_state) {
        // replaceWidget hands back the layout item that held the old widget, which is deleted
        // here; the old widget stays alive after that call, so it is deleted on the next line.
        delete layout()->replaceWidget(m_state, state);
        delete m_state;
    } else {
        layout()->addWidget(state);
    }
    m_state = state;
}

} // namespace zorvik
