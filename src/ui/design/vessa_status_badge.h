#pragma once

#include "ui/design/vessa_theme.h"

#include <QWidget>

namespace zorvik {

class VessaSymbolLabel;

// A small tinted label with a symbol that marks a state. A long title wraps inside the
// tinted background instead of being cut off.
class VessaStatusBadge : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal horizontalPadding = 10;
    static constexpr qreal verticalPadding = 6;
    static constexpr qreal cornerRadius = 8;
    static constexpr qreal tintOpacity = 0.12;

    VessaStatusBadge(const QString &title, const QString &symbol, VessaTheme::Token color, QWidget *parent = nullptr);

    VessaTheme::Token color() const { return m_color; }
    VessaSymbolLabel *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VessaTheme::Token m_color;
    VessaSymbolLabel *m_content;
};

} // namespace zorvik
