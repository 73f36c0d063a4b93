/*
 * Builds the automatic backup settings card and keeps it in step with the backup model. The
 * constructor lays out a not-configured line and a configured block, then the error line, the
 * setup and run buttons, a progress row and a notice, and connects change signals of the model,
 * the sync service and the account registry to refresh. refresh collects the model's state into an
 * AutomaticBackupCardContent input and shows what make derives from it, so visibility and texts
 * come from that one place. The switch and the run button call the model directly; the setup
 * button opens an AutomaticBackupSetup sheet, replacing any open one.
 */
#include "ui/backup/automatic_backup_card.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_sync_service.h"
#include "core/backup/automatic_backup_card_content.h"
#include "core/backup/automatic_backup_model.h"
#include "core/backup/vur_backup_service.h"
#include "platform/clock.h"
#include "ui/backup/automatic_backup_setup.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/integrations/settings_section_texts.h"
#include "ui/kit/settings_value_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// A line in the body text's size and the default colour, wrapping.
QLabel *plainLine(const QString &text, QWidget *parent)
{
    // The parent is set here so the line is owned by the given widget even before a layout takes
    // it.
    QLabel *label = vessaLabel(text, 12, VessaTheme::Token::Text);
    label->setParent(parent);
    return label;
}

} // namespace

AutomaticBackupCard::AutomaticBackupCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    setObjectName(QStringLiteral("auto-backup-card"));
    // The body comes with a layout already installed; every row below goes into that layout.
    QWidget *body = settingsSectionBody();
    QLayout *rows = body->layout();
    rows->addWidget(settingsNote(AutomaticBackupCardContent::description, body));

    // The not-configured line and the configured block are siblings, and refresh shows exactly one
    // of them according to content.configured.
    m_notConfigured = plainLine(AutomaticBackupCardContent::notConfiguredLine, body);
    rows->addWidget(m_notConfigured);

    m_configured = new QWidget(body);
    auto *configured = new QVBoxLayout(m_configured);
    configured->setContentsMargins(0, 0, 0, 0);
    configured->setSpacing(8);
    m_enabled = new QCheckBox(QStringLiteral("Automaticky zálohovat"), m_configured);
    vessaSetIdentifier(m_enabled, QStringLiteral("auto-backup-enabled"), m_enabled->text());
    VessaTextPreferences::bindFont(m_enabled, 14);
    configured->addWidget(m_enabled);
    m_folder = new SettingsValueRow(QStringLiteral("Složka"), QString(), m_configured);
    vessaSetIdentifier(m_folder, QStringLiteral("auto-backup-folder"), m_folder->title());
    configured->addWidget(m_folder);
    // The folder row is the one row handed to the privacy helper, together with the environment's
    // privacy object.
    new VessaSensitive(m_folder, false, {}, environment.privacy);
    m_frequency = new SettingsValueRow(QStringLiteral("Četnost"), QString(), m_configured);
    configured->addWidget(m_frequency);
    m_retention = new SettingsValueRow(QStringLiteral("Počet uchovaných záloh"), QString(), m_configured);
    configured->addWidget(m_retention);
    // These rows start with empty texts; refresh fills them from the content once settings exist.
    m_documents = settingsNote(QString(), m_configured);
    configured->addWidget(m_documents);
    m_lastSuccess = new SettingsValueRow(QStringLiteral("Poslední úspěšná záloha"), QString(), m_configured);
    configured->addWidget(m_lastSuccess);
    m_nextDue = plainLine(QString(), m_configured);
    configured->addWidget(m_nextDue);
    m_noBackupYet = plainLine(AutomaticBackupCardContent::noBackupYetLine, m_configured);
    configured->addWidget(m_noBackupYet);
    rows->addWidget(m_configured);

    m_error = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Error, body);
    rows->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_setup = new VessaSecondaryButton(QString(), body);
    m_setup->setSymbol(QStringLiteral("lock.rotation"));
    buttons->addWidget(m_setup);
    m_run = new VessaSecondaryButton(QString(), body);
    buttons->addWidget(m_run);
    buttons->addStretch(1);
    // The cast relies on the body's layout being a QVBoxLayout, because QLayout itself offers no
    // addLayout.
    static_cast<QVBoxLayout *>(rows)->addLayout(buttons);

    // Spinner and progress sentence, shown only while content.showsProgress is true.
    m_progress = new QWidget(body);
    auto *progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    progress->addWidget(new VessaActivityIndicator(12, m_progress));
    progress->addWidget(settingsNote(AutomaticBackupCardContent::progressLine, m_progress), 1);
    rows->addWidget(m_progress);

    m_notice = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Success, body);
    vessaSetIdentifier(m_notice, QStringLiteral("auto-backup-result"));
    rows->addWidget(m_notice);
    rows->addWidget(settingsNote(AutomaticBackupCardContent::footnote, body));
    fillWithSettingsSection(this, title, body);

    // clicked, unlike toggled, comes only from the user; with the QSignalBlocker in refresh,
    // refresh's own update of the switch never writes back to the model.
    connect(m_enabled, &QCheckBox::clicked, this, [this](bool on) {
        if (m_environment.automaticBackup)
            m_environment.automaticBackup->setEnabled(on);
        refresh();
    });
    connect(m_setup, &QAbstractButton::clicked, this, &AutomaticBackupCard::openSetup);
    // Backing up now needs both the model and a clock; the result of run is dropped, because the
    // model's isRunning, error and notice signals already drive refresh.
    connect(m_run, &QAbstractButton::clicked, this, [this] {
        if (m_environment.automaticBackup && m_environment.clock)
            (void)m_environment.automaticBackup->run(m_environment.clock->now());
    });
    if (AutomaticBackupModel *model = environment.automaticBackup) {
        // Any of the four model signals reruns the whole refresh, which reads every value afresh,
        // so their order does not matter.
        for (auto signal : {&AutomaticBackupModel::settingsChanged, &AutomaticBackupModel::isRunningChanged,
                            &AutomaticBackupModel::errorMessageChanged, &AutomaticBackupModel::noticeChanged})
            connect(model, signal, this, &AutomaticBackupCard::refresh);
    }
    // A sync starting or stopping and a document change also refresh the card, recomputing the
    // content from scratch.
    if (environment.sync)
        connect(environment.sync, &VurSyncService::isSyncRunningChanged, this, &AutomaticBackupCard::refresh);
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::documentChanged, this, &AutomaticBackupCard::refresh);
    // Initial fill; without a model refresh returns at once and the card stays as built.
    refresh();
}

