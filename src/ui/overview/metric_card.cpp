/*
 * Builds an overview metric card: a heading of tone symbol and title, the amount in shrinking
 * text, and a change line when a demo change is given. The tone decides the accent, heading and
 * amount colour through toneColor, and the heading symbol through toneSymbol. The amount and the
 * change line are each passed to overviewMask with the environment.
 */
#include "ui/overview/metric_card.h"

#include "core/overview/overview_card_rules.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/overview/overview_card_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// At most two lines of the heading: a longer title is cut, never given a third.
void limitToTwoLines(QLabel *label)
{
    // The cap is twice the label font's line spacing, rounded up. It is applied now and again on
    // each text size change; with the label as context, the connection goes away with the label.
    const auto apply = [label] {
        label->setMaximumHeight(qCeil(QFontMetricsF(label->font()).lineSpacing() * 2));
    };
    apply();
    QObject::connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, label, apply);
}

} // namespace

// Income and Expense map directly to their tokens. Profit follows the sign of the amount: negative
// gives Expense, zero or positive gives Blue. The final return is reached only for a value outside
// the enum.
VessaTheme::Token MetricCard::toneColor(MetricTone tone, const Decimal &amount)
{
    switch (tone) {
    case MetricTone::Income:
        return VessaTheme::Token::Income;
    case MetricTone::Expense:
        return VessaTheme::Token::Expense;
    case MetricTone::Profit:
        return amount.isNegative() ? VessaTheme::Token::Expense : VessaTheme::Token::Blue;
    }
    return VessaTheme::Token::Blue;
}

// A value outside the enum gives an empty symbol name.
QString MetricCard::toneSymbol(MetricTone tone)
{
    switch (tone) {
    case MetricTone::Income:
        return QStringLiteral("arrow.down.left");
    case MetricTone::Expense:
        return QStringLiteral("arrow.up.right");
    case MetricTone::Profit:
        return QStringLiteral("equal");
    }
    return {};
}

MetricCard::MetricCard(const ViewEnvironment &environment, const QString &title, const Decimal &amount,
                       const QString &currency, MetricTone tone, std::optional<int> demoChange, QWidget *parent)
    : VessaCard(parent)
{
    const VessaTheme::Token color = toneColor(tone, amount);
    // A card with a demo change needs room for one more line: 124 px minimum instead of 100.
    setMinimumCardHeight(demoChange ? 124 : 100);
    setAccent(color);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_heading = new VessaSymbolLabel(title, toneSymbol(tone), color, QFont::DemiBold);
    m_heading->setMinimumHeight(26);
    limitToTwoLines(m_heading->label());
    column->addWidget(m_heading);

    m_amount = new ShrinkingText(overviewMoney(amount, currency), amountSize, QFont::DemiBold, color,
                                 amountMinimumScale);
    m_amount->setObjectName(QStringLiteral("metric-amount"));
    column->addWidget(m_amount);
    overviewMask(m_amount, environment);

    if (demoChange) {
        const int n = *demoChange;
        // The change line uses the Expense colour only for the Expense tone; Income and Profit
        // both use Income. The arrow follows the sign of n, and 0 counts as up.
        const VessaTheme::Token changeColor = tone == MetricTone::Expense ? VessaTheme::Token::Expense
                                                                          : VessaTheme::Token::Income;
        m_change = new VessaSymbolLabel(metricChangeText(n),
                                        n >= 0 ? QStringLiteral("arrowtriangle.up.fill")
                                               : QStringLiteral("arrowtriangle.down.fill"),
                                        changeColor, QFont::Normal);
        m_change->setObjectName(QStringLiteral("metric-change"));
        column->addWidget(m_change);
        overviewMask(m_change, environment);
    }
    // The stretch keeps heading and amount at the top when the card is taller than its content.
    column->addStretch(1);
    setContent(body);
}

} // namespace zorvik
