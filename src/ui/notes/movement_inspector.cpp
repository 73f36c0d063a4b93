/*
 * Shows a MovementDetailPane as a rounded card: the constructor forces the pane's inputs to
 * compact with no split editor, resizeEvent clips the pane to the rounded shape and stretches a
 * border overlay over it, and paintEvent fills the card's background. The overlay is a sibling
 * placed above the pane and ignores the mouse, so it is raised again on each resize to stay on top
 * of whatever the pane shows while clicks still reach the pane.
 */
#include "ui/notes/movement_inspector.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// One rounded rectangle of radius MovementInspector::radius is shared by the fill, the clip mask
// and the border, so all three follow the same corners.
QPainterPath cardShape(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, MovementInspector::radius, MovementInspector::radius);
    return path;
}

// Draws the border over the pane's content, so content reaching the edge never hides it.
class InspectorBorder final : public QWidget {
public:
    explicit InspectorBorder(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(VessaTheme::border(), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the 1-pixel pen inside the widget's rect, so the stroke is
        // not cut off at the edges.
        painter.drawPath(cardShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
    }
};

} // namespace

MovementInspector::MovementInspector(const ViewEnvironment &environment, MovementDetailPaneInputs inputs,
                                     QWidget *parent)
    : QWidget(parent)
{
    vessaSetIdentifier(this, identifier);
    inputs.compact = true;
    inputs.startsWithSplitEditor = false;
    m_pane = new MovementDetailPane(environment, std::move(inputs));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pane);
    // Created after the pane so it starts above it; no member holds it, so resizeEvent finds it
    // again by this object name.
    auto *border = new InspectorBorder(this);
    border->setObjectName(QStringLiteral("movement-inspector-border"));
    border->raise();
}

void MovementInspector::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A polygon approximation of the rounded shape keeps children inside the corners.
    m_pane->setMask(QRegion(cardShape(QRectF(rect())).toFillPolygon().toPolygon()));
    if (auto *border = findChild<QWidget *>(QStringLiteral("movement-inspector-border"))) {
        border->setGeometry(rect());
        border->raise();
    }
}

void MovementInspector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(cardShape(QRectF(rect())), VessaTheme::background());
}

} // namespace zorvik
