/*
 * Shows, per currency, a block with a currency chip and a grid of three figures: the amount paid
 * in the costs' month, then the monthly and yearly estimates. setCosts first tries refill, which
 * only rewrites label texts when the shown currencies and their order are unchanged, and falls
 * back to rebuild, which deletes and recreates every block. Both paths share m_shown and
 * m_figures, which rebuild fills in step: three figures per shown currency, in figureTexts order.
 * The expand button flips m_expanded and rebuilds; with more than collapsedCount currencies, only
 * the first three are shown until it is expanded.
 */
#include "ui/subscriptions/subscription_costs_card.h"

#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_adaptive_grid_layout.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/subscriptions/subscription_labels.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// The currency code on an inset rounded chip.
class CurrencyChip final : public QLabel {
public:
    explicit CurrencyChip(const QString &code) : QLabel(code)
    {
        // The side and vertical margins leave room around the text, so the rounded background
        // painted below reaches past it.
        setContentsMargins(8, 4, 8, 4);
        VessaTextPreferences::bindFont(this, 12, QFont::DemiBold);
        VessaTheme::bindForeground(this, VessaTheme::Token::Text);
    }

protected:
    // Paints the rounded inset background first, then lets QLabel draw the text on top of it.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VessaTheme::inset());
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        // The painter is ended before QLabel starts its own painter on the same widget, since a
        // widget can have only one active painter.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

// m_blocks holds only the currency blocks and their dividers, so rebuild can clear it while the
// expand button and the note below stay in place.
SubscriptionCostsCard::SubscriptionCostsCard(QWidget *parent)
    : VessaCard(parent), m_blocks(new QWidget), m_blocksLayout(new QVBoxLayout(m_blocks)), m_expand(new VessaButton)
{
    vessaSetIdentifier(this, QStringLiteral("subscription-costs"));
    setTitle(QStringLiteral("Zaplaceno a odhady"));
    setAccent(VessaTheme::Token::Brand);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VessaCard::spacing);
    m_blocksLayout->setContentsMargins(0, 0, 0, 0);
    m_blocksLayout->setSpacing(VessaCard::spacing);
    column->addWidget(m_blocks);
    vessaSetIdentifier(m_expand, QStringLiteral("subscription-costs-expand"));
    column->addWidget(m_expand, 0, Qt::AlignLeft);
    column->addWidget(subscriptionLabel(note, 12, SubscriptionTone::secondaryText));
    setContent(content);
    vessaSensitive(content, false);
    connect(m_expand, &QAbstractButton::clicked, this, [this] {
        // Showing more or fewer currencies changes the set of blocks, so this calls rebuild rather
        // than refill.
        m_expanded = !m_expanded;
        rebuild();
    });
    // With the still-empty costs, shown is 0, so the blocks and the expand button start hidden.
    rebuild();
}

void SubscriptionCostsCard::setCosts(const SubscriptionCosts &costs)
{
    // Equal costs are skipped only while something is shown; with nothing shown, they still pass
    // on to refill or rebuild.
    if (costs == m_costs && !m_shown.isEmpty())
        return;
    m_costs = costs;
    if (!refill())
        rebuild();
}

QList<std::pair<QString, QString>> SubscriptionCostsCard::figureTexts(const SubscriptionCosts::CurrencyTotal &row) const
{
    // Estimates appear only when at least one service was estimated; with an estimatedCount of 0,
    // both estimate figures read "Neurčeno".
    const bool estimated = row.estimatedCount >= 1;
    const QString undetermined = QStringLiteral("Neurčeno");
    // The paid figure comes first: rebuild colours the first figure as an expense and the rest
    // blue, and refill matches m_figures to this order by position.
    return {{QStringLiteral("Zaplaceno · ") + ReminderDates::text(m_costs.month.start(), QStringLiteral("LLLL yyyy")),
             formatMoney(row.paid, row.currency)},
            {QStringLiteral("Odhad měsíčně"), estimated ? formatMoney(row.monthlyEstimate, row.currency) : undetermined},
            {QStringLiteral("Odhad ročně"), estimated ? formatMoney(row.yearlyEstimate, row.currency) : undetermined}};
}

