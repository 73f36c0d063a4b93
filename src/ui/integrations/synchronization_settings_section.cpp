/*
 * Shows the synchronisation service's state in two titled sections. Loading holds the
 * automatic-sync switch, the status line, the last-success row and a progress line; history range
 * holds the coverage text and the import button. Nothing is cached: refresh rereads the switch,
 * last success, progress and history text on any of the service's change signals. refreshStatus
 * rereads only the status text and kind, on stateChanged and once a second from a timeline.
 * Without a service every part stays as built, and the status also needs a clock.
 */
#include "ui/integrations/synchronization_settings_section.h"

#include "core/accounts/sync_status_text.h"
#include "core/accounts/vur_sync_service.h"
#include "platform/clock.h"
#include "ui/accounts/account_texts.h"
#include "ui/accounts/history_import_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_timeline.h"
#include "ui/integrations/settings_section_texts.h"
#include "ui/kit/settings_form_section.h"
#include "ui/kit/settings_value_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Throttled shows as a warning and failed as an error; every other state, success included, is
// plain information.
VessaStatusMessage::Kind statusKind(const VurSyncState &state)
{
    switch (state.kind()) {
    case VurSyncState::Kind::Throttled:
        return VessaStatusMessage::Kind::Warning;
    case VurSyncState::Kind::Failed:
        return VessaStatusMessage::Kind::Error;
    case VurSyncState::Kind::Success:
    case VurSyncState::Kind::Idle:
    case VurSyncState::Kind::Syncing:
        break;
    }
    return VessaStatusMessage::Kind::Information;
}

} // namespace

SynchronizationSettingsSection::SynchronizationSettingsSection(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *loading = settingsSectionBody();
    auto *loadingRows = loading->layout();
    m_switch = new QCheckBox(QStringLiteral("Synchronizovat automaticky každých 5 minut"), loading);
    vessaSetIdentifier(m_switch, QStringLiteral("settings-automatic-sync"), m_switch->text());
    VessaTextPreferences::bindFont(m_switch, 14);
    loadingRows->addWidget(m_switch);
    loadingRows->addWidget(settingsNote(
        QStringLiteral("Po spuštění uvidíš místní historii. Mezi dotazy na stejný token necháváme nejméně 30 sekund."),
        loading));
    m_status = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Information, loading);
    vessaSetIdentifier(m_status, QStringLiteral("settings-sync-status"));
    loadingRows->addWidget(m_status);
    // refresh keeps this row hidden until the service reports a last success.
    m_lastSuccess = new SettingsValueRow(lastSuccessTitle, QString(), loading);
    vessaSetIdentifier(m_lastSuccess, QStringLiteral("settings-last-success"), lastSuccessTitle);
    loadingRows->addWidget(m_lastSuccess);
    // refresh shows the progress line only while a sync runs.
    m_progress = new QWidget(loading);
    auto *progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    progressRow->addWidget(new VessaActivityIndicator(12, m_progress));
    progressRow->addWidget(settingsNote(QStringLiteral("Probíhá synchronizace…"), m_progress), 1);
    loadingRows->addWidget(m_progress);
    column->addWidget(new SettingsFormSection(QStringLiteral("Načítání z Vur"), loading, nullptr, this));

    auto *range = settingsSectionBody();
    m_history = settingsNote(QString(), range);
    vessaSetIdentifier(m_history, QStringLiteral("settings-history-range"));
    range->layout()->addWidget(m_history);
    auto *import = new HistoryImportButton(environment, range);
    range->layout()->addWidget(import);
    range->layout()->setAlignment(import, Qt::AlignLeft);
    column->addWidget(new SettingsFormSection(QStringLiteral("Rozsah historie"), range, nullptr, this));

    // The switch only hands the choice to the service; what it shows is the service's.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) {
        if (m_environment.sync)
            m_environment.sync->setAutomaticSync(on);
        // Reading back at once makes the switch show the service's value rather than the raw
        // click.
        refresh();
    });
    if (VurSyncService *sync = environment.sync) {
        // Each of these changes can affect more than the status line, so all of them lead to the
        // full refresh.
        for (auto signal : {&VurSyncService::automaticSyncEnabledChanged, &VurSyncService::lastSuccessChanged,
                            &VurSyncService::isSyncRunningChanged, &VurSyncService::historyCoverageChanged,
                            &VurSyncService::transactionsChanged})
            connect(sync, signal, this, &SynchronizationSettingsSection::refresh);
        // State changes touch only the status line, so they take the narrower update.
        connect(sync, &VurSyncService::stateChanged, this, &SynchronizationSettingsSection::refreshStatus);
    }
    // refresh ends by calling refreshStatus, so this one call fills every part.
    refresh();
    // The status counts down a bank's wait by itself, once a second while shown.
    new VessaTimeline(this, [this] { refreshStatus(); });
}

void SynchronizationSettingsSection::refreshStatus()
{
    VurSyncService *sync = m_environment.sync;
    // The message is computed against the current time, so without a clock it is not updated.
    if (!sync || !m_environment.clock)
        return;
    m_status->setText(SyncStatusText::message(*sync, m_environment.clock->now()));
    m_status->setKind(statusKind(sync->state()));
}

void SynchronizationSettingsSection::refresh()
{
    VurSyncService *sync = m_environment.sync;
    if (!sync)
        return;
    {
        // Blocked so that the programmatic check emits no toggled or stateChanged signals.
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(sync->automaticSyncEnabled());
    }
    const auto lastSuccess = sync->lastSuccess();
    // With no success yet the row is hidden and its old value is left as it was.
    m_lastSuccess->setVisible(lastSuccess.has_value());
    if (lastSuccess)
        m_lastSuccess->setValue(SyncDateTexts::localDateTime(*lastSuccess));
    m_progress->setVisible(sync->isSyncRunning());
    m_history->setText(vessaWrappedText(SyncStatusPresentation::historyDescription(sync->historyCoverage(), sync->transactions())));
    refreshStatus();
}

} // namespace zorvik
