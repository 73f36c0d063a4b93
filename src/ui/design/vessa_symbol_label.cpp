/*
 * Lays out a symbol view and a wrapping plain-text label side by side, both in one colour token,
 * and keeps the widget's accessible name equal to the text. The label gets its font from
 * VessaTextPreferences::bindFont. The symbol's height is reset to the label's line height whenever
 * the shared preferences emit sizeChanged, so the symbol stays beside the first line at every text
 * size.
 */
#include "ui/design/vessa_symbol_label.h"

#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zorvik {

VessaSymbolLabel::VessaSymbolLabel(const QString &text, const QString &symbol, VessaTheme::Token color,
                                   QFont::Weight weight, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_symbol(new VessaSymbolView(symbol, color, textSize, this))
    , m_label(new VessaLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // The symbol sits by the first line, however many lines the text takes.
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    m_label->setWordWrap(true);
    // Plain text keeps markup-like characters in a message from being read as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    VessaTextPreferences::bindFont(m_label, textSize, weight);
    // As high as the first line, so the symbol sits centred beside it.
    vessaKeepInStep(this, "_vessaSymbolLine", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { m_symbol->setFixedHeight(QFontMetrics(m_label->font()).height()); });
    VessaTheme::bindForeground(m_label, color);
    layout->addWidget(m_label, 1);
    setAccessibleName(text);
    m_label->setText(text);
}

QString VessaSymbolLabel::text() const
{
    return m_label->text();
}

void VessaSymbolLabel::setText(const QString &text)
{
    // The accessible name changes with the text, so assistive tools always hear the current
    // message.
    m_label->setText(text);
    setAccessibleName(text);
}

QString VessaSymbolLabel::symbol() const
{
    return m_symbol->symbol();
}

void VessaSymbolLabel::setSymbol(const QString &symbol)
{
    m_symbol->setSymbol(symbol);
}

void VessaSymbolLabel::setColor(VessaTheme::Token color)
{
    m_color = color;
    m_symbol->setColor(color);
    VessaTheme::bindForeground(m_label, color);
}

} // namespace zorvik
