#pragma once

#include "core/subscriptions/subscription_alerts.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class ShrinkingText;

// One subscription alert in a compact row: the service and its renewal or price change.
// Masked in privacy mode.
class SubscriptionAlertRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 52;

    explicit SubscriptionAlertRow(const SubscriptionAlert &alert, QWidget *parent = nullptr);

    ShrinkingText *titleText() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }

private:
    ShrinkingText *m_title;
    QLabel *m_detail;
};

} // namespace zorvik
