#pragma once

#include "ui/backup/automatic_backup_setup.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace zorvik {

class SettingsValueRow;
class VessaButton;
class VessaStatusMessage;

// The automatic encrypted backups in the settings: whether and where they run, how often,
// how many are kept, the last and next backup, the last failure or success, and the
// switch, the setup and a backup now. Everything shown is the model's; the card keeps
// only the open setup sheet.
class AutomaticBackupCard final : public QWidget {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Automatické šifrované zálohy");

    explicit AutomaticBackupCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QLabel *notConfiguredLine() const { return m_notConfigured; }
    QCheckBox *enabledSwitch() const { return m_enabled; }
    SettingsValueRow *folderRow() const { return m_folder; }
    SettingsValueRow *frequencyRow() const { return m_frequency; }
    SettingsValueRow *retentionRow() const { return m_retention; }
    QLabel *documentsLine() const { return m_documents; }
    SettingsValueRow *lastSuccessRow() const { return m_lastSuccess; }
    QLabel *nextDueLine() const { return m_nextDue; }
    QLabel *noBackupYetLine() const { return m_noBackupYet; }
    VessaStatusMessage *errorLine() const { return m_error; }
    VessaButton *setupButton() const { return m_setup; }
    VessaButton *runButton() const { return m_run; }
    QWidget *progressLine() const { return m_progress; }
    VessaStatusMessage *noticeLine() const { return m_notice; }
    // The open setup sheet, if any.
    AutomaticBackupSetup *setup() const { return m_setupSheet; }

private:
    void refresh();
    void openSetup();

    ViewEnvironment m_environment;
    QLabel *m_notConfigured;
    QWidget *m_configured;
    QCheckBox *m_enabled;
    SettingsValueRow *m_folder;
    SettingsValueRow *m_frequency;
    SettingsValueRow *m_retention;
    QLabel *m_documents;
    SettingsValueRow *m_lastSuccess;
    QLabel *m_nextDue;
    QLabel *m_noBackupYet;
    VessaStatusMessage *m_error;
    VessaButton *m_setup;
    VessaButton *m_run;
    QWidget *m_progress;
    VessaStatusMessage *m_notice;
    QPointer<AutomaticBackupSetup> m_setupSheet;
};

} // namespace zorvik
