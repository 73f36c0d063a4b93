#pragma once

#include "ui/design/vessa_layout.h"

#include <QList>

namespace zorvik {

// Cells in adaptive columns: as many columns of at least the minimum width as fit, each
// widened up to the maximum (none: the full share), cells at the leading edge. Rows are
// as high as their highest cell.
class VessaAdaptiveGridLayout final : public VessaLayout {
public:
    VessaAdaptiveGridLayout(int minimumColumn, int maximumColumn, int columnGap, int rowGap,
                               QWidget *parent = nullptr);
    ~VessaAdaptiveGridLayout() override;

    void setMinimumColumn(int width);
    int columnsFor(int width) const;
    int columnWidth(int width) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QLayoutItem *replaceAt(int index, QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect &rect) override;

    static constexpr int unbounded = 1 << 20;

private:
    QList<int> rowHeights(int width) const;

    QList<QLayoutItem *> m_items;
    int m_minimumColumn;
    int m_maximumColumn;
    int m_columnGap;
    int m_rowGap;
};

} // namespace zorvik
