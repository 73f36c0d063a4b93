#pragma once

#include "core/subscriptions/subscription_costs.h"
#include "ui/design/vessa_card.h"

class QLabel;
class QVBoxLayout;

namespace zorvik {

class VessaButton;

// "Zaplaceno a odhady": per currency what was paid this month and what the confirmed
// services cost per month and year. Three currencies unless expanded.
class SubscriptionCostsCard : public VessaCard {
    Q_OBJECT

public:
    static constexpr int collapsedCount = 3;
    static constexpr qreal columnWidth = 210;
    static inline const QString note =
        QStringLiteral("Celý účet · každá měna zvlášť. Odhady zahrnují jen potvrzené aktivní služby s intervalem.");

    explicit SubscriptionCostsCard(QWidget *parent = nullptr);

    // Keeps `expanded`.
    void setCosts(const SubscriptionCosts &costs);
    const SubscriptionCosts &costs() const { return m_costs; }
    bool isExpanded() const { return m_expanded; }
    // The currencies shown, in order.
    QStringList shownCurrencies() const { return m_shown; }
    VessaButton *expandButton() const { return m_expand; }

private:
    // One figure of a currency block: its cell, caption and value.
    struct Figure {
        QWidget *cell = nullptr;
        QLabel *caption = nullptr;
        QLabel *value = nullptr;
    };
    // The figures' texts of one currency, in the order they are shown.
    QList<std::pair<QString, QString>> figureTexts(const SubscriptionCosts::CurrencyTotal &row) const;
    void rebuild();
    // New figures for the same currencies change texts only: rebuilding the blocks would lay
    // out the whole screen again on every decision.
    bool refill();

    SubscriptionCosts m_costs;
    QList<Figure> m_figures;
    bool m_expanded = false;
    QStringList m_shown;
    QWidget *m_blocks;
    QVBoxLayout *m_blocksLayout;
    VessaButton *m_expand;
};

} // namespace zorvik
