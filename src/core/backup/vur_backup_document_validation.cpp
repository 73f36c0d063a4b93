// The gate every backup passes before it is written and after it is read: a document
// that passes can be merged without breaking any limit the local stores keep.
#include "core/backup/backup_error.h"
#include "core/backup/vur_backup_document.h"
#include "core/categories/category_kind.h"
#include "core/categories/movement_allocation.h"
#include "core/transfers/transfer_account_identity.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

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

// The two rules every text of a backup shares, in one pass: no U+0000 and no run of
// 64 ASCII letters or digits (the shape of a bank token).
bool isCleanText(QStringView text)
{
    int run = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0)
            return false;
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) {
            if (++run >= tokenRunLength)
                return false;
        } else {
            run = 0;
        }
    }
    return true;
}

// Characters are user-perceived; counting them is slow, and never needed while the
// UTF-16 length is within the limit (a character has at least one code unit).
bool isSafeText(const QString &text, int limit)
{
    if (text.size() > limit && graphemeCount(text) > limit)
        return false;
    return isCleanText(text);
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

// "yyyy-MM" of a real month: the key with "-01" is a canonical day key. Checked by its
// digits, since every month of the years 0001-9999 has a first day, and a calendar
// lookup per key would dominate a document of 100 accounts with 2 400 months each.
bool isMonthKey(const QString &key)
{
    if (key.size() != 7 || key[4] != u'-')
        return false;
    const int year = asciiNumber(key, 0, 4);
    const int month = asciiNumber(key, 5, 2);
    return year >= 1 && month >= 1 && month <= 12;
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
        // Sorted views rather than a hash set: a tenth of the time for 100 000 ids.
        m_movementIDs.reserve(size_t(a.transactions.size()));
        for (const VurTransaction &movement : a.transactions)
            m_movementIDs.push_back(movement.id);
        std::sort(m_movementIDs.begin(), m_movementIDs.end(), rawLess);
        require(std::adjacent_find(m_movementIDs.cbegin(), m_movementIDs.cend()) == m_movementIDs.cend());
        // Sorted too: every movement looks its category up, and hashing each id costs
        // more than a binary search among a few dozen.
        m_kinds.reserve(size_t(a.categories.size()));
        for (const CategoryValue &category : a.categories)
            m_kinds.emplace_back(category.id, category.kind);
        const auto byID = [](const CategoryEntry &x, const CategoryEntry &y) { return rawLess(x.first, y.first); };
        std::sort(m_kinds.begin(), m_kinds.end(), byID);
        require(std::adjacent_find(m_kinds.cbegin(), m_kinds.cend(), [](const CategoryEntry &x, const CategoryEntry &y) {
                    return x.first == y.first;
                }) == m_kinds.cend());
        QSet<QString> ruleIDs;
        for (const RuleValue &rule : a.rules)
            require(!insertNew(ruleIDs, rule.id));
    }

    // The kind of this account's category `id`; none when it has no such category.
    std::optional<CategoryKind> kindOf(QStringView id) const
    {
        const auto it = std::lower_bound(m_kinds.cbegin(), m_kinds.cend(), id,
                                         [](const CategoryEntry &entry, QStringView key) { return rawLess(entry.first, key); });
        if (it == m_kinds.cend() || it->first != id)
            return std::nullopt;
        return it->second;
    }

    bool isMovementID(QStringView id) const
    {
        return std::binary_search(m_movementIDs.cbegin(), m_movementIDs.cend(), id, rawLess);
    }

    // Any strict order serves to find equal ids; length, then the raw code units, is the
    // cheapest (ids of one bank share their length and a long prefix).
    static bool rawLess(QStringView x, QStringView y)
    {
        if (x.size() != y.size())
            return x.size() < y.size();
        return std::memcmp(x.data(), y.data(), size_t(x.size()) * sizeof(QChar)) < 0;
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
            const auto kind = kindOf(rule.categoryID);
            require(kind && ruleSignFitsKind(rule.sign, *kind));
        }
    }

    void transaction(const VurTransaction &t)
    {
        require(isSafeIdentifier(t.id) && inRange(t.date) && isAmount(t.amount) && WorkspaceValidation::currency(t.currency));
        if (t.categoryID) {
            const auto kind = kindOf(*t.categoryID);
            require(kind && accepts(*kind, t.amount));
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
            require(isMovementID(it.key()));
    }

    void workspace()
    {
        const auto &settings = a.preferences.workspace;
        if (!settings)
            return;
        requireValid([&] { settings->validate(); });
        for (const CategoryBudget &budget : settings->budgets) {
            require(kindOf(budget.categoryID) == CategoryKind::expense);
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
    using CategoryEntry = std::pair<QStringView, CategoryKind>;
    std::vector<CategoryEntry> m_kinds; // sorted by id
    std::vector<QStringView> m_movementIDs; // sorted; views into the account's movements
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
