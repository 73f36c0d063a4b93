/*
 * Paints a whole list row as one button from its own state. It fills the hover wash while pointed
 * at, held down, or while a left press that began on the row is still held (m_mousePressed). It
 * draws a brand outline while the row has focus. Child widgets are made transparent to the mouse
 * so the row gets every click, and size hints come from the row's layout. Enter, leave and focus
 * events only repaint. Press, release, hide and disable keep m_mousePressed in step.
 */
#include "ui/design/vessa_row_button.h"

#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_theme.h"

#include <QChildEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace zorvik {

VessaRowButton::VessaRowButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize VessaRowButton::sizeHint() const
{
    // Without a layout the row asks for 100×26 and can shrink to nothing.
    return layout() ? layout()->sizeHint() : QSize(100, 26);
}

QSize VessaRowButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize(0, 0);
}

void VessaRowButton::childEvent(QChildEvent *event)
{
    QAbstractButton::childEvent(event);
    // Clicks anywhere in the row, over its labels too, belong to the row.
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget *>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VessaRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (showsHover()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(VessaTheme::hover());
        painter.drawRoundedRect(r, cornerRadius, cornerRadius);
    }
    if (hasFocus())
        vessaStrokeRoundedRect(painter, r, cornerRadius, VessaTheme::brand(), focusLineWidth);
}

void VessaRowButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void VessaRowButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void VessaRowButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void VessaRowButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void VessaRowButton::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    // The button itself lets go of "down" as soon as the pointer leaves the row.
    if (event->button() == Qt::LeftButton && isDown())
        setMousePressed(true);
}

void VessaRowButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setMousePressed(false);
    QAbstractButton::mouseReleaseEvent(event);
}

void VessaRowButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // A hidden row receives no release, so the held press is dropped here.
    setMousePressed(false);
}

void VessaRowButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // A disabled row hears no release.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setMousePressed(false);
}

void VessaRowButton::setMousePressed(bool pressed)
{
    // Repaints only when the value actually changes.
    if (pressed == m_mousePressed)
        return;
    m_mousePressed = pressed;
    update();
}

} // namespace zorvik
