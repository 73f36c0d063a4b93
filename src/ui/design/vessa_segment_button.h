#pragma once

#include <QAbstractButton>

namespace zorvik {

// One segment of a segmented choice: checkable, filled with primaryFill while chosen,
// its label shortened rather than widening the row.
class VessaSegmentButton : public QAbstractButton {
    Q_OBJECT

public:
    VessaSegmentButton(const QString &text, qreal textSize, qreal cornerRadius, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius;
};

} // namespace zorvik
