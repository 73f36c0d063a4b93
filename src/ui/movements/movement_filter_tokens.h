#pragma once

#include "core/movements/movement_filter_token.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace zorvik {

class VessaAdaptiveGridLayout;

// One chip: the title on one line, a cross, a capsule; a click asks to remove its criterion.
class MovementFilterChip final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal textSize = 12;
    static constexpr qreal crossSize = 9;
    static constexpr qreal horizontalPadding = 10;
    static constexpr qreal verticalPadding = 6;

    MovementFilterChip(const MovementFilterToken &token, QWidget *parent = nullptr);
    MovementFilterToken::Kind kind() const { return m_kind; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MovementFilterToken::Kind m_kind;
};

// The chips of the filter in effect under the search bar; no tokens take no room.
class MovementFilterTokens : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumn = 170;
    static constexpr int maximumColumn = 260;
    static constexpr int gap = 6;

    explicit MovementFilterTokens(QWidget *parent = nullptr);

    void setTokens(const QList<MovementFilterToken> &tokens);
    QList<MovementFilterToken> tokens() const { return m_tokens; }
    MovementFilterChip *chip(MovementFilterToken::Kind kind) const;

Q_SIGNALS:
    void remove(zorvik::MovementFilterToken::Kind kind);

private:
    QList<MovementFilterToken> m_tokens;
    QList<MovementFilterChip *> m_chips;
    VessaAdaptiveGridLayout *m_grid;
};

} // namespace zorvik
