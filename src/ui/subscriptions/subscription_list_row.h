#pragma once

#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_list_row_content.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace zorvik {

class VessaButton;
class VessaRowButton;

// One service of the subscriptions list. Every control in it only asks for the detail:
// `open(true)` from "Doplnit interval", which wants the cadence picker focused.
class SubscriptionListRow : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal identityWidth = 180;

    SubscriptionListRow(const SubscriptionEntry &entry, Instant now, std::function<void(bool)> open,
                        QWidget *parent = nullptr);

    const SubscriptionEntry &entry() const { return m_entry; }
    // The start of the Prague day the texts were made for.
    Instant day() const { return m_day; }
    // What the summary button and the row's default accessibility action do.
    void openDetail() { m_open(false); }
    const SubscriptionListRowContent &content() const { return m_content; }
    VessaRowButton *summary() const { return m_summary; }
    VessaButton *action() const { return m_action; }
    QWidget *identity() const { return m_identity; }
    QWidget *amountPart() const { return m_amount; }

private:
    SubscriptionEntry m_entry;
    Instant m_day;
    SubscriptionListRowContent m_content;
    std::function<void(bool)> m_open;
    VessaRowButton *m_summary;
    QWidget *m_identity;
    QWidget *m_amount;
    VessaButton *m_action;
};

} // namespace zorvik
