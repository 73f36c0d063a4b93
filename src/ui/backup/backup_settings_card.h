#pragma once

#include "core/backup/encrypted_backup_input.h"
#include "ui/kit/view_environment.h"

#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;

namespace zorvik {

class VessaButton;
class VessaStatusMessage;

// Saves a plain backup of every local account where the user wants it, and starts every
// restore: a picked file goes to the unlock sheet when encrypted and straight to the
// restore review otherwise. The card keeps its last failure, the documents switch and the
// one sheet it shows; the notice is the service's.
class BackupSettingsCard final : public QWidget {
    Q_OBJECT

public:
    explicit BackupSettingsCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    VessaButton *saveButton() const { return m_save; }
    VessaButton *openButton() const { return m_open; }
    QCheckBox *documentsSwitch() const { return m_documents; }
    QLabel *lastSaveLine() const { return m_lastSave; }
    QLabel *syncLine() const { return m_syncLine; }
    VessaStatusMessage *errorLine() const { return m_error; }
    VessaStatusMessage *noticeLine() const { return m_notice; }
    // The open file chooser, if any.
    QFileDialog *fileDialog() const { return m_dialog; }
    // The unlock sheet or the restore review now shown, if any.
    QDialog *sheet() const { return m_sheet && m_sheet->isVisible() ? m_sheet.data() : nullptr; }

    // The chooser's answer: empty is a cancel; anything else is read, told apart and
    // previewed at once.
    void takeFile(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void save();
    void chooseFile();
    void setErrorMessage(const std::optional<QString> &message);
    void showSheet(QDialog *sheet);

    ViewEnvironment m_environment;
    std::optional<QString> m_errorMessage;
    QLabel *m_lastSave;
    VessaButton *m_save;
    VessaButton *m_open;
    QCheckBox *m_documents;
    QLabel *m_syncLine;
    VessaStatusMessage *m_error;
    VessaStatusMessage *m_notice;
    QPointer<QFileDialog> m_dialog;
    QPointer<QDialog> m_sheet;
};

} // namespace zorvik
