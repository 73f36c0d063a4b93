#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace zorvik {

// One segment of a segmented choice: the chosen one is filled with primaryFill.
class VessaSegmentButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal textSize = 13;
    static constexpr qreal cornerRadius = 6;

    explicit VessaSegmentButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A segmented choice among titles on an inset track, at most `maximumWidth` wide.
class VessaSegmentedControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)

public:
    static constexpr qreal cornerRadius = 8;
    static constexpr qreal inset = 2;

    // Segment i gets the object name `identifier` + "-" + `keys`[i].
    VessaSegmentedControl(const QStringList &titles, const QStringList &keys, const QString &identifier,
                          const QString &label, QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QAbstractButton *segment(int index) const;

    // The inset track behind the segments.
    static void paintTrack(QWidget *control);

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QButtonGroup *m_group;
    int m_current = 0;
};

} // namespace zorvik
