#include "ui/design/vessa_row_button.h"

#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_theme.h"

#include <QChildEvent>
#include <QLayout>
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

} // namespace zorvik
