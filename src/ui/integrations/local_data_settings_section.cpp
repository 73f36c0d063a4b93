/*
 * Offers clearing of the local history behind a destructive confirmation. clearingOf builds a
 * LocalDataClearing only when all five services it needs are in the environment. refresh enables
 * the button when such a clearing can start, and shows either the last clearing's outcome or the
 * sync service's local-data notice, never both. It runs at construction, on three sync signals and
 * after each clearing.
 */
#include "ui/integrations/local_data_settings_section.h"

#include "core/accounts/vur_sync_service.h"
#include "core/notes/movement_notes_model.h"
#include "core/qr/qr_payee_templates.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_status_message.h"
#include "ui/integrations/settings_section_texts.h"
#include "ui/kit/confirmation.h"
#include "ui/kit/scroll_into_view.h"

#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

namespace zorvik {

namespace {

// Any one missing service gives nullopt, which disables the button and turns clear() into a no-op.
std::optional<LocalDataClearing> clearingOf(const ViewEnvironment &environment)
{
    if (!environment.sync || !environment.qrTemplates || !environment.transferExclusions || !environment.workspace
        || !environment.notes)
        return std::nullopt;
    return LocalDataClearing(*environment.sync, *environment.qrTemplates, *environment.transferExclusions,
                             *environment.workspace, *environment.notes);
}

} // namespace

LocalDataSettingsSection::LocalDataSettingsSection(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    auto *body = settingsSectionBody();
    QLayout *rows = body->layout();
    rows->addWidget(settingsNote(note, body));
    m_button = new VessaSecondaryButton(buttonText, body);
    m_button->setRole(VessaButtonRole::Destructive);
    m_button->setSymbol(QStringLiteral("trash"));
    vessaSetIdentifier(m_button, QStringLiteral("clear-local-history"), buttonText);
    rows->addWidget(m_button);
    rows->setAlignment(m_button, Qt::AlignLeft);
    m_result = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Success, body);
    vessaSetIdentifier(m_result, QStringLiteral("clear-local-history-result"));
    rows->addWidget(m_result);
    m_notice = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Information, body);
    rows->addWidget(m_notice);
    fillWithSettingsSection(this, title, body);

    connect(m_button, &QAbstractButton::clicked, this, &LocalDataSettingsSection::confirm);
    if (VurSyncService *sync = environment.sync) {
        for (auto signal : {&VurSyncService::isSyncRunningChanged, &VurSyncService::localStoreAvailableChanged,
                            &VurSyncService::localDataNoticeChanged})
            connect(sync, signal, this, &LocalDataSettingsSection::refresh);
    }
    refresh();
}

// The result takes precedence, as refresh hides the notice whenever an outcome exists; nullptr
// when neither shows. isHidden checks only the widget's own state, so the answer holds even while
// the pane is off screen.
VessaStatusMessage *LocalDataSettingsSection::statusLine() const
{
    if (!m_result->isHidden())
        return m_result;
    if (!m_notice->isHidden())
        return m_notice;
    return nullptr;
}

void LocalDataSettingsSection::confirm()
{
    // Further clicks while a dialog is open are ignored, so at most one confirmation exists at a
    // time.
    if (m_confirmation)
        return;
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("clear-local-history-dialog");
    confirmation.title = dialogTitle;
    confirmation.message = dialogMessage;
    confirmation.action = confirmText;
    confirmation.actionIdentifier = QStringLiteral("clear-local-history-confirm");
    confirmation.cancelIdentifier = QStringLiteral("clear-local-history-cancel");
    m_confirmation = confirmDestructive(this, confirmation, [this](bool confirmed) {
        // Closed is done with, though its deletion waits for the event loop.
        m_confirmation = nullptr;
        if (confirmed)
            clear();
    });
}

void LocalDataSettingsSection::clear()
{
    std::optional<LocalDataClearing> clearing = clearingOf(m_environment);
    // No guard for a synchronisation started while the confirmation was open (the automatic
    // one, the tray): the clearing stops it, and a confirmed clearing must not end silently.
    if (!clearing)
        return;
    // The outcome is kept for the pane's lifetime, so every later refresh shows it and keeps the
    // notice hidden.
    m_outcome = clearing->run();
    refresh();
    // The outcome stands at the pane's end, which may lie below the fold.
    scrollIntoViewWhenPlaced(m_result);
}

void LocalDataSettingsSection::refresh()
{
    const std::optional<LocalDataClearing> clearing = clearingOf(m_environment);
    // Disabled when any service is missing or the clearing reports it cannot start.
    m_button->setEnabled(clearing && clearing->canStart());

    m_result->setVisible(m_outcome.has_value());
    // Hidden first, so an outcome always wins and the notice is considered only while no clearing
    // has run.
    m_notice->setVisible(false);
    if (m_outcome) {
        m_result->setText(m_outcome->message);
        m_result->setKind(m_outcome->failed ? VessaStatusMessage::Kind::Error : VessaStatusMessage::Kind::Success);
        return;
    }
    // Without a sync service there is never a notice.
    const OptionalText notice = m_environment.sync ? m_environment.sync->localDataNotice() : std::nullopt;
    m_notice->setVisible(notice.has_value());
    if (notice)
        m_notice->setText(*notice);
}

} // namespace zorvik
