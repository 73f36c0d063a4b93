/*
 * Draws a spinner: a faint full ring with a 100-degree arc on top. A timer moves the arc 30
 * degrees every 80 ms, so one turn takes 12 steps or 960 ms. The timer runs only between show and
 * hide. The size hint follows the shared text-size preference and is requeried whenever that
 * preference changes.
 */
#include "ui/design/vessa_activity_indicator.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QPainter>
#include <QtMath>

namespace zorvik {

namespace {
constexpr int stepDegrees = 30;
constexpr int stepMs = 80;
} // namespace

VessaActivityIndicator::VessaActivityIndicator(qreal baseSize, QWidget *parent)
    : QWidget(parent)
    , m_baseSize(baseSize)
{
    vessaHideFromAccessibility(this);
    // Mouse events go to whatever lies beneath, so the spinner never swallows a click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(stepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The modulo keeps the angle within 0 to 330 in steps of 30.
        m_angle = (m_angle + stepDegrees) % 360;
        update();
    });
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] { updateGeometry(); });
}

QSize VessaActivityIndicator::sizeHint() const
{
    // Rounded up so a fractional scaled size never clips the circle: a scaled size of 17.25 gives
    // an 18-pixel square.
    const int side = qCeil(VessaTextPreferences::shared().scaled(m_baseSize));
    return {side, side};
}

void VessaActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // The pen is an eighth of the side but at least 1.5 px. The circle is inset by half a pen so
    // the stroke stays inside the widget: a 24 px side gives a 3 px pen and a 21 px circle.
    const qreal pen = qMax<qreal>(1.5, side / 8);
    const QRectF circle = QRectF((width() - side) / 2, (height() - side) / 2, side, side)
                              .adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.setPen(QPen(VessaTheme::withOpacity(VessaTheme::secondaryText(), 0.25), pen));
    painter.drawEllipse(circle);
    painter.setPen(QPen(VessaTheme::secondaryText(), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles anticlockwise in sixteenths of a degree.
    painter.drawArc(circle, -m_angle * 16, 100 * 16);
}

void VessaActivityIndicator::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void VessaActivityIndicator::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace zorvik
