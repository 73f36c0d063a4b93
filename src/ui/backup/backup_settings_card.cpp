/*
 * Builds the backup section of the settings pane and runs its two flows. refresh() derives every
 * line and button state from the backup service, the sync service and the card's own error. It
 * reruns when the notice, the sync state or the account document changes, when the card is shown
 * and when its sheet finishes. Saving encodes the document under a wait cursor and hands the bytes
 * to the export writer, whose callback stores the time and the notice. Opening goes from a
 * window-modal chooser to takeFile(), which previews the file and shows the unlock sheet or the
 * restore review as the card's single sheet.
 */
#include "ui/backup/backup_settings_card.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_sync_service.h"
#include "core/backup/backup_settings_card_content.h"
#include "core/backup/vur_backup_service.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "ui/backup/backup_unlock_sheet.h"
#include "ui/backup/restore_review_presenter.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/integrations/settings_section_texts.h"
#include "ui/kit/export_file_writer.h"
#include "ui/kit/file_dialogs.h"
#include "ui/kit/scroll_into_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// The wait cursor for work that holds the window.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so each constructor is paired with exactly one restore
    // in the destructor; copying is deleted so no copy can restore a second time.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

BackupSettingsCard::BackupSettingsCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    using Content = BackupSettingsCardContent;
    setObjectName(QStringLiteral("backup-card"));
    QWidget *body = settingsSectionBody();
    // The cast depends on settingsSectionBody() giving the body a vertical box layout; every row
    // below is appended to it in display order.
    auto *rows = static_cast<QVBoxLayout *>(body->layout());
    rows->addWidget(vessaLabel(Content::description, 14, VessaTheme::Token::Text));
    rows->addWidget(settingsNote(Content::fileNote, body));
    // Starts empty; refresh() fills it, and hides it whenever the content has no last-save line.
    m_lastSave = vessaLabel(QString(), 12, VessaTheme::Token::Text);
    m_lastSave->setObjectName(QStringLiteral("backup-last-save"));
    rows->addWidget(m_lastSave);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_save = new VessaSecondaryButton(Content::saveTitle, body);
    vessaSetIdentifier(m_save, QStringLiteral("backup-save"), Content::saveTitle);
    buttons->addWidget(m_save);
    m_open = new VessaSecondaryButton(Content::openTitle, body);
    vessaSetIdentifier(m_open, QStringLiteral("backup-open"), Content::openTitle);
    buttons->addWidget(m_open);
    buttons->addStretch(1);
    rows->addLayout(buttons);

    m_documents = new QCheckBox(Content::documentsToggle, body);
    // Documents are included by default; the switch is read only when saving, and this card never
    // stores its state.
    m_documents->setChecked(true);
    VessaTextPreferences::bindFont(m_documents, 14);
    rows->addWidget(m_documents);
    rows->addWidget(settingsNote(Content::documentsNote, body));
    m_syncLine = vessaLabel(Content::syncLine, 12, VessaTheme::Token::Text);
    rows->addWidget(m_syncLine);
    // Both status lines start empty, and refresh() shows each only while it has a message.
    m_error = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Error, body);
    vessaSetIdentifier(m_error, QStringLiteral("backup-error"));
    rows->addWidget(m_error);
    m_notice = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Success, body);
    vessaSetIdentifier(m_notice, QStringLiteral("backup-result"));
    rows->addWidget(m_notice);
    fillWithSettingsSection(this, Content::title, body);

    connect(m_save, &QAbstractButton::clicked, this, &BackupSettingsCard::save);
    connect(m_open, &QAbstractButton::clicked, this, &BackupSettingsCard::chooseFile);
    // Without a backup service the card still builds, but refresh() leaves the input at its
    // defaults and both save() and takeFile() return early.
    if (environment.backup) {
        connect(environment.backup, &VurBackupService::noticeChanged, this, &BackupSettingsCard::refresh);
        // A restore a crash cut short says so until the next save or open.
        m_errorMessage = environment.backup->interruptedRestoreMessage();
    }
    if (environment.sync)
        connect(environment.sync, &VurSyncService::isSyncRunningChanged, this, &BackupSettingsCard::refresh);
    // Account edits change whether a local account exists, which feeds hasLocalAccount in
    // refresh().
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::documentChanged, this, &BackupSettingsCard::refresh);
    // First pass, so the card shows the service's state, including any interrupted-restore message
    // taken above, before it is ever painted.
    refresh();
}

