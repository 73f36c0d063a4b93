#pragma once

#include "core/backup/backup_unlock.h"
#include "core/backup/encrypted_backup_input.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;

namespace zorvik {

class VessaButton;

// Asks for the password of an encrypted backup, unlocks it without blocking the window and
// hands the preview to the restore review, which takes this sheet's place. The typed
// password goes with the form.
class BackupUnlockSheet final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 530;

    BackupUnlockSheet(const ViewEnvironment &environment, EncryptedBackupInput input, QWidget *parent = nullptr);

    BackupUnlock *unlock() const { return m_unlock; }
    QLineEdit *passwordField() const { return m_password; }
    QLabel *issueLine() const { return m_issue; }
    VessaButton *unlockButton() const { return m_unlockButton; }
    // The review shown in this sheet's place, once unlocked.
    QDialog *review() const { return m_review; }

Q_SIGNALS:
    // The review that replaced this sheet (none when none could be shown).
    void reviewShown(QDialog *review);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void startUnlock();
    void showReview(const BackupRestorePlan &plan);
    void refresh();

    ViewEnvironment m_environment;
    BackupUnlock *m_unlock;
    QLineEdit *m_password;
    QLabel *m_issue;
    VessaButton *m_unlockButton;
    QPointer<QDialog> m_review;
};

} // namespace zorvik
