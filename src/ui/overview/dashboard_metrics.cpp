/*
 * Builds the totals row: three MetricCards for income, expenses and their difference, preceded by
 * a demo badge and note in demo mode. In demo mode the amounts, the CZK currency and the change
 * values come from DemoDashboardData for the series period. Otherwise the series totals and
 * currency are shown with no change value. arrange stacks the cards vertically at the largest text
 * size and is rerun whenever the text size changes.
 */
#include "ui/overview/dashboard_metrics.h"

#include "core/overview/demo_dashboard_data.h"
#include "ui/design/demo_badge.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/overview/metric_card.h"

#include <QBoxLayout>
#include <QLabel>

namespace zorvik {

DashboardMetrics::DashboardMetrics(const ViewEnvironment &environment, const CashflowSeries &series, QWidget *parent)
    : QWidget(parent), m_row(new QWidget)
{
    const bool demo = series.mode == DashboardDataMode::Demo;
    vessaSetIdentifier(this, demo ? QStringLiteral("demo-cashflow-metrics") : QStringLiteral("history-cashflow-metrics"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (demo) {
        auto *note = new QWidget;
        auto *line = new QHBoxLayout(note);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new DemoBadge, 0, Qt::AlignVCenter);
        line->addWidget(vessaLabel(demoNote, 12, VessaTheme::Token::SecondaryText), 1, Qt::AlignVCenter);
        column->addWidget(note);
    }

    // Live mode keeps these series totals and currency, and figures stays empty.
    QString currency = series.currency;
    Decimal income = series.totals.income;
    Decimal expenses = series.totals.expenses;
    std::optional<DemoFigures> figures;
    if (demo) {
        figures = DemoDashboardData::figures(series.period);
        currency = QStringLiteral("CZK");
        // Demo amounts arrive as doubles and are converted to Decimal so all three cards take the
        // same type.
        income = decimalFromDouble(figures->income);
        expenses = decimalFromDouble(figures->expenses);
    }
    // change reads one int member of DemoFigures through a pointer to member, such as
    // &DemoFigures::incomeChange. It yields the value only when demo figures exist, so every live
    // card gets no change.
    const auto change = [&](int DemoFigures::*field) {
        return figures ? std::optional<int>((*figures).*field) : std::nullopt;
    };
    // The difference is computed here from whichever income and expenses were chosen. In demo mode
    // it is therefore demo income minus demo expenses.
    m_cards = {new MetricCard(environment, QStringLiteral("Příjmy"), income, currency, MetricTone::Income,
                              change(&DemoFigures::incomeChange)),
               new MetricCard(environment, QStringLiteral("Výdaje"), expenses, currency, MetricTone::Expense,
                              change(&DemoFigures::expensesChange)),
               new MetricCard(environment, QStringLiteral("Rozdíl příjmů a výdajů"), income - expenses, currency,
                              MetricTone::Profit, change(&DemoFigures::differenceChange))};
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (MetricCard *card : m_cards)
        row->addWidget(card, 1);
    column->addWidget(m_row);
    // The shared text preferences' sizeChanged signal reruns arrange, so the row direction follows
    // the current text size.
    vessaKeepInStep(this, "_metricsArrangement", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { arrange(); });
}

void DashboardMetrics::arrange()
{
    // Three large figures do not fit side by side at the largest text size.
    auto *row = static_cast<QBoxLayout *>(m_row->layout());
    // Only the Largest size stacks the cards top to bottom; every other size keeps them side by
    // side with equal stretch.
    row->setDirection(VessaTextPreferences::shared().size() == VessaTextSize::Largest ? QBoxLayout::TopToBottom
                                                                                      : QBoxLayout::LeftToRight);
}

} // namespace zorvik
