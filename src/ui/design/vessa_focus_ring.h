#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace zorvik {

// The brand-coloured ring drawn around a focused control, outside its own rectangle. It
// takes no room in the layout: it lives in the nearest ancestor with room for all of it
// (a card, say), at most the control's window or the viewport of the scroll area the
// control scrolls in, and follows the control and every widget up to there.
class VessaFocusRing final : public QWidget {
    Q_OBJECT

public:
    // The ring follows `target`; it is deleted with it.
    VessaFocusRing(QWidget *target, qreal outset = 3, qreal radius = 12, qreal lineWidth = 2);
    ~VessaFocusRing() override;

    QWidget *target() const { return m_target; }
    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rehost();
    void follow();
    void unwatch();

    QPointer<QWidget> m_target;
    // The target and its ancestors below the host: their moves move the target in the host.
    QList<QPointer<QWidget>> m_watched;
    // The window or scroll viewport the ring never leaves.
    QPointer<QWidget> m_limit;
    qreal m_outset;
    qreal m_radius;
    qreal m_lineWidth;
    bool m_active = false;
};

} // namespace zorvik