bool SubscriptionCostsCard::refill()
{
    const auto &totals = m_costs.totals;
    // For example, 5 currencies collapsed show 3, 5 expanded show 5, and 2 show 2 either way.
    const qsizetype shown = m_expanded || totals.size() <= collapsedCount ? totals.size() : collapsedCount;
    // Any change in the count or order of shown currencies needs new blocks, so refill reports
    // false and setCosts rebuilds.
    if (shown != m_shown.size())
        return false;
    for (qsizetype i = 0; i < shown; ++i)
        if (totals[i].currency != m_shown[i])
            return false;
    // m_figures holds three figures per currency back to back, so with two currencies, figures 0–2
    // belong to the first and 3–5 to the second.
    qsizetype at = 0;
    for (qsizetype i = 0; i < shown; ++i) {
        for (const auto &[caption, value] : figureTexts(totals[i])) {
            const Figure &figure = m_figures[at++];
            figure.caption->setText(caption);
            figure.value->setText(value);
            figure.cell->setAccessibleName(caption + QStringLiteral(": ") + value);
        }
    }
    // Even when the blocks are reused, the total count can change: collapsed with 5 currencies and
    // then 6, the same three stay shown, but the button now reads "(6)".
    vessaSetShown(m_expand, totals.size() > collapsedCount);
    m_expand->setText(m_expanded ? QStringLiteral("Skrýt další měny")
                                 : QStringLiteral("Zobrazit všechny měny (%1)").arg(totals.size()));
    return true;
}

void SubscriptionCostsCard::rebuild()
{
    // Clears both blocks and dividers. Deleting the layout item frees only the item; each widget
    // is hidden at once and deleted later through the event loop.
    while (QLayoutItem *item = m_blocksLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const auto &totals = m_costs.totals;
    // Uses the same rule as refill, so a later refill finds m_shown and m_figures matching what it
    // expects.
    const qsizetype shown = m_expanded || totals.size() <= collapsedCount ? totals.size() : collapsedCount;
    m_shown.clear();
    m_figures.clear();
    for (qsizetype i = 0; i < shown; ++i) {
        const SubscriptionCosts::CurrencyTotal &row = totals[i];
        m_shown.append(row.currency);
        auto *block = new QWidget;
        auto *blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 4, 0, 4);
        blockColumn->setSpacing(10);
        blockColumn->addWidget(new CurrencyChip(row.currency), 0, Qt::AlignLeft);
        auto *grid = new QWidget;
        auto *gridLayout = new VessaAdaptiveGridLayout(int(columnWidth), VessaAdaptiveGridLayout::unbounded, 16, 16, grid);
        // Keeps the grid's smallest column at columnWidth scaled by the shared text size, re-set
        // whenever that size changes, so larger text gets fewer, wider columns.
        vessaKeepInStep(grid, "_columnWidth", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                        [gridLayout] {
                            gridLayout->setMinimumColumn(qRound(VessaTextPreferences::shared().scaled(columnWidth)));
                        });
        // Only the first figure, the paid amount, takes the expense tone; the estimates after it
        // are blue.
        bool paid = true;
        for (const auto &[caption, value] : figureTexts(row)) {
            Figure figure{new QWidget, subscriptionLabel(caption, 12, SubscriptionTone::secondaryText),
                          subscriptionLabel(value, 16, paid ? SubscriptionTone::expense : SubscriptionTone::blue,
                                            QFont::DemiBold)};
            auto *column = new QVBoxLayout(figure.cell);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            column->addWidget(figure.caption);
            column->addWidget(figure.value);
            figure.cell->setAccessibleName(caption + QStringLiteral(": ") + value);
            gridLayout->addWidget(figure.cell);
            m_figures.append(figure);
            paid = false;
        }
        blockColumn->addWidget(grid);
        m_blocksLayout->addWidget(block);
        // Dividers go only between blocks: three shown currencies get two dividers.
        if (i + 1 < shown)
            m_blocksLayout->addWidget(new VessaDivider);
    }
    // With no currencies at all, the empty blocks container is hidden, leaving the note.
    vessaSetShown(m_blocks, shown > 0);
    // The expand button exists only when some currencies are hidden or could be hidden again, that
    // is, when there are more than collapsedCount.
    vessaSetShown(m_expand, totals.size() > collapsedCount);
    m_expand->setText(m_expanded ? QStringLiteral("Skrýt další měny")
                                 : QStringLiteral("Zobrazit všechny měny (%1)").arg(totals.size()));
}

} // namespace zorvik
