/*
 * Builds the plain-text labels of the account screens. accountText returns a label whose font
 * follows the text-size step and whose colour follows a theme token. ElidedLabel keeps its full
 * text aside and shows a right-elided copy, recut whenever its width or font changes.
 */
#include "ui/accounts/account_texts.h"

#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"

#include <QEvent>
#include <QFontMetrics>

namespace zorvik {

QLabel *accountText(const QString &text, qreal base, QFont::Weight weight, VessaTheme::Token color, QWidget *parent,
                    bool wrap)
{
    auto *label = new VessaLabel(text, parent);
    label->setWordWrap(wrap);
    label->setTextFormat(Qt::PlainText);
    VessaTextPreferences::bindFont(label, base, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Ignoring the width hint lets a layout shrink the label below its text width, which gives
    // eliding room to act.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    setAccessibleName(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    return {QFontMetrics(font()).horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    const QString shown = QFontMetrics(font()).elidedText(m_full, Qt::ElideRight, width());
    setText(shown);
    // The tooltip carries the full text only when it was cut.
    setToolTip(shown == m_full ? QString() : m_full);
}

} // namespace zorvik
