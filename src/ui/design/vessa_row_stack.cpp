/*
 * Stacks rows vertically at the stack's full width without a QLayout, each row as tall as its
 * height for that width, and reports the summed height through heightForWidth(). Each row's
 * measure and the total are cached per width. A change in a row reaches the stack through an event
 * filter: its layout asking for a pass, showing, hiding, or a new font or style. That change drops
 * the row's cache and the total and posts a LayoutRequest, so any number of changes lead to one
 * placing in event(). setRows() and replaceRow() keep the caches of known rows, hide dropped ones
 * and adopt new ones.
 */
#include "ui/design/vessa_row_stack.h"

#include "ui/design/vessa_shown.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace zorvik {

VessaRowStack::VessaRowStack(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void VessaRowStack::adopt(QWidget *row)
{
    if (row->parentWidget() != this)
        row->setParent(this);
    row->installEventFilter(this);
    // Shown without a size of its own, a new row would first be laid out at its size
    // hint's width, then again at the stack's. A stack not laid out yet has no width to
    // give: its rows are placed when it gets one.
    if (!row->testAttribute(Qt::WA_Resized) && testAttribute(Qt::WA_Resized) && width() > 0)
        row->resize(width(), row->hasHeightForWidth() ? row->heightForWidth(width()) : row->sizeHint().height());
    vessaSetShown(row, true);
}

void VessaRowStack::release(QWidget *row)
{
    // The row stays the stack's child, only hidden and no longer watched; nothing is deleted.
    row->removeEventFilter(this);
    row->hide();
}

VessaRowStack::Row *VessaRowStack::find(const QWidget *widget)
{
    for (Row &row : m_rows)
        if (row.widget == widget)
            return &row;
    return nullptr;
}

void VessaRowStack::setRows(const QList<QWidget *> &rows)
{
    // The new order is built with the old cached measures, so rows that stay are not measured
    // again.
    QList<Row> kept;
    kept.reserve(rows.size());
    for (QWidget *widget : rows) {
        const Row *known = find(widget);
        kept.append(known ? *known : Row{widget, {}});
    }
    // Must run while m_rows still holds the old list, which is what tells which rows were dropped.
    for (const Row &row : std::as_const(m_rows))
        if (row.widget && !rows.contains(row.widget.data()))
            release(row.widget);
    m_rows = std::move(kept);
    // The set of rows changed, so the sum is stale, but each kept row's own measure still holds.
    forgetTotal();
    for (QWidget *widget : rows)
        adopt(widget);
    updateGeometry();
    schedulePlacing();
}

void VessaRowStack::replaceRow(QWidget *old, QWidget *fresh)
{
    Row *row = find(old);
    if (!row)
        return;
    *row = {fresh, {}};
    forgetTotal();
    release(old);
    adopt(fresh);
    updateGeometry();
    schedulePlacing();
}

QList<QWidget *> VessaRowStack::rows() const
{
    QList<QWidget *> rows;
    for (const Row &row : m_rows)
        if (row.widget)
            rows.append(row.widget);
    return rows;
}

int VessaRowStack::rowHeight(Row &row, int width) const
{
    QWidget *widget = row.widget;
    // A hidden row takes no height and keeps whatever it had cached.
    if (!widget || widget->isHidden())
        return 0;
    if (row.measure.width != width) {
        const int asked = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
        row.measure.width = width;
        // A row that gives no height for width (−1) falls back to its size hint. The result never
        // goes below its minimum height, so an answer of 20 with a minimum of 24 gives 24.
        row.measure.height = std::max(asked >= 0 ? asked : widget->sizeHint().height(), widget->minimumHeight());
    }
    return row.measure.height;
}

int VessaRowStack::heightForWidth(int width) const
{
    // Cached per width, so repeated layout queries at one width add the rows up only once.
    if (m_total.width == width)
        return m_total.height;
    int height = 0;
    for (Row &row : m_rows)
        height += rowHeight(row, width);
    m_total.width = width;
    m_total.height = height;
    return height;
}

QSize VessaRowStack::minimumSizeHint() const
{
    int minimumWidth = 0;
    for (Row &row : m_rows) {
        if (!row.widget || row.widget->isHidden())
            continue;
        if (row.measure.minimumWidth < 0)
            row.measure.minimumWidth = std::max(row.widget->minimumSizeHint().width(), row.widget->minimumWidth());
        minimumWidth = std::max(minimumWidth, row.measure.minimumWidth);
    }
    // Width is the widest row minimum. Height is measured at the current width, or at that minimum
    // while the stack is narrower, for example at width 0 before its first layout.
    return {minimumWidth, heightForWidth(std::max(width(), minimumWidth))};
}

QSize VessaRowStack::sizeHint() const
{
    // The stack asks for no more room than it needs, and its height follows heightForWidth().
    return minimumSizeHint();
}

void VessaRowStack::changed(QWidget *widget)
{
    // An unknown widget still drops the total, as the row set itself may have changed.
    if (Row *row = find(widget))
        row->measure = {};
    forgetTotal();
    updateGeometry();
    schedulePlacing();
}

void VessaRowStack::schedulePlacing()
{
    // Posted layout requests to one receiver are merged into one.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool VessaRowStack::eventFilter(QObject *watched, QEvent *event)
{
    // A row's own layout asks for a new pass before it tells its parent: only that row is
    // measured again.
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // Only current children count: a row moved to another parent is still filtered but
        // ignored.
        if (auto *row = qobject_cast<QWidget *>(watched); row && row->parentWidget() == this)
            changed(row);
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool VessaRowStack::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        for (Row &row : m_rows)
            row.measure = {};
        forgetTotal();
        updateGeometry();
        schedulePlacing();
        break;
    case QEvent::ChildRemoved:
        // A row deleted elsewhere leaves its place empty.
        forgetTotal();
        updateGeometry();
        schedulePlacing();
        break;
    case QEvent::LayoutRequest: {
        // A row without a layout of its own says nothing before it changes size; one of
        // fixed height never does.
        bool resized = false;
        for (Row &row : m_rows) {
            QWidget *widget = row.widget;
            // Skips rows with a layout, which report through the filter. It also skips rows not
            // measured since their last reset and rows of fixed height.
            if (!widget || widget->layout() || row.measure.width < 0 || widget->minimumHeight() == widget->maximumHeight())
                continue;
            const Measure before = row.measure;
            row.measure = {};
            // Measured again at the width last used; only a changed height makes the stack ask its
            // parent for new room.
            if (rowHeight(row, before.width) != before.height)
                resized = true;
        }
        if (resized) {
            forgetTotal();
            updateGeometry();
        }
        // Placed on every request, since the request may also come from setRows(), replaceRow() or
        // changed().
        placeRows();
        break;
    }
    default: break;
    }
    return QWidget::event(event);
}

void VessaRowStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width makes rowHeight() measure each row again while placing.
    placeRows();
}

void VessaRowStack::placeRows()
{
    int top = 0;
    for (Row &row : m_rows) {
        if (!row.widget || row.widget->isHidden())
            continue;
        // Visible rows follow one another from the top: heights 30, hidden, 50 give tops 0 and 30.
        const QRect place(0, top, width(), rowHeight(row, width()));
        if (row.widget->geometry() != place)
            row.widget->setGeometry(place);
        top += place.height();
    }
}

} // namespace zorvik
