// The gate every backup passes before it is written and after it is read: a document
// that passes can be merged without breaking any limit the local stores keep.
#include "core/backup/backup_error.h"
#include "core/backup/vur_backup_document.h"
#include "core/bank/vur_dates.h"
#include "core/categories/category_kind.h"
#include "core/categories/movement_allocation.h"
#include "core/transfers/transfer_account_identity.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"

#include <QHash>
#include <QSet>
#include <exception>

namespace zorvik {

namespace {

constexpr int maximumAccounts = 100;
constexpr qsizetype maximumMovements = 100'000;
constexpr qsizetype maximumCategories = 2000;
constexpr qsizetype maximumRules = 2000;
constexpr qsizetype maximumReserveMonths = 2400;
constexpr qsizetype maximumOwnAccounts = 500;
constexpr qsizetype maximumSubscriptionEntries = 5000;
constexpr int maximumTaxPercent = 60;
constexpr int maximumPosition = 1'000'000;
constexpr int maximumIdentifierLength = 256;

[[noreturn]] void refuse(BackupError::Kind kind = BackupError::Kind::invalidFile)
{
    throw BackupError(kind);
}

void require(bool condition)
{
    if (!condition)
        refuse();
}

bool inRange(Instant date)
{
    return WorkspaceValidation::date(date);
}

bool inRange(const std::optional<Instant> &date)
{
    return !date || inRange(*date);
}

// Characters are user-perceived; counting them is slow, and never needed while the
// UTF-16 length is within the limit (a character has at least one code unit).
bool isSafeText(const QString &text, int limit)
{
    if (text.size() > limit && graphemeCount(text) > limit)
        return false;
    return !text.contains(QChar(u'\0')) && !containsTokenRun(text);
}

bool isSafeText(const std::optional<QString> &text, int limit)
{
    return !text || isSafeText(*text, limit);
}

bool isSafeIdentifier(const QString &text)
{
    return !text.isEmpty() && isSafeText(text, maximumIdentifierLength);
}

bool isAmount(const Decimal &value)
{
    return !value.isNaN();
}

// Runs a neighbour's own validation; whatever it throws makes the file invalid.
template <typename F>
void requireValid(F check)
{
    try {
        check();
    } catch (const std::exception &) {
        refuse();
    }
}

QString identityKey(const VurBackupDocument::Account &account)
{
    return account.bankAccount ? sha256Hex(account.bankAccount->identity())
                               : account.id.toString(QUuid::WithoutBraces);
}

bool isNormalIBAN(const QString &iban)
{
    try {
        return TransferAccountIdentity::normalizedIBAN(iban) == iban;
    } catch (const std::exception &) {
        return false;
    }
}

bool isMonthKey(const QString &key)
{
    return key.size() == 7 && VurDates::parse(QString(key + QStringLiteral("-01"))).has_value();
}

class AccountValidator {
public:
    AccountValidator(const VurBackupDocument::Account &account, Instant now) : a(account), m_now(now) {}

    void run()
    {
        require(!a.label.isEmpty() && isSafeText(a.label, 60));
        require(inRange(a.createdAt) && inRange(a.lastSuccessAt));
        require(a.categories.size() <= maximumCategories && a.rules.size() <= maximumRules
                && a.reserves.size() <= maximumReserveMonths);
        uniqueIDs();
        bankAccount();
        if (a.coverage)
            require(inRange(a.coverage->start()) && inRange(a.coverage->end())
                    && a.coverage->start() <= a.coverage->end());
        categories();
        rules();
        for (const VurTransaction &movement : a.transactions)
            transaction(movement);
        reserves();
        notes();
        workspace();
        ownAccounts();
        preferences();
    }

private:
    void uniqueIDs()
    {
        m_movementIDs.reserve(a.transactions.size());
        for (const VurTransaction &movement : a.transactions)
            require(!insertNew(m_movementIDs, movement.id));
        for (const CategoryValue &category : a.categories) {
            require(!m_kinds.contains(category.id));
            m_kinds.insert(category.id, category.kind);
        }
        QSet<QString> ruleIDs;
        for (const RuleValue &rule : a.rules)
            require(!insertNew(ruleIDs, rule.id));
    }

    // True when `value` was already there.
    static bool insertNew(QSet<QString> &set, const QString &value)
    {
        const qsizetype before = set.size();
        set.insert(value);
        return set.size() == before;
    }

    void bankAccount()
    {
        if (!a.bankAccount) {
            require(a.transactions.isEmpty() && a.reserves.isEmpty() && !a.coverage);
            return;
        }
        const VurAccount &bank = *a.bankAccount;
        require(!bank.accountID.isEmpty() && isSafeText(bank.accountID, 128));
        require(isSafeText(bank.bankID.value_or(QString()), 20));
        require(WorkspaceValidation::currency(bank.currency) && isAmount(bank.closingBalance) && inRange(bank.periodEnd));
        require(a.lastSuccessAt.has_value());
    }

    void categories()
    {
        QSet<QString> names;
        for (const CategoryValue &category : a.categories) {
            require(isSafeIdentifier(category.id));
            require(category.position >= 0 && category.position <= maximumPosition);
            require(!category.name.isEmpty() && isSafeText(category.name, 60));
            require(!insertNew(names, categoryKindRawValue(category.kind) + u':' + foldedText(category.name)));
        }
    }

