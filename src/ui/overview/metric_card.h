#pragma once

#include "foundation/decimal.h"
#include "ui/design/vessa_card.h"

#include <optional>

namespace zorvik {

class ShrinkingText;
class VessaSymbolLabel;
struct ViewEnvironment;

enum class MetricTone { Income, Expense, Profit };

// One money figure of the period in large digits under its titled icon; a demo figure
// also shows its demo change.
class MetricCard : public VessaCard {
    Q_OBJECT

public:
    static constexpr qreal headingSize = 12;
    static constexpr qreal amountSize = 26;
    static constexpr qreal amountMinimumScale = 0.65;

    MetricCard(const ViewEnvironment &environment, const QString &title, const Decimal &amount,
               const QString &currency, MetricTone tone, std::optional<int> demoChange, QWidget *parent = nullptr);

    static VessaTheme::Token toneColor(MetricTone tone, const Decimal &amount);
    static QString toneSymbol(MetricTone tone);

    VessaSymbolLabel *heading() const { return m_heading; }
    ShrinkingText *amountText() const { return m_amount; }
    // Absent without a demo change.
    VessaSymbolLabel *changeLine() const { return m_change; }

private:
    VessaSymbolLabel *m_heading;
    ShrinkingText *m_amount;
    VessaSymbolLabel *m_change = nullptr;
};

} // namespace zorvik
