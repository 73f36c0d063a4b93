#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zorvik {

// The one look of every popover: a card-shaped surface (radius 14, `border` outline)
// with a soft shadow, its content padded by 12. A Qt::Popup: a click outside closes it.
// Where the desktop does not composite, the surface is square and opaque, without shadow.
class VessaPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 12;
    // Room around the surface for the shadow; the window is this much larger on every side.
    static constexpr int shadowMargin = 10;

    explicit VessaPopover(QWidget *anchor);

    // The column the content goes into, inside the padding.
    QVBoxLayout *contentLayout() const { return m_column; }
    // Room between the card's edge and the content, on every side (`padding` unless set).
    void setPadding(int padding);
    // From here on the content goes into a column that scrolls inside the padding when the
    // popover is shorter than the content (a fixed size, a short screen), rather than
    // squeezing it; the popover is still as tall as the content where there is room.
    void scrollContent();
    // The surface, in the popover's coordinates.
    QRect surfaceRect() const;
    // Gives the surface this width (shadow not counted).
    void setSurfaceWidth(int width);
    // Shows the popover centred below `anchor`, `gap` pixels under it; above it when only
    // that fits, and always inside the anchor's screen. Its height is what the content needs
    // at the popover's width, wrapped lines included, but never more than the screen holds.
    void showBelow(const QWidget *anchor, int gap = 6);

    // Where a popover window of `size` (shadow included) goes for an anchor at `anchor`
    // (global coordinates) so that its surface stays inside `available`: below the anchor
    // when it fits, else above when that fits, else on the roomier side, pushed inside;
    // centred under the anchor, shifted sideways to stay on the screen.
    static QPoint placement(const QRect &anchor, const QSize &size, const QRect &available, int gap = 6);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The window's size that shows the whole content.
    QSize contentSize() const;

    QVBoxLayout *m_padded;
    QVBoxLayout *m_column;
    bool m_translucent;
};

} // namespace zorvik
