/*
 * Shows result totals and the footer line under the movement table. MovementResultsCard keeps a
 * list of per-currency summaries and rebuilds one block per currency (currency label, adaptive
 * grid of metric cells, optional divider) when the totals or the text size change. values and
 * dividerCount read back from the widgets it built. MovementResultsFooter shows the counts and the
 * expenses text and keeps two MovementPopoverToggles. The summary popover gets a fresh card at
 * each opening, and setResults updates an open one through refreshSummary.
 */
#include "ui/movements/movement_results_footer.h"

#include "core/movements/movement_results_texts.h"
#include "foundation/money_format.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_adaptive_grid_layout.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/movements/movement_popover_toggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

namespace zorvik {

namespace {

// Returns a word-wrapped label whose font and weight follow the shared text-size preference and
// whose colour follows a theme token.
QLabel *text(const QString &content, qreal size, VessaTheme::Token colour, QWidget *parent,
             QFont::Weight weight = QFont::Normal)
{
    auto *label = new VessaLabel(content, parent);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, size, weight);
    VessaTheme::bindForeground(label, colour);
    return label;
}

// Maps a metric colour to a theme token. secondaryText, and any value not listed, falls through to
// SecondaryText.
VessaTheme::Token token(MovementResultsTexts::Color color)
{
    switch (color) {
    case MovementResultsTexts::Color::income:
        return VessaTheme::Token::Income;
    case MovementResultsTexts::Color::expense:
        return VessaTheme::Token::Expense;
    case MovementResultsTexts::Color::blue:
        return VessaTheme::Token::Blue;
    case MovementResultsTexts::Color::secondaryText:
        break;
    }
    return VessaTheme::Token::SecondaryText;
}

// Dynamic property that tags each block with its currency. values uses it to find the right block.
const char *const currencyProperty = "movementCurrency";

} // namespace

// m_blocks is created without a parent and reparented into the content below.
MovementResultsCard::MovementResultsCard(QWidget *parent) : VessaCard(parent), m_blocks(new QWidget)
{
    vessaSetIdentifier(this, QStringLiteral("movement-results-summary"));
    setAccent(VessaTheme::Token::Blue);
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_blocks->setParent(content);
    // The layout is reached later through m_blocks->layout(), both here and in rebuild.
    new QVBoxLayout(m_blocks);
    m_blocks->layout()->setContentsMargins(0, 0, 0, 0);
    m_blocks->layout()->setSpacing(12);
    column->addWidget(m_blocks);
    m_explanation = text({}, smallTextSize, VessaTheme::Token::SecondaryText, content);
    column->addWidget(m_explanation);
    setContent(content);
    // Ties a rebuild to the shared preferences' sizeChanged, because rebuild scales the minimum
    // cell width from those preferences.
    vessaKeepInStep(this, "_movementCardSize", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { rebuild(); });
}

void MovementResultsCard::setResults(int count, const QList<MovementResultsSummary> &totals,
                                     const std::optional<QString> &title, const QString &explanation)
{
    // With no title, the card uses cardTitle for the count.
    setTitle(title.value_or(MovementResultsTexts::cardTitle(count)));
    m_explanation->setText(explanation);
    // Unchanged totals skip the rebuild once blocks exist. An empty list builds no children, so an
    // equal empty list still runs rebuild, which then builds nothing.
    if (totals == m_totals && !m_blocks->findChildren<QWidget *>().isEmpty())
        return;
    m_totals = totals;
    rebuild();
}

