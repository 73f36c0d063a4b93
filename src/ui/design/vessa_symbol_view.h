#pragma once

#include "ui/design/vessa_theme.h"

#include <QWidget>

namespace zorvik {

// A symbol beside a text, a square of the text's size that follows the text-size step
// and the appearance. Decoration: assistive tools skip it, the text carries the meaning.
class VessaSymbolView : public QWidget {
    Q_OBJECT

public:
    VessaSymbolView(const QString &symbol, VessaTheme::Token color, qreal baseSize, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    VessaTheme::Token color() const { return m_color; }
    void setColor(VessaTheme::Token color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    VessaTheme::Token m_color;
};

} // namespace zorvik
