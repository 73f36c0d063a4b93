/*
 * Keeps every local account's list of own bank accounts in one storage blob and edits the list of
 * the active scope. The constructor loads and checks the whole file. Each change builds a full new
 * list and passes it to commit, which saves before replacing m_entries, so a failed save leaves
 * memory as it was. list, add, replace, rename and deleteEntry act on m_scope's entries, while
 * clear, clearAll and restoreEntries reach across scopes.
 */
#include "core/transfers/transfer_exclusion_store.h"

#include "foundation/json/record_json.h"
#include "core/transfers/transfer_account_identity.h"
#include "core/transfers/transfer_exclusion_error.h"
#include "foundation/text_rules.h"
#include "platform/app_folders.h"
#include "platform/clock.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace zorvik {

namespace {

[[noreturn]] void fail(TransferExclusionError::Kind kind)
{
    throw TransferExclusionError(kind);
}

} // namespace

// Load returning none yields an empty store. A load that throws, bytes that do not decode, or
// entries that break check all become unavailable, so a constructed store holds a checked list.
TransferExclusionStore::TransferExclusionStore(std::unique_ptr<AccountRegistryStorage> storage)
    : m_storage(std::move(storage)),
      m_now([] { return SystemClock().now(); }),
      m_newID([] { return QUuid::createUuid(); })
{
    std::optional<QByteArray> bytes;
    try {
        bytes = m_storage->load();
    } catch (...) {
        fail(TransferExclusionError::Kind::unavailable);
    }
    if (!bytes)
        return;
    auto entries = TransferExclusionEntry::decode(*bytes);
    if (!entries)
        fail(TransferExclusionError::Kind::unavailable);
    try {
        check(*entries);
    } catch (...) {
        fail(TransferExclusionError::Kind::unavailable);
    }
    m_entries = std::move(*entries);
}

TransferExclusionStore::~TransferExclusionStore() = default;

QString TransferExclusionStore::defaultPath()
{
    return AppFolders::dataRoot() + QStringLiteral("/ZorvikTransfers/exclusions.json");
}

// Replaces the clock that stamps createdAt in add; setIdGenerator likewise replaces the UUID
// source, so fixed values can be supplied.
void TransferExclusionStore::setClock(std::function<Instant()> now)
{
    m_now = std::move(now);
}

void TransferExclusionStore::setIdGenerator(std::function<QUuid()> newID)
{
    m_newID = std::move(newID);
}

QList<TransferExclusionEntry> TransferExclusionStore::list() const
{
    QList<TransferExclusionEntry> own;
    if (!m_scope)
        return own;
    for (const TransferExclusionEntry &entry : m_entries) {
        if (entry.accountScope == *m_scope)
            own.append(entry);
    }
    // Ordered by sortOrder, with ties broken by the id's text form, so the order is the same on
    // every load even when a hand-edited file repeats a sortOrder.
    std::stable_sort(own.begin(), own.end(), [](const TransferExclusionEntry &a, const TransferExclusionEntry &b) {
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return recordjson::uuidText(a.id) < recordjson::uuidText(b.id);
    });
    return own;
}

QUuid TransferExclusionStore::add(const QString &iban, const QString &label)
{
    if (!m_scope)
        fail(TransferExclusionError::Kind::noAccount);
    const auto [normalized, trimmed] = validate(iban, label);
    rejectDuplicate(normalized, std::nullopt);

    // list is sorted ascending, so its last entry carries the largest sortOrder; e.g. orders 0, 1
    // and 4 give the new entry 5, and an empty list starts at 0.
    const QList<TransferExclusionEntry> own = list();
    qint64 sortOrder = 0;
    if (!own.isEmpty()) {
        const qint64 largest = own.last().sortOrder;
        // Only a hand-edited file gets here; counting on would overflow.
        if (largest == std::numeric_limits<qint64>::max())
            fail(TransferExclusionError::Kind::unavailable);
        sortOrder = largest + 1;
    }
    TransferExclusionEntry entry{m_newID(), *m_scope, normalized, trimmed, m_now(), sortOrder};
    QList<TransferExclusionEntry> next = m_entries;
    next.append(entry);
    commit(std::move(next));
    return entry.id;
}

void TransferExclusionStore::replace(const QUuid &id, const QString &iban, const QString &label)
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const TransferExclusionEntry &e) {
        return m_scope && e.accountScope == *m_scope && e.id == id;
    });
    if (found == m_entries.cend())
        fail(TransferExclusionError::Kind::missing);
    const auto [normalized, trimmed] = validate(iban, label);
    rejectDuplicate(normalized, id);

    QList<TransferExclusionEntry> next = m_entries;
    // found points into m_entries; next is a copy of it, so the same offset addresses the same
    // entry in the copy.
    TransferExclusionEntry &entry = next[found - m_entries.cbegin()];
    entry.iban = normalized;
    entry.label = trimmed;
    commit(std::move(next));
}

