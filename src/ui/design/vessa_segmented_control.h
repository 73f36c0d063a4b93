#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace zorvik {

// A segmented choice of one of a few texts, the chosen segment filled with primaryFill
// on an inset track; it takes the width it is given.
class VessaSegmentedControl : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal textSize = 13;
    static constexpr qreal cornerRadius = 8;
    static constexpr qreal inset = 2;

    explicit VessaSegmentedControl(const QStringList &titles, QWidget *parent = nullptr);

    int currentIndex() const { return m_index; }
    // Only a real change is announced.
    void setCurrentIndex(int index);
    QAbstractButton *segment(int index) const;

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QButtonGroup *m_group;
    int m_index = 0;
};

} // namespace zorvik
