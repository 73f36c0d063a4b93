#pragma once

#include "ui/design/vessa_layout.h"

#include <array>

namespace zorvik {

// Two widgets side by side when both fit the width, else one above the other (the
// rows of the movements bars and footer, the subscription rows). In one row the
// trailing widget keeps its natural width; it sits at the trailing edge unless the
// leading widget stretches up to it.
class VessaFittingLayout final : public VessaLayout {
public:
    struct Shape {
        int rowSpacing = 12;         // between the two in one row
        int stackSpacing = 8;        // between the two rows
        bool leadingStretches = false; // the leading widget fills the row and fits at its minimum width
        bool wrappedAtTrailingEdge = false; // the trailing widget's place in the second row
    };

    VessaFittingLayout(QWidget *leading, QWidget *trailing, Shape shape, QWidget *parent = nullptr);
    ~VessaFittingLayout() override;

    // Whether both fit side by side in `width`.
    bool fitsInOneRow(int width) const;
    bool isOneRow() const { return m_oneRow; }

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QLayoutItem *replaceAt(int index, QLayoutItem *item) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    int leadingFitWidth() const;
    int measuredHeight(int width) const;
    static int heightAt(const QLayoutItem *item, int width);

    QLayoutItem *m_leading;
    QLayoutItem *m_trailing;
    Shape m_shape;
    bool m_oneRow = true;
    // Layouts around this one ask for its minimum, its hint and its real width in turn, so
    // a single remembered width would be measured again on every pass.
    struct Measured {
        int width = -1;
        int height = 0;
    };
    mutable std::array<Measured, 4> m_measured{};
    mutable std::size_t m_nextMeasured = 0;
};

} // namespace zorvik
