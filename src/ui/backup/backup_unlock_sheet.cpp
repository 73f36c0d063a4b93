/*
 * Asks for the password of an encrypted backup and shows the restore review once it opens.
 * BackupUnlock does the unlocking and reports its progress, issue and result through signals; the
 * closure handed to it turns the decrypted bytes into a plan through the backup service, or throws
 * when there is no service. refresh() derives the button's title and enablement and the issue line
 * from that state and the typed text.
 */
#include "ui/backup/backup_unlock_sheet.h"

#include "core/backup/backup_error.h"
#include "core/backup/vur_backup_service.h"
#include "ui/backup/restore_review_presenter.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_secret_field.h"
#include "ui/design/vessa_text_preferences.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zorvik {

BackupUnlockSheet::BackupUnlockSheet(const ViewEnvironment &environment, EncryptedBackupInput input, QWidget *parent)
    : SheetFrame(BackupUnlock::title, parent), m_environment(environment)
{
    setObjectName(QStringLiteral("backup-unlock-sheet"));
    keepSize(sheetWidth);
    VurBackupService *backup = environment.backup;
    // The closure captures the service pointer as it is now; a missing service is thrown as an
    // unavailable BackupError.
    m_unlock = new BackupUnlock(
        std::move(input),
        [backup](const QByteArray &plain) {
            if (!backup)
                throw BackupError(BackupError::Kind::unavailable);
            return backup->preview(plain);
        },
        this);

    QVBoxLayout *column = this->column();
    column->addWidget(vessaLabel(BackupUnlock::explanation, 14, VessaTheme::Token::SecondaryText));
    m_password = new QLineEdit;
    vessaHideTyping(m_password);
    m_password->setPlaceholderText(BackupUnlock::passwordTitle);
    vessaSetIdentifier(m_password, QStringLiteral("backup-unlock-password"), BackupUnlock::passwordTitle);
    VessaTextPreferences::bindFont(m_password, 14);
    column->addWidget(m_password);
    m_issue = vessaLabel(QString(), 14, VessaTheme::Token::Warning);
    m_issue->setObjectName(QStringLiteral("backup-unlock-error"));
    m_issue->hide();
    column->addWidget(m_issue);

    auto *cancel = new VessaSecondaryButton(QStringLiteral("Zrušit"));
    m_unlockButton = new VessaPrimaryButton(BackupUnlock::unlockTitle);
    setButtons(cancel, m_unlockButton);
    coverWhenPrivate(environment.privacy);

    connect(m_password, &QLineEdit::textChanged, this, &BackupUnlockSheet::refresh);
    connect(m_unlockButton, &QAbstractButton::clicked, this, &BackupUnlockSheet::startUnlock);
    connect(m_unlock, &BackupUnlock::openingChanged, this, &BackupUnlockSheet::refresh);
    connect(m_unlock, &BackupUnlock::issueChanged, this, &BackupUnlockSheet::refresh);
    connect(m_unlock, &BackupUnlock::unlocked, this, &BackupUnlockSheet::showReview);
    refresh();
}

void BackupUnlockSheet::refresh()
{
    const bool opening = m_unlock->opening();
    const QString title = opening ? BackupUnlock::openingTitle : BackupUnlock::unlockTitle;
    m_unlockButton->setText(title);
    vessaSetIdentifier(m_unlockButton, QStringLiteral("backup-unlock"), title);
    // Recomputed on every keystroke and on every change of the unlock's state, through the
    // connections below.
    m_unlockButton->setEnabled(BackupUnlock::canUnlock(opening, m_password->text()));
    m_issue->setText(m_unlock->issue().value_or(QString()));
    m_issue->setVisible(m_unlock->issue().has_value());
}

void BackupUnlockSheet::startUnlock()
{
    (void)m_unlock->unlock(m_password->text());
}

void BackupUnlockSheet::showReview(const BackupRestorePlan &plan)
{
    // Cleared before the review opens; hideEvent() clears it again however the sheet closes.
    m_password->clear();
    // The review takes this sheet's place beside it, on the same presenter.
    m_review = showRestoreReview(m_environment, plan, parentWidget());
    // Emitted before accept(), so the card records the review as its sheet before this sheet's
    // finished signal reaches the card's refresh(); the review may be null.
    Q_EMIT reviewShown(m_review);
    accept();
}

void BackupUnlockSheet::hideEvent(QHideEvent *event)
{
    // The typed password never outlives the form.
    m_password->clear();
    SheetFrame::hideEvent(event);
}

} // namespace zorvik
