#pragma once

#include "core/workspace/budget_views.h"
#include "ui/design/vessa_theme.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class VessaStatusBadge;

// A painted bar of 0…1 in one status colour. Assistive tools read its label and, as its
// value, the unclamped percentage.
class BudgetGauge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 8;

    explicit BudgetGauge(QWidget *parent = nullptr);
    void set(double value, VessaTheme::Token color, const QString &accessibleValue);
    double value() const { return m_value; }
    VessaTheme::Token color() const { return m_color; }
    QString accessibleValue() const { return m_accessibleValue; }
    QSize sizeHint() const override { return {200, barHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
    VessaTheme::Token m_color = VessaTheme::Token::Income;
    QString m_accessibleValue;
};

// The figures of one budget in one month: spent of limit with its badge, the gauge and
// what remains or how far the limit was passed.
class BudgetMeter final : public QWidget {
    Q_OBJECT

public:
    explicit BudgetMeter(const BudgetProgress &value, QWidget *parent = nullptr);

    QLabel *spentLabel() const { return m_spent; }
    QLabel *limitLabel() const { return m_limit; }
    QLabel *remainderLabel() const { return m_remainder; }
    VessaStatusBadge *badge() const { return m_badge; }
    BudgetGauge *gauge() const { return m_gauge; }

private:
    QLabel *m_spent;
    QLabel *m_limit;
    QLabel *m_remainder;
    VessaStatusBadge *m_badge;
    BudgetGauge *m_gauge;
};

} // namespace zorvik
