/*
 * Paints each cell of the movements table by hand from the model's MovementTableCell, and works
 * out where in a cell the acting text lies, so that hit testing and tooltips use the same geometry
 * as painting. Fonts come from the shared text preferences and are taken again whenever the text
 * size changes. Row height and the vertical centring of the counterparty block are derived from
 * those fonts. hit and toolTip rebuild the cell's rects from the model and the rect they are
 * given, so they agree with painting only when handed the rect the view painted.
 */
#include "ui/movements/movement_table_delegate.h"

#include "core/movements/movement_table_model.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/categories/movement_category_picker.h"

#include <QPainter>
#include <QtMath>

namespace zorvik {

namespace {

// The cast does no check: every index given to the delegate is taken to come from a
// MovementTableModel.
const MovementTableModel *tableModel(const QModelIndex &index)
{
    return static_cast<const MovementTableModel *>(index.model());
}

// A band of the cell starting at `top` with `height`, inset by padding on both sides; a cell at x
// 0 that is 100 wide gives x 6 and width 88.
QRect line(const QRect &rect, int top, int height)
{
    return QRect(rect.left() + MovementTableDelegate::padding, top, rect.width() - 2 * MovementTableDelegate::padding,
                 height);
}

} // namespace

MovementTableDelegate::MovementTableDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    // Fonts are taken here as well, so the delegate can paint before any size change arrives.
    takeFonts();
    // Taking the fonts again keeps paint, hit and rowHeight in step after a text-size change.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, &MovementTableDelegate::takeFonts);
}

void MovementTableDelegate::takeFonts()
{
    const auto &text = VessaTextPreferences::shared();
    m_font = text.font(textSize);
    m_medium = text.font(textSize, QFont::Medium);
    m_secondary = text.font(secondarySize);
}

qreal MovementTableDelegate::symbolSize() const
{
    // The documents symbol's edge: the base size 14 passed through the text preference's scaling.
    return VessaTextPreferences::shared().scaled(14);
}

int MovementTableDelegate::rowHeight(MovementTableDensity density, bool searchActive) const
{
    // Height is the medium title line, one secondary line (its height plus lineGap) for
    // comfortable density, and one more while a search is active, plus padding above and below. It
    // is never less than 42 (comfortable) or 26 times the factor. With a 17 px title and 15 px
    // secondary lines, comfortable with search gives 17 + 18 + 18 + 12 = 65, above 42 at factor 1.
    const qreal factor = VessaTextPreferences::shared().factor();
    const bool comfortable = density == MovementTableDensity::comfortable;
    const int secondary = QFontMetrics(m_secondary).height() + lineGap;
    const int lines = QFontMetrics(m_medium).height() + (comfortable ? secondary : 0) + (searchActive ? secondary : 0);
    const int minimum = qCeil((comfortable ? 42 : 26) * factor);
    return qMax(minimum, lines + 2 * padding);
}

// The height of the counterparty block as drawn: the title, plus one secondary line for each of
// detail and match that is non-empty. It centres the block, which can be shorter than the row.
int MovementTableDelegate::blockHeight(const MovementTableCell &cell) const
{
    const int secondary = QFontMetrics(m_secondary).height() + lineGap;
    return QFontMetrics(m_medium).height() + (cell.detail.isEmpty() ? 0 : secondary)
           + (cell.match.isEmpty() ? 0 : secondary);
}

QRect MovementTableDelegate::activeRect(const QRect &rect, const MovementTableCell &cell, int column) const
{
    const auto kind = MovementTableModel::column(column);
    const QRect inner = line(rect, rect.top(), rect.height());
    // Only the counterparty title acts: it sits at the top of the centred block, as wide as its
    // text but clipped to the inner width.
    if (kind == MovementTableColumn::counterparty) {
        const QFontMetrics metrics(m_medium);
        const int top = rect.top() + (rect.height() - blockHeight(cell)) / 2;
        const int width = qMin(metrics.horizontalAdvance(cell.text), inner.width());
        return QRect(inner.left(), top, width, metrics.height());
    }
    // The category pop-up button covers the text plus a scaled chevron and 4 px, over the full
    // inner height.
    if (kind == MovementTableColumn::category && cell.isMenu) {
        const int chevron = qCeil(VessaTextPreferences::shared().scaled(12));
        const int width = qMin(QFontMetrics(m_font).horizontalAdvance(cell.text) + chevron + 4, inner.width());
        return QRect(inner.left(), inner.top(), width, inner.height());
    }
    // Other link cells cover the symbol and its 4 px gap (when there is a symbol) plus the text,
    // one line high and centred vertically.
    if (cell.isLink) {
        const QFontMetrics metrics(m_font);
        const int symbol = cell.symbol.isEmpty() ? 0 : qCeil(symbolSize()) + 4;
        const int width = qMin(symbol + metrics.horizontalAdvance(cell.text), inner.width());
        return QRect(inner.left(), inner.center().y() - metrics.height() / 2, width, metrics.height());
    }
    // Cells that do not act give an empty rect, which contains no point, so hit returns none for
    // them.
    return {};
}

