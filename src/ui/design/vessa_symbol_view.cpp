/*
 * Paints one named symbol in a colour token across its rect through VessaSymbols::paint, which
 * centres a square in it. The widget is hidden from accessibility and lets mouse events pass to
 * whatever lies beneath. Its fixed square size is recomputed from the base size, scaled by the
 * shared text preferences, whenever they emit sizeChanged.
 */
#include "ui/design/vessa_symbol_view.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"

#include <QPainter>
#include <QtMath>

namespace zorvik {

VessaSymbolView::VessaSymbolView(const QString &symbol, VessaTheme::Token color, qreal baseSize, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
{
    vessaHideFromAccessibility(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    vessaKeepInStep(this, "_vessaSymbolSize", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this, baseSize] { setFixedSize(QSize(1, 1) * qCeil(VessaTextPreferences::shared().scaled(baseSize))); });
}

void VessaSymbolView::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void VessaSymbolView::setColor(VessaTheme::Token color)
{
    m_color = color;
    update();
}

void VessaSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    VessaSymbols::paint(&painter, rect(), m_symbol, VessaTheme::color(m_color));
}

} // namespace zorvik