void AutomaticBackupCard::refresh()
{
    AutomaticBackupModel *model = m_environment.automaticBackup;
    if (!model)
        return;
    AutomaticBackupCardContent::Input input;
    input.settings = model->settings();
    input.isRunning = model->isRunning();
    input.errorMessage = model->errorMessage();
    // canBackUp counts as false when the backup service is absent.
    input.canBackUp = m_environment.backup && m_environment.backup->canBackUp();
    const AutomaticBackupCardContent content = AutomaticBackupCardContent::make(input);

    m_notConfigured->setVisible(!content.configured);
    m_configured->setVisible(content.configured);
    // The settings rows are written only when settings exist; otherwise they keep their earlier
    // texts.
    if (const auto &settings = input.settings) {
        // No signals from the switch while it mirrors the model's value.
        const QSignalBlocker blocker(m_enabled);
        m_enabled->setChecked(settings->enabled);
        m_folder->setValue(settings->folderName);
        m_frequency->setValue(content.frequencyText);
        m_retention->setValue(content.retentionText);
        m_documents->setText(content.documentsText);
    }
    // Each optional text shows its row with the value when present and hides and empties it when
    // absent, e.g. no last success leaves that row hidden and blank.
    m_lastSuccess->setVisible(content.lastSuccessText.has_value());
    m_lastSuccess->setValue(content.lastSuccessText.value_or(QString()));
    m_nextDue->setVisible(content.nextDueLine.has_value());
    m_nextDue->setText(content.nextDueLine.value_or(QString()));
    m_noBackupYet->setVisible(content.showsNoBackupYet);

    m_error->setVisible(content.errorText.has_value());
    m_error->setText(content.errorText.value_or(QString()));
    // Only the line of a configured card is the one tests and assistive tools look for.
    if (content.errorHasIdentifier)
        vessaSetIdentifier(m_error, QStringLiteral("auto-backup-error"));
    else
        m_error->setObjectName(QString());

    // Button titles can change between refreshes, so the identifier's label is set again together
    // with the text.
    m_setup->setText(content.setupTitle);
    vessaSetIdentifier(m_setup, QStringLiteral("auto-backup-setup"), content.setupTitle);
    m_setup->setEnabled(content.setupEnabled);
    // The run button appears only on a configured card, while the setup button is always shown
    // with its title and enabling taken from the content.
    m_run->setVisible(content.configured);
    m_run->setText(content.runTitle);
    vessaSetIdentifier(m_run, QStringLiteral("auto-backup-now"), content.runTitle);
    m_run->setEnabled(content.runEnabled);
    m_progress->setVisible(content.showsProgress);
    // The notice is read from the model twice, both within this one call with no event processing
    // in between.
    m_notice->setVisible(model->notice().has_value());
    m_notice->setText(model->notice().value_or(QString()));
}

void AutomaticBackupCard::openSetup()
{
    if (!m_environment.automaticBackup)
        return;
    // The QPointer is null once an earlier sheet has been deleted; a sheet still open is rejected
    // so reopening replaces it instead of stacking a second one.
    if (m_setupSheet)
        m_setupSheet->reject();
    // The sheet deletes itself on close, after which m_setupSheet reads null.
    m_setupSheet = new AutomaticBackupSetup(m_environment, this);
    m_setupSheet->open();
}

} // namespace zorvik
