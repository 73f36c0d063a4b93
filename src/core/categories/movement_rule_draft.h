#pragma once

#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"

#include <QList>

namespace zorvik {

struct VurTransaction;

// A new sorting rule proposed from one movement, for the rule editor to show; nothing
// is stored.
namespace MovementRuleDraft {

// Searches for the movement's brand where its text names one, else for the counterparty
// unless it is a generic bank text or an IBAN, else for the message. The category is the
// movement's own when it is live and fits the amount; the sign follows the amount.
RuleValue make(const VurTransaction &transaction, const QList<CategoryValue> &categories);

} // namespace MovementRuleDraft

} // namespace zorvik
