#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace zorvik {

class SettingsValueRow;
class VessaStatusMessage;

// How the active account's statements are fetched: the five-minute switch, the live
// status, the last success, a progress line, the stored history and its import. All of
// it is the synchronisation service's; the section keeps nothing.
class SynchronizationSettingsSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString lastSuccessTitle = QStringLiteral("Poslední úspěšné načtení");

    explicit SynchronizationSettingsSection(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QCheckBox *automaticSwitch() const { return m_switch; }
    VessaStatusMessage *statusLine() const { return m_status; }
    SettingsValueRow *lastSuccessRow() const { return m_lastSuccess; }
    QWidget *progressLine() const { return m_progress; }
    QLabel *historyText() const { return m_history; }

private:
    void refreshStatus();
    void refresh();

    ViewEnvironment m_environment;
    QCheckBox *m_switch;
    VessaStatusMessage *m_status;
    SettingsValueRow *m_lastSuccess;
    QWidget *m_progress;
    QLabel *m_history;
};

} // namespace zorvik
