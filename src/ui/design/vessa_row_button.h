#pragma once

#include <QAbstractButton>

namespace zorvik {

// A list row that acts as a button (sidebar entries, legend rows, attention items). The
// row's own widgets go into its layout; the whole row takes the clicks, shows the hover
// wash while pointed at or pressed and a brand outline while it has keyboard focus.
class VessaRowButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 9;
    static constexpr qreal focusLineWidth = 2;

    explicit VessaRowButton(QWidget *parent = nullptr);

    // Also while a press that began on the row is dragged outside it.
    bool showsHover() const { return m_mousePressed || isDown() || underMouse(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setMousePressed(bool pressed);

    bool m_mousePressed = false;
};

} // namespace zorvik