void MovementResultsCard::rebuild()
{
    // Direct children are the blocks and dividers. Deleting them takes their layout items with
    // them before the new ones are added.
    for (QWidget *old : m_blocks->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete old;
    // The minimum cell width is metricMinimumWidth passed through the preference's scaled() and
    // rounded up. This is why a text-size change rebuilds the card.
    const int minimum = qCeil(VessaTextPreferences::shared().scaled(metricMinimumWidth));
    for (qsizetype i = 0; i < m_totals.size(); ++i) {
        const MovementResultsSummary &summary = m_totals[i];
        auto *block = new QWidget(m_blocks);
        // The tag records this block's currency. values reads it to find the block.
        block->setProperty(currencyProperty, summary.currency);
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(text(summary.currency, smallTextSize, VessaTheme::Token::SecondaryText, block));
        auto *grid = new QWidget(block);
        // Cells are at least the scaled minimum wide, with no upper bound, and 16 pixels apart
        // both ways.
        auto *cells = new VessaAdaptiveGridLayout(minimum, VessaAdaptiveGridLayout::unbounded, 16, 16, grid);
        for (const MovementResultsTexts::Metric &metric : MovementResultsTexts::metrics(summary)) {
            auto *cell = new QWidget(grid);
            auto *stack = new QVBoxLayout(cell);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(8);
            const QString formatted = formatMoney(metric.value, summary.currency);
            stack->addWidget(text(metric.label, smallTextSize, VessaTheme::Token::SecondaryText, cell));
            stack->addWidget(text(formatted, valueSize, token(metric.color), cell, QFont::DemiBold));
            // This name, made of label and formatted value, is also how values tells metric cells
            // apart from the other widgets in a block.
            cell->setAccessibleName(metric.label + QStringLiteral(": ") + formatted);
            cells->addWidget(cell);
        }
        column->addWidget(grid);
        m_blocks->layout()->addWidget(block);
        // dividerAfter decides whether a divider follows block i. Dividers are direct children of
        // m_blocks, which is what dividerCount counts.
        if (MovementResultsTexts::dividerAfter(m_totals, i))
            m_blocks->layout()->addWidget(new VessaDivider(m_blocks));
    }
    // With no totals, the whole block area is hidden, leaving only the explanation.
    m_blocks->setVisible(!m_totals.isEmpty());
}

QList<QLabel *> MovementResultsCard::values(const QString &currency) const
{
    QList<QLabel *> found;
    // Searches blocks tagged with the currency. Any widget in the block with a non-empty
    // accessible name is taken as a cell. Its last label is the value label, since the value is
    // added after the metric label. findChildren keeps creation order, so the result follows
    // metric order.
    for (QWidget *block : m_blocks->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (block->property(currencyProperty).toString() == currency)
            for (QWidget *cell : block->findChildren<QWidget *>(Qt::FindChildrenRecursively))
                if (!cell->accessibleName().isEmpty())
                    found.append(cell->findChildren<QLabel *>().last());
    return found;
}

int MovementResultsCard::dividerCount() const
{
    // Only direct children are counted, which are the dividers added between blocks.
    return int(m_blocks->findChildren<VessaDivider *>(Qt::FindDirectChildrenOnly).size());
}

// The buttons start without a parent and are reparented when added to the button row.
MovementResultsFooter::MovementResultsFooter(QWidget *parent)
    : QWidget(parent), m_undoButton(new VessaButton(QStringLiteral("Zpět / znovu"))),
      m_summaryButton(new VessaButton(QStringLiteral("Součty podle měn")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The note stays hidden until setResults reports a category-filtered result.
    m_note = text(MovementResultsTexts::footerNote, textSize, VessaTheme::Token::SecondaryText, this);
    m_note->hide();
    column->addWidget(m_note);

    auto *labels = new QWidget;
    auto *labelRow = new QHBoxLayout(labels);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(12);
    m_count = text({}, textSize, VessaTheme::Token::SecondaryText, labels);
    // Wrapping is off so each count stays on one line. VessaFittingLayout below arranges the
    // labels and buttons with the given row and stack spacings.
    m_count->setWordWrap(false);
    m_expenses = text({}, textSize, VessaTheme::Token::SecondaryText, labels);
    m_expenses->setWordWrap(false);
    labelRow->addWidget(m_count);
    labelRow->addWidget(m_expenses);
    vessaSensitive(m_expenses);

    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(12);
    buttonRow->addWidget(m_undoButton);
    m_summaryButton->setSymbol(QStringLiteral("info"));
    vessaSetIdentifier(m_summaryButton, QStringLiteral("movement-summary-open"), m_summaryButton->text());
    buttonRow->addWidget(m_summaryButton);

    auto *line = new QWidget(this);
    new VessaFittingLayout(labels, buttons, {.rowSpacing = 12, .stackSpacing = 8, .wrappedAtTrailingEdge = true},
                              line);
    column->addWidget(line);

    // The popover is rebuilt at each opening. m_makeUndo gets the popover as parent. Without it,
    // the popover opens empty.
    m_undoToggle = std::make_unique<MovementPopoverToggle>(m_undoButton, [this] {
        auto *popover = new VessaPopover(m_undoButton);
        popover->setObjectName(QStringLiteral("movement-undo-popover"));
        popover->setPadding(undoPadding);
        if (m_makeUndo)
            popover->contentLayout()->addWidget(m_makeUndo(popover));
        return popover;
    });
    // Each opening builds a new card inside a scroll area with a 12-pixel inset. fillSummary then
    // fills it from the latest stored results.
    m_summaryToggle = std::make_unique<MovementPopoverToggle>(m_summaryButton, [this] {
        auto *popover = new VessaPopover(m_summaryButton);
        popover->setObjectName(QStringLiteral("movement-summary-popover"));
        auto *scroll = new QScrollArea(popover);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *inset = new QWidget(scroll);
        auto *insetColumn = new QVBoxLayout(inset);
        insetColumn->setContentsMargins(12, 12, 12, 12);
        auto *card = new MovementResultsCard(inset);
        insetColumn->addWidget(card);
        insetColumn->addStretch(1);
        vessaSensitive(card);
        scroll->setWidget(inset);
        // The viewport and inset paint no background of their own, so the popover's surface shows
        // through.
        scroll->viewport()->setAutoFillBackground(false);
        inset->setAutoFillBackground(false);
        popover->contentLayout()->addWidget(scroll);
        // The surface width is the scroll width plus the popover padding on both sides.
        popover->setSurfaceWidth(summaryWidth + 2 * VessaPopover::padding);
        fillSummary(card, scroll);
        return popover;
    });
    // Starts from an empty result so the count label has text before the first real result
    // arrives.
    setResults(0, 0, {}, false);
}

// The destructor is defined here, where MovementPopoverToggle is a complete type, so the
// unique_ptr members can delete it.
MovementResultsFooter::~MovementResultsFooter() = default;

void MovementResultsFooter::setResults(int count, int selectedCount, const QList<MovementResultsSummary> &totals,
                                       bool isCategoryFiltered)
{
    // The values are stored so a summary popover opened later is filled from them.
    m_countValue = count;
    m_totals = totals;
    m_categoryFiltered = isCategoryFiltered;
    m_note->setVisible(isCategoryFiltered);
    m_count->setText(MovementResultsTexts::countText(count, selectedCount));
    const std::optional<QString> expenses = MovementResultsTexts::expensesText(totals);
    m_expenses->setText(expenses.value_or(QString()));
    // The expenses label is shown only when expensesText returns a value for these totals.
    m_expenses->setVisible(expenses.has_value());
    refreshSummary();
}

// Takes effect at the next opening of the undo popover. An open one keeps its content.
void MovementResultsFooter::setUndoControls(std::function<QWidget *(QWidget *)> make) { m_makeUndo = std::move(make); }

// Each popover is deleted on close, and the toggle's QPointer then reads null, so these return
// null while closed.
VessaPopover *MovementResultsFooter::undoPopover() const { return m_undoToggle->popover(); }
VessaPopover *MovementResultsFooter::summaryPopover() const { return m_summaryToggle->popover(); }

QScrollArea *MovementResultsFooter::summaryScroll() const
{
    // Returns null while the summary popover is closed.
    return summaryPopover() ? summaryPopover()->findChild<QScrollArea *>() : nullptr;
}

MovementResultsCard *MovementResultsFooter::summaryCard() const
{
    return summaryPopover() ? summaryPopover()->findChild<MovementResultsCard *>() : nullptr;
}

void MovementResultsFooter::fillSummary(MovementResultsCard *card, QScrollArea *scroll) const
{
    // No title makes the card fall back to its count-based title.
    card->setResults(m_countValue, m_totals, std::nullopt, MovementResultsTexts::explanation(m_categoryFiltered));
    // The width is fixed at summaryWidth. The height comes from popoverHeight for the number of
    // currency summaries.
    scroll->setFixedSize(summaryWidth, MovementResultsTexts::popoverHeight(m_totals.size()));
}

void MovementResultsFooter::refreshSummary()
{
    // An open popover follows the result, height included.
    if (MovementResultsCard *card = summaryCard()) {
        // Only an open popover is touched. A closed one picks up the new results from fillSummary
        // at its next opening.
        fillSummary(card, summaryScroll());
        // adjustSize lets the popover follow the scroll area's new fixed height.
        summaryPopover()->adjustSize();
    }
}

} // namespace zorvik
