#pragma once

#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

#include <QFileDialog>
#include <QPointer>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace zorvik {

class VessaButton;

// Sets up the automatic encrypted backups: the folder, the password typed twice, how
// often, how many to keep and whether documents go in. Saving hands all of it to the
// model; the folder and the password are never filled in from earlier settings, and the
// typed passwords go with the sheet.
class AutomaticBackupSetup final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 600;

    AutomaticBackupSetup(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QLabel *folderLine() const { return m_folderLine; }
    VessaButton *folderButton() const { return m_folderButton; }
    QComboBox *frequencyPicker() const { return m_frequency; }
    QComboBox *retentionPicker() const { return m_retention; }
    QCheckBox *documentsSwitch() const { return m_documents; }
    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *confirmationField() const { return m_confirmation; }
    QLabel *issueLine() const { return m_issue; }
    VessaButton *saveButton() const { return m_save; }
    // The open folder chooser, if any.
    QFileDialog *folderDialog() const { return m_dialog; }

    // The chooser's answer: empty is a cancel; anything but an existing folder keeps the
    // earlier choice and says the folder is unavailable.
    void takeFolderAnswer(const QString &path);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void chooseFolder();
    void save();
    void setIssue(const std::optional<QString> &issue);
    void refresh();

    ViewEnvironment m_environment;
    std::optional<QString> m_folder;
    QLabel *m_folderLine;
    VessaButton *m_folderButton;
    QComboBox *m_frequency;
    QComboBox *m_retention;
    QCheckBox *m_documents;
    QLineEdit *m_password;
    QLineEdit *m_confirmation;
    QLabel *m_issue;
    VessaButton *m_save;
    QPointer<QFileDialog> m_dialog;
};

} // namespace zorvik
