/*
 * Lays items out in a grid whose column count depends on the width offered. It fits as many
 * columns of the minimum width plus gaps as it can, widens each up to the maximum, and fills rows
 * left to right. Each row is as tall as the tallest heightForWidth of its items at the column
 * width. heightForWidth and setGeometry both recompute columns, width and row heights from the
 * width they get, so nothing is cached between passes. The layout owns its items and deletes them
 * when destroyed.
 */
#include "ui/design/vessa_adaptive_grid_layout.h"

#include <QWidget>

#include <utility>

namespace zorvik {

VessaAdaptiveGridLayout::VessaAdaptiveGridLayout(int minimumColumn, int maximumColumn, int columnGap, int rowGap,
                                                 QWidget *parent)
    : VessaLayout(parent), m_minimumColumn(minimumColumn), m_maximumColumn(maximumColumn), m_columnGap(columnGap),
      m_rowGap(rowGap)
{
    setContentsMargins(0, 0, 0, 0);
}

VessaAdaptiveGridLayout::~VessaAdaptiveGridLayout() { qDeleteAll(m_items); }

void VessaAdaptiveGridLayout::setMinimumColumn(int width)
{
    m_minimumColumn = width;
    // Invalidating makes the next layout pass recount the columns with the new minimum.
    invalidate();
}

void VessaAdaptiveGridLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *VessaAdaptiveGridLayout::takeAt(int index)
{
    // An out-of-range index yields null, which is how QLayout callers detect the end when taking
    // items one by one.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QLayoutItem *VessaAdaptiveGridLayout::replaceAt(int index, QLayoutItem *item)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return std::exchange(m_items[index], item);
}

int VessaAdaptiveGridLayout::columnsFor(int width) const
{
    // Each column costs its minimum plus one gap, and the last gap is refunded by adding it to the
    // width. With minimum 200 and gap 16, width 632 gives 648 / 216 = 3. Narrow widths still get
    // one column.
    return std::max(1, (width + m_columnGap) / (m_minimumColumn + m_columnGap));
}

int VessaAdaptiveGridLayout::columnWidth(int width) const
{
    const int columns = columnsFor(width);
    // The width left after the gaps is split evenly and capped at the maximum: 632 over 3 columns
    // gives (632 - 32) / 3 = 200. Negative results are clamped to 0.
    return std::min(m_maximumColumn, std::max(0, (width - m_columnGap * (columns - 1)) / columns));
}

QList<int> VessaAdaptiveGridLayout::rowHeights(int width) const
{
    const int columns = columnsFor(width);
    const int cell = columnWidth(width);
    QList<int> heights;
    for (int i = 0; i < m_items.size(); ++i) {
        const QLayoutItem *item = m_items[i];
        const int height = item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height();
        // Every `columns`-th item opens a new row. The items after it can only raise that row's
        // height.
        if (i % columns == 0)
            heights.append(height);
        else
            heights.last() = std::max(heights.last(), height);
    }
    return heights;
}

int VessaAdaptiveGridLayout::heightForWidth(int width) const
{
    const QList<int> heights = rowHeights(width);
    int total = 0;
    for (int height : heights)
        total += height;
    // Sums the rows plus one gap between each pair of rows. No items gives 0.
    return heights.isEmpty() ? 0 : total + int(heights.size() - 1) * m_rowGap;
}

QSize VessaAdaptiveGridLayout::sizeHint() const
{
    int widest = m_minimumColumn;
    for (const QLayoutItem *item : m_items)
        widest = std::max(widest, std::min(m_maximumColumn, item->sizeHint().width()));
    // The preferred width shows up to three columns of the widest item's hint, capped at the
    // maximum. It is never less than the minimum column width.
    const int columns = int(std::min<qsizetype>(m_items.size(), 3));
    const int width = std::max(m_minimumColumn, columns * (widest + m_columnGap) - m_columnGap);
    return {width, heightForWidth(width)};
}

// Narrower than one column still works: the single column shrinks. The height comes
// from heightForWidth; the minimum is that of the widest arrangement.
QSize VessaAdaptiveGridLayout::minimumSize() const { return {0, heightForWidth(unbounded)}; }

void VessaAdaptiveGridLayout::setGeometry(const QRect &rect)
{
    // The base class records the rectangle before the items are placed inside it.
    QLayout::setGeometry(rect);
    const int columns = columnsFor(rect.width());
    const int width = columnWidth(rect.width());
    const QList<int> heights = rowHeights(rect.width());
    int top = rect.top();
    for (int i = 0; i < m_items.size(); ++i) {
        const int row = i / columns;
        // At each row start after the first, moves down by the previous row's height plus the row
        // gap.
        if (i > 0 && i % columns == 0)
            top += heights[row - 1] + m_rowGap;
        m_items[i]->setGeometry(QRect(rect.left() + (i % columns) * (width + m_columnGap), top, width, heights[row]));
    }
}

} // namespace zorvik
