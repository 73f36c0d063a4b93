#pragma once

#include <QTimer>
#include <QWidget>

namespace zorvik {

// A small spinning arc that says work is under way. Decoration: the text beside it says
// what runs, so assistive tools skip it. It turns only while shown.
class VessaActivityIndicator final : public QWidget {
    Q_OBJECT

public:
    // `baseSize` follows the text-size step.
    explicit VessaActivityIndicator(qreal baseSize, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool isSpinning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_baseSize;
    int m_angle = 0;
    QTimer m_timer;
};

} // namespace zorvik
