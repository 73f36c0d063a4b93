#pragma once

#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_service_row_content.h"

#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;

namespace zorvik {

class VessaButton;

// Everything known about one service, with its decision buttons, its cadence picker and
// the way to its status and note. It stores nothing itself: every choice goes to the
// callbacks, and the holder builds a new row from the entry the service then publishes.
class SubscriptionServiceRow : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(SubscriptionDecision)> decide;
        std::function<void(SubscriptionCadence)> setCadence;
        std::function<void()> manage;
    };

    static constexpr int spacing = 12;
    static constexpr int cadenceWidth = 300;
    static constexpr qreal nameSize = 16;
    static constexpr qreal textSize = 12;

    // `now` tells which renewals are past. With `focusesCadence` the picker, when shown,
    // takes the keyboard focus as the row first appears.
    SubscriptionServiceRow(const SubscriptionEntry &entry, bool focusesCadence, Instant now, Actions actions,
                           QWidget *parent = nullptr);

    const SubscriptionEntry &entry() const { return m_entry; }
    const SubscriptionServiceRowContent &content() const { return m_content; }
    QComboBox *cadencePicker() const { return m_cadence; }
    QList<VessaButton *> decisionButtons() const { return m_decisionButtons; }
    VessaButton *manageButton() const { return m_manage; }
    QLabel *renewalLabel() const { return m_renewal; }
    QLabel *noteLabel() const { return m_note; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    SubscriptionEntry m_entry;
    SubscriptionServiceRowContent m_content;
    bool m_focusesCadence;
    Actions m_actions;
    QComboBox *m_cadence = nullptr;
    QList<VessaButton *> m_decisionButtons;
    VessaButton *m_manage = nullptr;
    QLabel *m_renewal = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace zorvik
