/*
 * Builds the workspace's labels and maps budget tones to theme colour tokens. Each label wraps,
 * shows plain text, and is bound to the user's text size and one theme colour.
 */
#include "ui/workspace/workspace_labels.h"

#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"

#include <QLabel>

namespace zorvik {

QLabel *workspaceLabel(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight,
                       const QString &identifier)
{
    auto *label = new VessaLabel(text);
    if (!identifier.isEmpty())
        label->setObjectName(identifier);
    // Plain text keeps entry names and messages from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, size, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}

VessaTheme::Token budgetToneToken(BudgetTone tone)
{
    switch (tone) {
    case BudgetTone::income:
        return VessaTheme::Token::Income;
    case BudgetTone::warning:
        return VessaTheme::Token::Warning;
    case BudgetTone::expense:
        // Expense breaks out of the switch and shares the final return, so any value not listed
        // also gets the expense colour.
        break;
    }
    return VessaTheme::Token::Expense;
}

} // namespace zorvik