void TransferExclusionStore::rename(const QUuid &id, const QString &label)
{
    // Takes the stored IBAN of the active scope's entry so that replace re-runs its checks with
    // only the label changed; an id outside the scope falls through to missing.
    for (const TransferExclusionEntry &entry : list()) {
        if (entry.id == id)
            return replace(id, entry.iban, label);
    }
    fail(TransferExclusionError::Kind::missing);
}

void TransferExclusionStore::deleteEntry(const QUuid &id)
{
    const QList<TransferExclusionEntry> own = list();
    if (std::none_of(own.cbegin(), own.cend(), [&](const TransferExclusionEntry &e) { return e.id == id; }))
        fail(TransferExclusionError::Kind::missing);
    QList<TransferExclusionEntry> next = m_entries;
    // check keeps ids unique across the whole file, so removing by id alone drops just the entry
    // confirmed in the active scope above.
    next.removeIf([&](const TransferExclusionEntry &e) { return e.id == id; });
    commit(std::move(next));
}

void TransferExclusionStore::clear(const QUuid &scope)
{
    // Any scope, not only the active one; a scope with no entries still commits an unchanged list.
    QList<TransferExclusionEntry> next = m_entries;
    next.removeIf([&](const TransferExclusionEntry &e) { return e.accountScope == scope; });
    commit(std::move(next));
}

void TransferExclusionStore::clearAll()
{
    commit({});
}

void TransferExclusionStore::restoreEntries(const QList<TransferExclusionEntry> &entries)
{
    // A list that breaks the rules throws here, before anything is saved. validate's invalidIBAN
    // and invalidLabel reach the caller as they are, whereas the constructor turns them into
    // unavailable.
    check(entries);
    commit(entries);
}

void TransferExclusionStore::commit(QList<TransferExclusionEntry> entries)
{
    try {
        m_storage->save(TransferExclusionEntry::encoded(entries));
    } catch (...) {
        fail(TransferExclusionError::Kind::unavailable);
    }
    m_entries = std::move(entries);
}

void TransferExclusionStore::rejectDuplicate(const QString &iban, const std::optional<QUuid> &except) const
{
    const auto identity = TransferAccountIdentity::iban(iban);
    for (const TransferExclusionEntry &entry : list()) {
        // except skips the entry being replaced, so keeping an entry's own IBAN is not a
        // duplicate; with none, every entry of the scope is compared.
        if (entry.id != except && TransferAccountIdentity::iban(entry.iban) == identity)
            fail(TransferExclusionError::Kind::duplicate);
    }
}

std::pair<QString, QString> TransferExclusionStore::validate(const QString &iban, const QString &label)
{
    // The raw text is tested before normalizing; normalizedIBAN throwing, for any reason, is
    // reported as invalidIBAN.
    if (containsTokenRun(iban))
        fail(TransferExclusionError::Kind::invalidIBAN);
    QString normalized;
    try {
        normalized = TransferAccountIdentity::normalizedIBAN(iban);
    } catch (...) {
        fail(TransferExclusionError::Kind::invalidIBAN);
    }
    QString trimmed = trimmedText(label);
    // The limit counts graphemes of the trimmed label, so 60 characters plus surrounding spaces
    // still pass.
    if (graphemeCount(trimmed) > TransferExclusionEntry::maximumLabelLength || containsTokenRun(trimmed))
        fail(TransferExclusionError::Kind::invalidLabel);
    return {normalized, trimmed};
}

void TransferExclusionStore::check(const QList<TransferExclusionEntry> &entries)
{
    QSet<QUuid> ids;
    for (const TransferExclusionEntry &entry : entries)
        ids.insert(entry.id);
    // A repeated id makes the set smaller than the list, e.g. three entries with two distinct ids.
    if (ids.size() != entries.size())
        fail(TransferExclusionError::Kind::unavailable);

    QSet<QPair<QUuid, QString>> seen;
    for (const TransferExclusionEntry &entry : entries) {
        // A stored label keeps its spaces at the ends; only the rule itself applies.
        if (validate(entry.iban, entry.label).first != entry.iban)
            fail(TransferExclusionError::Kind::unavailable);
        const auto identity = TransferAccountIdentity::iban(entry.iban);
        if (!identity)
            fail(TransferExclusionError::Kind::unavailable);
        // The same account may appear in several scopes but only once per scope, the same rule
        // rejectDuplicate applies to new input.
        const QPair<QUuid, QString> key(entry.accountScope, identity->key());
        if (seen.contains(key))
            fail(TransferExclusionError::Kind::unavailable);
        seen.insert(key);
    }
}

} // namespace zorvik
