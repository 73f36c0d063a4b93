#pragma once

#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QWidget>

class QLabel;

namespace zorvik {

class VessaSymbolView;

// A text with a symbol before it, both in one colour. The text wraps onto more lines
// rather than being cut off; assistive tools hear one element with the text.
class VessaSymbolLabel : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal textSize = 12;
    static constexpr qreal spacing = 6;

    VessaSymbolLabel(const QString &text, const QString &symbol, VessaTheme::Token color, QFont::Weight weight,
                     QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setSymbol(const QString &symbol);
    void setColor(VessaTheme::Token color);
    VessaTheme::Token color() const { return m_color; }
    QString symbol() const;
    QLabel *label() const { return m_label; }
    VessaSymbolView *symbolView() const { return m_symbol; }

private:
    VessaTheme::Token m_color;
    VessaSymbolView *m_symbol;
    QLabel *m_label;
};

} // namespace zorvik
