#pragma once

#include <QImage>
#include <QWidget>

namespace zorvik {

// The QR bitmap in a fixed square of logical pixels, scaled by whole pixels of the screen
// without smoothing, so every module keeps sharp edges.
class QRCodeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 260;

    explicit QRCodeView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    // What is painted at `devicePixelRatio`: the bitmap scaled to the square's device pixels.
    QImage scaledFor(qreal devicePixelRatio) const;

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace zorvik
