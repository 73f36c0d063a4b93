/*
 * Lays out exactly two items, leading and trailing, either in one row or stacked, depending on
 * fitsInOneRow for the width. measuredHeight makes the same choice to answer heightForWidth, and a
 * four-slot round-robin cache keeps its results until invalidate() clears them. setGeometry places
 * both items and records the choice for isOneRow(). An empty trailing item always leaves one row.
 * The set of items is fixed: only replaceAt swaps them.
 */
#include "ui/design/vessa_fitting_layout.h"

#include <QWidget>
#include <QWidgetItem>

#include <utility>

namespace zorvik {

// The layout owns both QWidgetItems and deletes them in the destructor. addChildWidget gives both
// widgets to the layout's widget.
VessaFittingLayout::VessaFittingLayout(QWidget *leading, QWidget *trailing, Shape shape, QWidget *parent)
    : VessaLayout(parent), m_leading(new QWidgetItem(leading)), m_trailing(new QWidgetItem(trailing)), m_shape(shape)
{
    setContentsMargins(0, 0, 0, 0);
    addChildWidget(leading);
    addChildWidget(trailing);
}

VessaFittingLayout::~VessaFittingLayout()
{
    delete m_leading;
    delete m_trailing;
}

// Nothing can be added, and an item passed in is deleted so it does not leak.
void VessaFittingLayout::addItem(QLayoutItem *item) { delete item; }

QLayoutItem *VessaFittingLayout::itemAt(int index) const
{
    return index == 0 ? m_leading : index == 1 ? m_trailing : nullptr;
}

QLayoutItem *VessaFittingLayout::takeAt(int) { return nullptr; }

QLayoutItem *VessaFittingLayout::replaceAt(int index, QLayoutItem *item)
{
    QLayoutItem **slot = index == 0 ? &m_leading : index == 1 ? &m_trailing : nullptr;
    if (!slot)
        return nullptr;
    // The old item goes back to the caller, and the layout now owns `item`.
    return std::exchange(*slot, item);
}

int VessaFittingLayout::count() const { return 2; }

int VessaFittingLayout::leadingFitWidth() const
{
    // A leading widget that stretches only needs its minimum width, because it grows to fill the
    // rest. Otherwise it needs its natural width.
    return m_shape.leadingStretches ? m_leading->minimumSize().width() : m_leading->sizeHint().width();
}

bool VessaFittingLayout::fitsInOneRow(int width) const
{
    if (m_trailing->isEmpty())
        return true;
    // For example, a leading width of 200, a spacing of 12 and a trailing hint of 90 fit in any
    // width of 302 or more.
    return leadingFitWidth() + m_shape.rowSpacing + m_trailing->sizeHint().width() <= width;
}

int VessaFittingLayout::heightAt(const QLayoutItem *item, int width)
{
    if (item->isEmpty())
        return 0;
    // An empty item takes no height.
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

QSize VessaFittingLayout::sizeHint() const
{
    const QSize leading = m_leading->sizeHint();
    const QSize trailing = m_trailing->isEmpty() ? QSize() : m_trailing->sizeHint();
    // A trailing item that is empty gives an invalid QSize, so no spacing is added for it.
    const int width = leading.width() + (trailing.isValid() ? m_shape.rowSpacing + trailing.width() : 0);
    return {width, heightForWidth(width)};
}

QSize VessaFittingLayout::minimumSize() const
{
    // The minimum is stacked: the wider of the two rows.
    const int width = std::max(leadingFitWidth(), m_trailing->isEmpty() ? 0 : m_trailing->sizeHint().width());
    return {width, heightForWidth(width)};
}

void VessaFittingLayout::invalidate()
{
    // Measures taken before a child changed no longer hold.
    m_measured.fill({});
    QLayout::invalidate();
}

int VessaFittingLayout::heightForWidth(int width) const
{
    for (const Measured &m : m_measured)
        if (m.width == width)
            return m.height;
    const int height = measuredHeight(width);
    // A new width takes the next slot in turn, so a fifth distinct width overwrites the first.
    m_measured[m_nextMeasured] = {width, height};
    m_nextMeasured = (m_nextMeasured + 1) % m_measured.size();
    return height;
}

int VessaFittingLayout::measuredHeight(int width) const
{
    if (fitsInOneRow(width)) {
        const int trailingWidth = m_trailing->isEmpty() ? 0 : m_trailing->sizeHint().width();
        // A stretching leading widget gets what the trailing one leaves. For example, with a width
        // of 400, a trailing width of 90 and a spacing of 12, it gets 298.
        const int leadingWidth = m_shape.leadingStretches ? width - trailingWidth - m_shape.rowSpacing
                                                          : std::min(width, m_leading->sizeHint().width());
        return std::max(heightAt(m_leading, leadingWidth), heightAt(m_trailing, trailingWidth));
    }
    // When stacked, the leading item is measured at the full width and the trailing item at its
    // natural width, limited to the row.
    return heightAt(m_leading, width) + m_shape.stackSpacing
           + heightAt(m_trailing, std::min(width, m_trailing->sizeHint().width()));
}

void VessaFittingLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    m_oneRow = fitsInOneRow(rect.width());
    const int trailingWidth = std::min(rect.width(), m_trailing->isEmpty() ? 0 : m_trailing->sizeHint().width());
    const int trailingHeight = heightAt(m_trailing, trailingWidth);
    if (m_oneRow) {
        const int leadingWidth = m_shape.leadingStretches
                                     ? rect.width() - (trailingWidth ? trailingWidth + m_shape.rowSpacing : 0)
                                     : std::min(rect.width(), m_leading->sizeHint().width());
        const int leadingHeight = heightAt(m_leading, leadingWidth);
        const int height = std::max(leadingHeight, trailingHeight);
        // Both items are centred vertically in the taller of their heights.
        m_leading->setGeometry(QRect(rect.left(), rect.top() + (height - leadingHeight) / 2, leadingWidth, leadingHeight));
        // rect.right() + 1 is the first x past the rectangle, so the trailing item ends at the
        // trailing edge.
        m_trailing->setGeometry(QRect(rect.right() + 1 - trailingWidth, rect.top() + (height - trailingHeight) / 2,
                                      trailingWidth, trailingHeight));
        return;
    }
    const int leadingWidth = m_shape.leadingStretches ? rect.width() : std::min(rect.width(), m_leading->sizeHint().width());
    const int leadingHeight = heightAt(m_leading, leadingWidth);
    m_leading->setGeometry(QRect(rect.left(), rect.top(), leadingWidth, leadingHeight));
    // In the second row the trailing item sits at the leading edge unless wrappedAtTrailingEdge is
    // set.
    const int left = m_shape.wrappedAtTrailingEdge ? rect.right() + 1 - trailingWidth : rect.left();
    m_trailing->setGeometry(
        QRect(left, rect.top() + leadingHeight + m_shape.stackSpacing, trailingWidth, trailingHeight));
}

} // namespace zorvik
