#pragma once

#include "core/movements/movement_table_density.h"

#include <QFont>
#include <QStyledItemDelegate>

namespace zorvik {

class MovementTableModel;
struct MovementTableCell;

// Paints every cell of the movements table and finds its links: no widget lives in a
// cell, so a table of any length costs only the rows on screen.
class MovementTableDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr qreal textSize = 13;
    static constexpr qreal secondarySize = 12;
    static constexpr int padding = 6;
    static constexpr int lineGap = 3;

    // What a point of a cell acts on.
    enum class Hit { none, counterparty, note, documents, category };

    explicit MovementTableDelegate(QObject *parent = nullptr);

    // The pop-ups open only while the local history store can take a choice.
    void setCategoryEnabled(bool enabled) { m_categoryEnabled = enabled; }
    bool categoryEnabled() const { return m_categoryEnabled; }

    // The one height of every row: the counterparty cell's lines or its minimum height.
    int rowHeight(MovementTableDensity density, bool searchActive) const;
    Hit hit(const QRect &cellRect, const QModelIndex &index, const QPoint &point) const;
    // The tooltip of what lies under `point`: the counterparty cell has one per line.
    QString toolTip(const QRect &cellRect, const QModelIndex &index, const QPoint &point) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void takeFonts();
    // Where the acting text of `cell` lies inside `rect`; empty when it has none.
    QRect activeRect(const QRect &rect, const MovementTableCell &cell, int column) const;
    int blockHeight(const MovementTableCell &cell) const;
    qreal symbolSize() const;

    QFont m_font;
    QFont m_medium;
    QFont m_secondary;
    bool m_categoryEnabled = true;
};

} // namespace zorvik
