#pragma once

#include "core/subscriptions/subscription_tone.h"
#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QString>

class QLabel;

namespace zorvik {

VessaTheme::Token subscriptionToken(SubscriptionTone tone);

// A plain-text label of the subscription views at `size` (standard text) in `tone`.
QLabel *subscriptionLabel(const QString &text, qreal size, SubscriptionTone tone,
                          QFont::Weight weight = QFont::Normal, bool wraps = true);

} // namespace zorvik
