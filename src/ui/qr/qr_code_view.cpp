/*
 * Shows a QR bitmap in a fixed square, scaling it to the screen's device pixels without smoothing
 * each time it paints.
 */
#include "ui/qr/qr_code_view.h"

#include <QPainter>

namespace zorvik {

QRCodeView::QRCodeView(QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("QR platba, jen náhled"));
}

void QRCodeView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QImage QRCodeView::scaledFor(qreal devicePixelRatio) const
{
    if (m_image.isNull())
        return {};
    // Example: side 260 at ratio 1.5 gives qRound(390) = 390 device pixels. Setting the ratio on
    // the image makes drawImage place it as 260 logical pixels.
    const int pixels = qRound(side * devicePixelRatio);
    QImage scaled = m_image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

void QRCodeView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(0, 0), scaledFor(devicePixelRatioF()));
}

} // namespace zorvik
