/*
 * Builds the empty-state card as one vertical stack: a centred symbol, a title, a message and,
 * only when actions are given, a centred row of buttons, which is then handed to the card as its
 * content. The helper below gives the title and message the same plain, wrapping, top-aligned
 * look, bound to the shared text size and a theme colour.
 */
#include "ui/design/vessa_empty_state.h"

#include "ui/design/vessa_button.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {
// Styles the label in place and returns it, so the constructor can create, style and keep a label
// in one expression. Expanding width with Minimum height lets a wrapped text take the card's whole
// width while its height follows the text.
QLabel *centred(QLabel *label, const QString &text, qreal size, QFont::Weight weight, VessaTheme::Token color)
{
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    VessaTextPreferences::bindFont(label, size, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}
} // namespace

VessaEmptyState::VessaEmptyState(const QString &symbol, const QString &message, const QString &title,
                                 VessaTheme::Token tint, qreal minHeight, const QList<VessaButton *> &actions,
                                 QWidget *parent)
    : VessaCard(parent)
{
    setObjectName(QStringLiteral("empty-state"));
    // The title also names the whole card for assistive tools.
    setAccessibleName(title);
    auto *body = new QWidget;
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(stackSpacing);
    m_symbol = new VessaSymbolView(symbol, tint, symbolSize, body);
    stack->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_title = centred(new VessaHeadingLabel(body), title, titleSize, QFont::DemiBold, VessaTheme::Token::Text);
    m_title->setObjectName(QStringLiteral("empty-state-title"));
    stack->addWidget(m_title);
    m_message = centred(new VessaLabel(body), message, messageSize, QFont::Normal, VessaTheme::Token::SecondaryText);
    m_message->setObjectName(QStringLiteral("empty-state-message"));
    stack->addWidget(m_message);
    // With no actions no row is made, m_actions stays null and actionsRow() returns nullptr.
    if (!actions.isEmpty()) {
        m_actions = new QWidget(body);
        m_actions->setObjectName(QStringLiteral("empty-state-actions"));
        auto *row = new QHBoxLayout(m_actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // A stretch on each side centres the buttons. Any kind the caller gave a button is
        // replaced by Primary.
        row->addStretch(1);
        for (VessaButton *action : actions) {
            action->setKind(VessaButton::Kind::Primary);
            row->addWidget(action);
        }
        row->addStretch(1);
        stack->addWidget(m_actions);
    }
    setContent(body);
    setMinimumCardHeight(minHeight);
}

} // namespace zorvik
