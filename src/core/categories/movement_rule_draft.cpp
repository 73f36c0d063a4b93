/*
 * Builds an unsaved sorting rule from one movement so the rule editor can open prefilled. The
 * pattern comes from the first usable source in a fixed order: a brand pattern from the
 * counterparty, then from the message, then the trimmed counterparty, then the trimmed message.
 * The category and sign follow the movement's own category and amount.
 */
#include "core/categories/movement_rule_draft.h"

#include "core/bank/vur_transaction.h"
#include "core/design/merchant_brand.h"
#include "core/transfers/transfer_account_identity.h"
#include "foundation/json/record_json.h"
#include "foundation/text_rules.h"

#include <QUuid>
#include <algorithm>

namespace zorvik::MovementRuleDraft {

namespace {

// Texts the bank puts where a counterparty would be; a rule on them would catch everything.
bool isGenericBankText(const QString &text)
{
    static const QStringList generic = {QStringLiteral("platba kartou"), QStringLiteral("platba"),
                                        QStringLiteral("pohyb na uctu")};
    // The text is compared in its folded form, against entries already written folded.
    return generic.contains(foldedText(text));
}

void setPattern(RuleValue &rule, RuleField field, const QString &pattern)
{
    rule.field = field;
    rule.pattern = pattern;
}

} // namespace

RuleValue make(const VurTransaction &transaction, const QList<CategoryValue> &categories)
{
    RuleValue rule;
    // A fresh id on every call, so in the preview the draft competes as a new rule placed after
    // all stored ones.
    rule.id = recordjson::uuidText(QUuid::createUuid());
    rule.priority = 0;
    rule.isEnabled = true;

    // The brand is resolved from both texts together, and each field then asks for that brand's
    // pattern within its own text.
    const MerchantBrand brand = resolveMerchantBrand({transaction.counterpart, transaction.message});
    const std::optional<QString> counterpartPattern =
        transaction.counterpart ? merchantBrandRulePattern(brand, *transaction.counterpart) : std::nullopt;
    const std::optional<QString> messagePattern =
        transaction.message ? merchantBrandRulePattern(brand, *transaction.message) : std::nullopt;
    const QString counterpart = transaction.counterpart ? trimmedText(*transaction.counterpart) : QString();
    if (counterpartPattern) {
        setPattern(rule, RuleField::merchant, *counterpartPattern);
    } else if (messagePattern) {
        setPattern(rule, RuleField::message, *messagePattern);
    } else if (!counterpart.isEmpty() && !isGenericBankText(counterpart)
               && !TransferAccountIdentity::iban(counterpart)) {
        // graphemePrefix keeps the raw counterparty within maximumRulePatternLength user-perceived
        // characters.
        setPattern(rule, RuleField::merchant, graphemePrefix(counterpart, maximumRulePatternLength));
    } else if (transaction.message) {
        setPattern(rule, RuleField::message,
                   graphemePrefix(trimmedText(*transaction.message), maximumRulePatternLength));
    } else {
        // With neither text the pattern stays empty, which validationMessage reports until the
        // user types one.
        setPattern(rule, RuleField::merchant, QString());
    }

    // The movement's category is kept only when it is live and its kind accepts this amount;
    // otherwise categoryID stays empty.
    const auto own = std::find_if(categories.begin(), categories.end(), [&](const CategoryValue &c) {
        return transaction.categoryID && c.id == *transaction.categoryID && !c.isArchived
               && accepts(c.kind, transaction.amount);
    });
    rule.categoryID = own == categories.end() ? QString() : own->id;

    const Decimal zero;
    // For example, -250 gives expense, 250 income and 0 any.
    rule.sign = transaction.amount < zero   ? RuleAmountSign::expense
                : transaction.amount > zero ? RuleAmountSign::income
                                            : RuleAmountSign::any;
    return rule;
}

} // namespace zorvik::MovementRuleDraft
