/*
 * Derives a counterparty key for a movement by trying three rules in turn: the counter-account,
 * then a specific bank name, then the movement's own id. The key is hashed with SHA-256 for the
 * id, and the chosen rule gives the user-facing basis text. CounterpartyIdentities caches digests
 * by counter-account, bank code and counterpart, so movements sharing these are hashed once.
 */
#include "core/movements/counterparty_identity.h"

#include "core/bank/vur_transaction.h"
#include "core/transfers/transfer_account_identity.h"
#include "foundation/text_rules.h"

#include <algorithm>
#include <array>

namespace zorvik {

namespace {

enum class Rule { account, name, movement };

// Names banks give to movements of many counterparties, in folded form.
const std::array<QString, 6> genericNames = {
    QStringLiteral("platba kartou"), QStringLiteral("pohyb na uctu"), QStringLiteral("bezhotovostni prevod"),
    QStringLiteral("stripe"),        QStringLiteral("prevod"),        QStringLiteral("platba"),
};

struct Keyed {
    Rule rule;
    QString key;
};

// A counter-account that TransferAccountIdentity recognises wins even when a name is present. A
// movement with no such account whose folded counterpart is one of genericNames falls through to
// the per-movement key.
Keyed keyed(const VurTransaction &movement)
{
    if (const auto account = TransferAccountIdentity::account(movement.contraAccount, movement.contraBankCode))
        return {Rule::account, QStringLiteral("account:") + account->key()};

    const QString name = foldedText(movement.counterpart.value_or(QString()));
    const bool generic = std::find(genericNames.begin(), genericNames.end(), name) != genericNames.end();
    // A counterpart shown masked (an account number) is no name to group by.
    if (!name.isEmpty() && !generic && movement.counterpart && movement.title() == *movement.counterpart)
        return {Rule::name, QStringLiteral("name:") + name};

    return {Rule::movement, QStringLiteral("movement:") + movement.id};
}

} // namespace

QString CounterpartyIdentity::key(const VurTransaction &movement)
{
    return keyed(movement).key;
}

// The cache key joins the three optional fields with a unit separator, each prefixed 1 when
// present and 0 when absent, so a missing field differs from an empty one. A cached nullopt marks
// the movement rule. Its key holds the id and cannot be shared, so such movements are keyed and
// hashed afresh on every call.
QString CounterpartyIdentities::id(const VurTransaction &movement)
{
    // The key reads the counter-account, the counterpart and, for the last rule, the id.
    const auto part = [](const std::optional<QString> &text) {
        return text ? QStringLiteral("1") + *text : QStringLiteral("0");
    };
    const QString inputs = part(movement.contraAccount) + u'\x1f' + part(movement.contraBankCode) + u'\x1f'
                           + part(movement.counterpart);
    auto known = m_ids.constFind(inputs);
    if (known == m_ids.constEnd()) {
        const Keyed k = keyed(movement);
        known = m_ids.insert(inputs, k.rule == Rule::movement ? std::nullopt : std::optional(sha256Hex(k.key)));
    }
    return known->has_value() ? **known : sha256Hex(keyed(movement).key);
}

CounterpartyIdentity::CounterpartyIdentity(const VurTransaction &movement)
{
    const Keyed k = keyed(movement);
    id = sha256Hex(k.key);
    switch (k.rule) {
    case Rule::account:
        basis = QStringLiteral("Pohyby se stejným protiúčtem. Název z banky se může lišit.");
        groupsRelatedPayments = true;
        break;
    case Rule::name:
        basis = QStringLiteral("Pohyby se shodným názvem protistrany z banky. Stejný název nemusí znamenat "
                               "stejného obchodníka.");
        groupsRelatedPayments = true;
        break;
    case Rule::movement:
        basis = QStringLiteral("Chybí jednoznačný protiúčet nebo název. Zobrazuji pouze tento pohyb.");
        groupsRelatedPayments = false;
        break;
    }
}

} // namespace zorvik