void BackupSettingsCard::showEvent(QShowEvent *event)
{
    // The stores' readiness is asked afresh: nothing announces a history store that fails.
    refresh();
    QWidget::showEvent(event);
}

void BackupSettingsCard::refresh()
{
    VurBackupService *backup = m_environment.backup;
    BackupSettingsCardContent::Input input;
    if (backup) {
        input.isReady = backup->isReady();
        // The registry is read only once the service is ready; otherwise hasLocalAccount stays
        // false, as every input field does when there is no service.
        input.hasLocalAccount = input.isReady && !backup->registry()->document().accounts.isEmpty();
        input.lastExportAt = backup->lastExportAt();
    }
    input.isSyncRunning = m_environment.sync && m_environment.sync->isSyncRunning();
    // Enabling and visibility are all decided by the content type; this method only applies its
    // answers to the widgets.
    const BackupSettingsCardContent content = BackupSettingsCardContent::make(input);

    const std::optional<QString> notice = backup ? backup->notice() : std::nullopt;
    // A line that comes up or changes while the card is shown answers what the user just
    // did: it is brought into view, whatever scrolled the pane had.
    const bool newError = m_errorMessage && (m_error->isHidden() || m_error->text() != *m_errorMessage);
    const bool newNotice = notice && (m_notice->isHidden() || m_notice->text() != *notice);

    m_save->setEnabled(content.saveEnabled);
    m_open->setEnabled(content.openEnabled);
    m_lastSave->setVisible(content.lastSaveLine.has_value());
    m_lastSave->setText(content.lastSaveLine.value_or(QString()));
    m_syncLine->setVisible(content.showsSyncLine);
    m_error->setVisible(m_errorMessage.has_value());
    m_error->setText(m_errorMessage.value_or(QString()));
    m_notice->setVisible(notice.has_value());
    m_notice->setText(notice.value_or(QString()));
    // While hidden, the labels are updated but nothing scrolls; the refresh from showEvent() then
    // finds the text already in place and visible, so it does not scroll either.
    if (!isVisible())
        return;
    if (newError)
        scrollIntoViewWhenPlaced(m_error);
    if (newNotice)
        scrollIntoViewWhenPlaced(m_notice);
}

void BackupSettingsCard::setErrorMessage(const std::optional<QString> &message)
{
    // Every change of the error goes through here so the line is redrawn at once.
    m_errorMessage = message;
    refresh();
}

