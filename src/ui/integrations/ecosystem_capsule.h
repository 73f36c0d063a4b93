#pragma once

#include "ui/design/vessa_theme.h"

#include <QLabel>

namespace zorvik {

// A short status text on a capsule: 12 points scaled by the text size, padded 8 × 4.
// The colours are tokens, so the capsule follows the appearance.
class EcosystemCapsule : public QLabel {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 8;
    static constexpr int verticalPadding = 4;

    explicit EcosystemCapsule(QWidget *parent = nullptr);

    // `fillOpacity` applies to the fill token's own colour.
    void setColors(VessaTheme::Token text, VessaTheme::Token fill, qreal fillOpacity = 1);
    VessaTheme::Token textToken() const { return m_text; }
    VessaTheme::Token fillToken() const { return m_fill; }
    qreal fillOpacity() const { return m_fillOpacity; }
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VessaTheme::Token m_text = VessaTheme::Token::Steel;
    VessaTheme::Token m_fill = VessaTheme::Token::Steel;
    qreal m_fillOpacity = 1;
};

} // namespace zorvik
