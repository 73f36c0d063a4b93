#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;

namespace zorvik {

class VessaStatusMessage;

// The switch for system notifications of fired alerts, with the permission progress and
// the alerts model's message. Checks the permission when shown and whenever the
// application comes back to the front.
class CurrencyNotificationToggle : public QWidget {
    Q_OBJECT

public:
    explicit CurrencyNotificationToggle(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QCheckBox *toggle() const { return m_switch; }
    QWidget *progressRow() const { return m_progressRow; }
    VessaStatusMessage *message() const { return m_message; }

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ViewEnvironment m_environment;
    QCheckBox *m_switch;
    QWidget *m_progressRow;
    VessaStatusMessage *m_message;
};

} // namespace zorvik
