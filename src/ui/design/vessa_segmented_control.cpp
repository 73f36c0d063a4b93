#include "ui/design/vessa_segmented_control.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

namespace zorvik {

VessaSegmentButton::VessaSegmentButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    VessaTextPreferences::bindFont(this, textSize, QFont::Medium);
}

QSize VessaSegmentButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 12, metrics.height() + 10};
}

void VessaSegmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(VessaTheme::primaryFill());
        painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    } else if (underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(VessaTheme::hover());
        painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    }
    if (hasFocus())
        vessaStrokeRoundedRect(painter, box, cornerRadius, VessaTheme::brand(), 2);
    painter.setPen(isChecked() ? QColor(Qt::white) : VessaTheme::text());
    painter.setFont(font());
    // Long labels at the largest size are shortened rather than widening the control.
    const QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width() - 4);
    painter.drawText(box, Qt::AlignCenter, shown);
}

VessaSegmentedControl::VessaSegmentedControl(const QStringList &titles, const QStringList &keys,
                                             const QString &identifier, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    vessaSetIdentifier(this, identifier, label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(2);
    m_group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new VessaSegmentButton(titles.at(i), this);
        button->setObjectName(identifier + u'-' + keys.value(i));
        button->setChecked(i == 0);
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &VessaSegmentedControl::setCurrentIndex);
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { update(); });
}

QAbstractButton *VessaSegmentedControl::segment(int index) const
{
    return m_group->button(index);
}

void VessaSegmentedControl::setCurrentIndex(int index)
{
    if (QAbstractButton *button = segment(index))
        button->setChecked(true);
    if (m_current == index)
        return;
    m_current = index;
    Q_EMIT currentIndexChanged(index);
}

void VessaSegmentedControl::paintTrack(QWidget *control)
{
    QPainter painter(control);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::inset());
    painter.drawRoundedRect(QRectF(control->rect()), cornerRadius, cornerRadius);
}

void VessaSegmentedControl::paintEvent(QPaintEvent *)
{
    paintTrack(this);
}

} // namespace zorvik