void BackupSettingsCard::save()
{
    VurBackupService *backup = m_environment.backup;
    // Both are needed: the clock names the file and stamps the export time.
    if (!backup || !m_environment.clock)
        return;
    // The previous failure is cleared before trying, so only a failure of this attempt is shown.
    setErrorMessage(std::nullopt);
    QByteArray bytes;
    try {
        // The guard lives only inside the try, so the cursor is restored before a failure sentence
        // is set or the writer shows anything.
        const BusyCursor busy;
        bytes = backup->makeDocument(m_documents->isChecked()).encoded();
    } catch (...) {
        // Any exception from building or encoding becomes a sentence from the content type;
        // nothing is rethrown.
        setErrorMessage(BackupSettingsCardContent::saveFailureSentence(std::current_exception()));
        return;
    }
    Clock *clock = m_environment.clock;
    const QString name = BackupSettingsCardContent::fileName(clock->now());
    // The callback checks these guarded pointers, so it does nothing with a card or service
    // deleted before it runs.
    QPointer<BackupSettingsCard> self(this);
    QPointer<VurBackupService> service(backup);
    ExportFileWriter::save(bytes, name, QStringLiteral("application/json"), [self, service, clock](bool written) {
        // A failed write only shows the card's error; no time is stored and no notice set.
        if (!written) {
            if (self)
                self->setErrorMessage(BackupSettingsCardContent::writeFailed);
            return;
        }
        // Without the service neither the time nor the notice can be kept, so the card is left as
        // it was.
        if (!service)
            return;
        // The file is written either way; a time that cannot be stored only leaves the line as it was.
        (void)service->defaults().setNumber(VurBackupService::lastExportAtKey,
                                            clock->now().secondsSinceReference());
        // The notice is kept by the service, not the card, and refresh() reads it back from there
        // along with the last-save time.
        service->setNotice(BackupSettingsCardContent::savedNotice);
        if (self)
            self->refresh();
    });
}

void BackupSettingsCard::chooseFile()
{
    // One file at a time: a new one only once the previous one's sheet has closed.
    if (m_dialog || sheet())
        return;
    setErrorMessage(std::nullopt);
    // The dialog deletes itself on close, and m_dialog, being a QPointer, then reads null so the
    // guard above lets the next chooser open.
    QFileDialog *dialog = FileDialogs::make(this);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Plain and encrypted backups both restore from here, so the first filter shows both.
    dialog->setNameFilters({QStringLiteral("Zálohy Zorviku (*.json *.zorvikbackup)"),
                            QStringLiteral("Záloha JSON (*.json)"),
                            QStringLiteral("Šifrovaná záloha (*.zorvikbackup)"), QStringLiteral("Všechny soubory (*)")});
    // Window-modal and started with open(), not exec(), so this method returns at once and the
    // answer arrives through fileSelected.
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QFileDialog::fileSelected, this, &BackupSettingsCard::takeFile);
    dialog->open();
}

void BackupSettingsCard::takeFile(const QString &path)
{
    VurBackupService *backup = m_environment.backup;
    // An empty path is a cancel; a sheet already shown also stops a second file from being read.
    if (path.isEmpty() || !backup || sheet())
        return;
    BackupFileOpening opening;
    {
        // Reading and previewing run right here on this thread; the block ends the wait cursor
        // before any sheet or error appears.
        const BusyCursor busy;
        opening = BackupFileOpening::open(path, *backup);
    }
    // One outcome is acted on, the error first; an opening with none of the three leaves the card
    // unchanged.
    if (opening.errorMessage) {
        setErrorMessage(opening.errorMessage);
    } else if (opening.encrypted) {
        // The encrypted input is moved into the sheet, which holds it from here on.
        auto *sheet = new BackupUnlockSheet(m_environment, std::move(*opening.encrypted), this);
        // The review that follows a successful unlock is the card's one sheet then.
        connect(sheet, &BackupUnlockSheet::reviewShown, this, [this](QDialog *review) { showSheet(review); });
        showSheet(sheet);
    } else if (opening.plan) {
        // A plain file already has its plan, so the review opens directly; a null result is
        // accepted by showSheet().
        showSheet(showRestoreReview(m_environment, std::move(*opening.plan), this));
    }
}

void BackupSettingsCard::showSheet(QDialog *sheet)
{
    // Stored even when null, so sheet() then reports none and another file can be opened.
    m_sheet = sheet;
    if (!sheet)
        return;
    // A successful restore leaves its sentence with the service; the card shows it when back.
    connect(sheet, &QDialog::finished, this, &BackupSettingsCard::refresh);
    // showRestoreReview() already opens the review, so open() is called only for a dialog not yet
    // visible, such as a new unlock sheet.
    if (!sheet->isVisible())
        sheet->open();
}

} // namespace zorvik