    void rules()
    {
        for (const RuleValue &rule : a.rules) {
            require(isSafeIdentifier(rule.id));
            require(rule.priority >= 0 && rule.priority <= maximumPosition);
            require(isSafeText(rule.pattern, maximumRulePatternLength) && !foldedText(rule.pattern).isEmpty());
            const auto kind = m_kinds.constFind(rule.categoryID);
            require(kind != m_kinds.cend() && ruleSignFitsKind(rule.sign, *kind));
        }
    }

    void transaction(const VurTransaction &t)
    {
        require(isSafeIdentifier(t.id) && inRange(t.date) && isAmount(t.amount) && WorkspaceValidation::currency(t.currency));
        if (t.categoryID) {
            const auto kind = m_kinds.constFind(*t.categoryID);
            require(kind != m_kinds.cend() && accepts(*kind, t.amount));
        }
        if (t.matchedRuleID)
            require(isSafeIdentifier(*t.matchedRuleID));
        require(isSafeText(t.counterpart, 10'000) && isSafeText(t.message, 20'000)
                && isSafeText(t.variableSymbol, 128) && isSafeText(t.kind, 500)
                && isSafeText(t.contraAccount, 128) && isSafeText(t.contraBankCode, 20));
        if (t.split)
            requireValid([&] { MovementAllocation::validateSplit(*t.split, a.categories); });
    }

    void reserves()
    {
        static const Decimal ceiling = Decimal::fromInt(999'999'999'999);
        for (auto it = a.reserves.cbegin(); it != a.reserves.cend(); ++it) {
            // A negative reserve would make every later read of the account fail.
            require(isMonthKey(it.key()) && isAmount(it.value()) && !it.value().isNegative()
                    && it.value() <= ceiling);
        }
    }

    void notes()
    {
        if (!a.notes)
            return;
        requireValid([&] { a.notes->validate(true); });
        for (auto it = a.notes->records.cbegin(); it != a.notes->records.cend(); ++it)
            require(m_movementIDs.contains(it.key()));
    }

    void workspace()
    {
        const auto &settings = a.preferences.workspace;
        if (!settings)
            return;
        requireValid([&] { settings->validate(); });
        for (const CategoryBudget &budget : settings->budgets) {
            const auto kind = m_kinds.constFind(budget.categoryID);
            require(kind != m_kinds.cend() && *kind == CategoryKind::expense);
        }
    }

    void ownAccounts()
    {
        require(a.transferAccounts.size() <= maximumOwnAccounts);
        QSet<QString> identities;
        for (const TransferExclusionEntry &entry : a.transferAccounts) {
            // A Czech IBAN counts without its check digits: two spellings of one account collide.
            const auto identity = TransferAccountIdentity::iban(entry.iban);
            require(identity && !insertNew(identities, identity->key()));
            require(entry.accountScope == a.id && isSafeText(entry.label, TransferExclusionEntry::maximumLabelLength));
            require(isSafeText(entry.iban, 40) && isNormalIBAN(entry.iban) && inRange(entry.createdAt));
        }
    }

    void preferences()
    {
        const VurBackupDocument::Preferences &p = a.preferences;
        require(p.taxPercent >= 0 && p.taxPercent <= maximumTaxPercent);
        require(p.decisions.size() <= maximumSubscriptionEntries && p.cadences.size() <= maximumSubscriptionEntries
                && p.details.size() <= maximumSubscriptionEntries);
        for (const QString &key : p.decisions.keys())
            require(WorkspaceValidation::lowerHex64(key));
        for (const QString &key : p.cadences.keys())
            require(WorkspaceValidation::lowerHex64(key));
        for (auto it = p.details.cbegin(); it != p.details.cend(); ++it) {
            require(WorkspaceValidation::lowerHex64(it.key()));
            require(!it.value().validationMessage(m_now) && inRange(it.value().endedAt));
        }
    }

    const VurBackupDocument::Account &a;
    Instant m_now;
    QHash<QString, CategoryKind> m_kinds; // category id -> kind
    QSet<QString> m_movementIDs;
};

} // namespace

void VurBackupDocument::validate(Instant now) const
{
    if (format != formatName || version != currentVersion)
        refuse(BackupError::Kind::unsupportedVersion);
    require(inRange(createdAt));
    require(!accounts.isEmpty() && accounts.size() <= maximumAccounts);

    // Whole-document limits first, in one pass of counting.
    QSet<QUuid> ids;
    QSet<QString> identities;
    qsizetype movements = 0;
    for (const Account &account : accounts) {
        ids.insert(account.id);
        identities.insert(identityKey(account));
        movements += account.transactions.size();
    }
    require(ids.size() == accounts.size());
    require(identities.size() == accounts.size());
    require(movements <= maximumMovements);
    QSet<QUuid> entryIDs;
    qsizetype entries = 0;
    for (const Account &account : accounts) {
        for (const TransferExclusionEntry &entry : account.transferAccounts)
            entryIDs.insert(entry.id);
        entries += account.transferAccounts.size();
    }
    require(entryIDs.size() == entries);
    qint64 documentBytes = 0;
    for (const Account &account : accounts) {
        if (!account.notes)
            continue;
        for (const QByteArray &bytes : account.notes->documents)
            documentBytes += bytes.size();
    }
    if (documentBytes > maximumDocumentBytes)
        refuse(BackupError::Kind::tooLarge);

    for (const Account &account : accounts)
        AccountValidator(account, now).run();
}

} // namespace zorvik
