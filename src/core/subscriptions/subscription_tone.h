#pragma once

namespace zorvik {

// The colours the subscription views give their texts, named by meaning.
enum class SubscriptionTone { text, secondaryText, income, expense, info, blue, warning };

} // namespace zorvik
