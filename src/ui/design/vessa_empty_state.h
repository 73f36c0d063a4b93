#pragma once

#include "ui/design/vessa_card.h"
#include "ui/design/vessa_theme.h"

#include <QList>

class QLabel;

namespace zorvik {

class VessaButton;
class VessaSymbolView;

// What a screen or card shows with nothing to show: a large symbol, a title, a short
// explanation and any actions, centred across a card and kept at its top when the card
// is taller. Every action is shown as a primary button.
class VessaEmptyState : public VessaCard {
    Q_OBJECT

public:
    static constexpr qreal symbolSize = 30;
    static constexpr qreal titleSize = 16;
    static constexpr qreal messageSize = 12;
    static constexpr int stackSpacing = 12;

    // The state takes ownership of the actions.
    VessaEmptyState(const QString &symbol, const QString &message, const QString &title, VessaTheme::Token tint,
                    qreal minHeight, const QList<VessaButton *> &actions = {}, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    VessaSymbolView *symbolView() const { return m_symbol; }
    QWidget *actionsRow() const { return m_actions; }

private:
    VessaSymbolView *m_symbol;
    QLabel *m_title;
    QLabel *m_message;
    QWidget *m_actions = nullptr;
};

} // namespace zorvik
