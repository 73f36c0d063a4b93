#pragma once

#include <QAbstractButton>

namespace zorvik {

// One segment of a segmented choice: the chosen one is filled with primaryFill, the others
// show a hover wash. Long labels are shortened rather than widening the choice.
class VessaSegment final : public QAbstractButton {
    Q_OBJECT

public:
    VessaSegment(const QString &text, qreal textSize, qreal cornerRadius, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};

} // namespace zorvik
