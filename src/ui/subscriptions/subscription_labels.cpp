/*
 * Maps subscription tones to theme colour tokens and builds the plain-text labels that the
 * subscription views share, with their font size and weight bound to the text preferences and
 * their colour bound to the theme.
 */
#include "ui/subscriptions/subscription_labels.h"

#include "ui/design/vessa_text_preferences.h"

#include "ui/design/vessa_label.h"

#include <QLabel>

namespace zorvik {

VessaTheme::Token subscriptionToken(SubscriptionTone tone)
{
    using Token = VessaTheme::Token;
    switch (tone) {
    case SubscriptionTone::text:
        return Token::Text;
    case SubscriptionTone::secondaryText:
        return Token::SecondaryText;
    case SubscriptionTone::income:
        return Token::Income;
    case SubscriptionTone::expense:
        return Token::Expense;
    case SubscriptionTone::info:
        return Token::Info;
    case SubscriptionTone::blue:
        return Token::Blue;
    case SubscriptionTone::warning:
        // Warning falls through to the return below, which also answers any value the switch does
        // not list.
        break;
    }
    return Token::Warning;
}

QLabel *subscriptionLabel(const QString &text, qreal size, SubscriptionTone tone, QFont::Weight weight, bool wraps)
{
    auto *label = new VessaLabel(text);
    // Plain text only, so service names and amounts are never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    VessaTextPreferences::bindFont(label, size, weight);
    VessaTheme::bindForeground(label, subscriptionToken(tone));
    return label;
}

} // namespace zorvik