MovementTableDelegate::Hit MovementTableDelegate::hit(const QRect &cellRect, const QModelIndex &index,
                                                      const QPoint &point) const
{
    if (!index.isValid())
        return Hit::none;
    const MovementTableCell cell = tableModel(index)->cell(index);
    if (!activeRect(cellRect, cell, index.column()).contains(point))
        return Hit::none;
    switch (MovementTableModel::column(index.column())) {
    case MovementTableColumn::counterparty: return Hit::counterparty;
    case MovementTableColumn::note: return Hit::note;
    case MovementTableColumn::documents: return Hit::documents;
    // Category hits are refused while the pop-ups are disabled, even when the point lies on the
    // button.
    case MovementTableColumn::category: return m_categoryEnabled ? Hit::category : Hit::none;
    default: return Hit::none;
    }
}

QString MovementTableDelegate::toolTip(const QRect &cellRect, const QModelIndex &index, const QPoint &point) const
{
    if (!index.isValid())
        return {};
    const MovementTableCell cell = tableModel(index)->cell(index);
    // Other columns have one tooltip for the whole cell, wherever the point lies.
    if (MovementTableModel::column(index.column()) != MovementTableColumn::counterparty)
        return cell.toolTip;
    const int title = QFontMetrics(m_medium).height();
    const int secondary = QFontMetrics(m_secondary).height() + lineGap;
    // `bottom` walks down the block as painted: the title, then the detail line only when detail
    // is non-empty, then the match line. With a cell top of 0, height 60, block 50 and title 17,
    // the title tooltip covers y below 5 + 17 = 22.
    int bottom = cellRect.top() + (cellRect.height() - blockHeight(cell)) / 2 + title;
    if (point.y() < bottom)
        return cell.toolTip;
    if (!cell.detail.isEmpty() && point.y() < (bottom += secondary))
        return cell.detailToolTip;
    // An empty match yields an empty string here too, as does any point below the block.
    return point.y() < bottom + secondary ? cell.match : QString();
}

void MovementTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const MovementTableCell cell = tableModel(index)->cell(index);
    const QRect rect = option.rect;
    // save and restore bracket every pen and font change, so the view's painter is handed back as
    // it came.
    painter->save();
    painter->setPen(VessaTheme::border());
    // Each cell draws its own bottom rule; together these form the row separators.
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QColor color = VessaTheme::color(movementCellToken(cell.color));
    const auto kind = MovementTableModel::column(index.column());
    const QRect inner = line(rect, rect.top(), rect.height());
    const auto drawLine = [&](const QFont &font, const QColor &pen, const QRect &area, const QString &text,
                              Qt::Alignment align) {
        painter->setFont(font);
        painter->setPen(pen);
        // Single-line text is elided at the right to fit the area instead of being cut off.
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width());
        painter->drawText(area, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    };

    switch (kind) {
    case MovementTableColumn::counterparty: {
        const int title = QFontMetrics(m_medium).height();
        const int secondary = QFontMetrics(m_secondary).height();
        // This is the same centring that blockHeight and toolTip use, so the painted lines and the
        // tooltip bands line up. Detail and match follow in that order, and each is skipped when
        // empty.
        int top = rect.top() + (rect.height() - blockHeight(cell)) / 2;
        drawLine(m_medium, color, line(rect, top, title), cell.text, Qt::AlignLeft);
        top += title;
        for (const QString &text : {cell.detail, cell.match}) {
            if (text.isEmpty())
                continue;
            top += lineGap;
            drawLine(m_secondary, VessaTheme::secondaryText(), line(rect, top, secondary), text, Qt::AlignLeft);
            top += secondary;
        }
        break;
    }
    case MovementTableColumn::category:
        if (cell.isMenu) {
            paintMovementCategoryButton(painter, inner, cell.text, m_font, m_categoryEnabled);
        } else {
            painter->setFont(m_secondary);
            painter->setPen(color);
            // Category text that is not a menu wraps over several lines instead of being elided.
            painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, cell.text);
        }
        break;
    case MovementTableColumn::amount:
        drawLine(m_medium, color, inner, cell.text, Qt::AlignRight);
        break;
    case MovementTableColumn::documents: {
        const qreal size = symbolSize();
        // The symbol sits at the left, centred vertically and nudged 1 px down. The text starts
        // after the symbol plus 4 px, the same offset activeRect uses.
        const QPointF at(inner.left(), inner.center().y() - size / 2 + 1);
        painter->drawPixmap(at, movementSymbolPixmap(cell.symbol, color, size, painter->device()->devicePixelRatioF()));
        drawLine(m_font, color, inner.adjusted(qCeil(size) + 4, 0, 0, 0), cell.text, Qt::AlignLeft);
        break;
    }
    default:
        drawLine(m_font, color, inner, cell.text, Qt::AlignLeft);
        break;
    }
    painter->restore();
}

QSize MovementTableDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto *model = tableModel(index);
    const auto &info = movementTableColumnInfo(MovementTableModel::column(index.column()));
    // Width is the column's ideal width, scaled. Height is the same for every cell, taken from the
    // model's density and search state, so all rows stay one height.
    return {qRound(VessaTextPreferences::shared().scaled(info.idealWidth)),
            rowHeight(model->density(), model->searchActive())};
}

} // namespace zorvik
