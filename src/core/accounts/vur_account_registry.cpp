/*
 * Keeps the list of local bank accounts as one document in AccountRegistryStorage, and each
 * account's token in its own TokenStorage built by the factory. Every change copies m_document,
 * edits the copy and passes it to commit. commit writes the copy first and replaces the in-memory
 * document only after the write succeeds, then emits documentChanged, plus activeChanged when the
 * active account differs. add and replaceToken write the keychain before the document and try to
 * undo that write when the commit fails. migrateLegacy moves a single older token into its owner
 * account and records once that it has finished.
 */
#include "core/accounts/vur_account_registry.h"

#include "core/accounts/keychain_token_storage.h"
#include "core/bank/vur_account_error.h"
#include "core/bank/vur_secret.h"
#include "core/bank/vur_token_validator.h"
#include "core/bank/vur_account.h"
#include "foundation/text_rules.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace zorvik {

namespace {

// Labels are limited to 60 graphemes as counted by graphemeCount, and must not be empty or contain
// a run that containsTokenRun reports.
constexpr int maxLabelCharacters = 60;
const QString defaultLabel = QStringLiteral("Vur účet");

Instant systemNow()
{
    using namespace std::chrono;
    // Seconds as a double keep precision below one second.
    const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    return Instant::fromUnixSeconds(unix);
}

QString accountKeyOf(const VurAccount &info)
{
    // The key is the SHA-256 hex of the bank account's identity. It is what bindings compare
    // across accounts.
    return sha256Hex(info.identity());
}

bool datesAreFinite(const VurAccountRegistryDocument &document)
{
    return std::all_of(document.accounts.cbegin(), document.accounts.cend(), [](const LocalVurAccount &a) {
        return std::isfinite(a.createdAt.secondsSinceReference())
               && (!a.lastSuccessAt || std::isfinite(a.lastSuccessAt->secondsSinceReference()));
    });
}

LocalVurAccount *findIn(VurAccountRegistryDocument &document, const QUuid &id)
{
    for (LocalVurAccount &account : document.accounts) {
        if (account.id == id)
            return &account;
    }
    return nullptr;
}

bool idsAreUnique(const VurAccountRegistryDocument &document)
{
    QList<QUuid> ids;
    ids.reserve(document.accounts.size());
    for (const LocalVurAccount &account : document.accounts)
        ids.append(account.id);
    std::sort(ids.begin(), ids.end());
    // After sorting, any duplicate id sits next to its twin, so adjacent_find finds it. Example:
    // ids {b, a, b} sort to {a, b, b}.
    return std::adjacent_find(ids.cbegin(), ids.cend()) == ids.cend();
}

std::optional<LocalVurAccount> activeIn(const VurAccountRegistryDocument &document)
{
    // An active id that names no account counts as no active account.
    if (!document.activeAccountID)
        return std::nullopt;
    for (const LocalVurAccount &account : document.accounts) {
        if (account.id == *document.activeAccountID)
            return account;
    }
    return std::nullopt;
}

bool followsLabelRule(const QString &label)
{
    return !label.isEmpty() && graphemeCount(label) <= maxLabelCharacters && !containsTokenRun(label);
}

} // namespace

VurAccountRegistry::VurAccountRegistry(std::unique_ptr<AccountRegistryStorage> storage,
                                       std::unique_ptr<TokenStorage> legacy, TokenStorageFactory tokenStorage,
                                       QObject *parent)
    : QObject(parent),
      m_storage(std::move(storage)),
      m_legacy(std::move(legacy)),
      m_tokenStorage(std::move(tokenStorage)),
      m_now(systemNow),
      m_newID([] { return QUuid::createUuid(); })
{
    std::optional<QByteArray> bytes;
    try {
        bytes = m_storage->load();
    } catch (...) {
        // Any load failure, whatever its type, becomes registryUnavailable.
        throw VurAccountError::registryUnavailable();
    }
    // No stored bytes means a first start, and the empty default document stays.
    if (!bytes)
        return;
    auto document = VurAccountRegistryDocument::decode(*bytes);
    // An undecodable document, or one with duplicate ids, makes construction throw.
    if (!document || !idsAreUnique(*document))
        throw VurAccountError::registryUnavailable();
    m_document = std::move(*document);
}

VurAccountRegistry::~VurAccountRegistry() = default;

VurAccountRegistry::TokenStorageFactory VurAccountRegistry::keychainTokenStorageFactory(SecretStore &store)
{
    // The store is captured by reference, so it must outlive the registry and every storage the
    // factory builds.
    return [&store](const QUuid &id, const QString &label) -> std::unique_ptr<TokenStorage> {
        return std::make_unique<KeychainTokenStorage>(store, KeychainTokenStorage::vurTokenService, id, label);
    };
}

void VurAccountRegistry::setClock(std::function<Instant()> now)
{
    m_now = std::move(now);
}

void VurAccountRegistry::setIdGenerator(std::function<QUuid()> newID)
{
    m_newID = std::move(newID);
}

QList<LocalVurAccount> VurAccountRegistry::accounts() const
{
    QList<LocalVurAccount> sorted = m_document.accounts;
    // stable_sort keeps accounts with equal sortOrder in document order. That is how add's shared
    // top value still sorts last.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LocalVurAccount &a, const LocalVurAccount &b) { return a.sortOrder < b.sortOrder; });
    return sorted;
}

std::optional<LocalVurAccount> VurAccountRegistry::active() const
{
    return activeIn(m_document);
}

const LocalVurAccount *VurAccountRegistry::find(const QUuid &id) const
{
    for (const LocalVurAccount &account : m_document.accounts) {
        if (account.id == id)
            return &account;
    }
    return nullptr;
}

void VurAccountRegistry::commit(const VurAccountRegistryDocument &next)
{
    // JSON has no form for NaN or infinity: such a document could never be read back.
    if (!datesAreFinite(next))
        throw VurAccountError::registryUnavailable();
    try {
        m_storage->save(next.encoded());
    } catch (...) {
        throw VurAccountError::registryUnavailable();
    }
    // An equal document is still written, but it emits no signal.
    if (next == m_document)
        return;
    const std::optional<LocalVurAccount> previousActive = active();
    m_document = next;
    Q_EMIT documentChanged();
    // Whole account records are compared, not only ids, so a change to the active account's fields
    // also emits activeChanged.
    if (active() != previousActive)
        Q_EMIT activeChanged();
}

QString VurAccountRegistry::checkedLabel(const QString &trimmedLabel)
{
    if (!followsLabelRule(trimmedLabel))
        throw VurAccountError::invalidLabel();
    return trimmedLabel;
}

void VurAccountRegistry::rejectDuplicate(const QString &token, const std::optional<QUuid> &except) const
{
    // Only fingerprints are compared; the document never holds the tokens themselves.
    const QString fingerprint = VurSecret::fingerprint(token);
    for (const LocalVurAccount &account : accounts()) {
        // except lets replaceToken accept the token its own account already has.
        if (except && account.id == *except)
            continue;
        if (account.tokenFingerprint && *account.tokenFingerprint == fingerprint)
            throw VurAccountError::duplicateToken(account.label);
    }
}

void VurAccountRegistry::updateKeychainLabel(const QUuid &id)
{
    const LocalVurAccount *account = find(id);
    if (!account)
        return;
    // The visible label of the item is cosmetic; the change itself is already stored.
    try {
        // A new TokenStorage is built for each operation from the account's id and label.
        m_tokenStorage(account->id, account->label)->updateLabel(account->label);
    } catch (...) {
    }
}

std::optional<QString> VurAccountRegistry::loadToken(const QUuid &id) const
{
    const LocalVurAccount *account = find(id);
    if (!account)
        throw VurAccountError::missingAccount();
    return m_tokenStorage(account->id, account->label)->load();
}

QUuid VurAccountRegistry::add(const QString &label, const QString &token)
{
    // An invalid token throws here, before anything is written.
    const QString validToken = VurTokenValidator::validate(token);
    const QString trimmed = trimmedText(label);
    LocalVurAccount account;
    // An empty label is replaced by the default label and flagged, so a later bind may name the
    // account from bank data.
    account.usesDefaultLabel = trimmed.isEmpty();
    account.label = checkedLabel(trimmed.isEmpty() ? defaultLabel : trimmed);
    rejectDuplicate(validToken, std::nullopt);

    account.id = m_newID();
    account.tokenFingerprint = VurSecret::fingerprint(validToken);
    account.createdAt = m_now();
    // The first account keeps the default sortOrder, and later ones get one more than the largest.
    // Example: orders 0 and 3 give 4.
    if (!m_document.accounts.isEmpty()) {
        const qint64 largest = std::max_element(m_document.accounts.cbegin(), m_document.accounts.cend(),
                                                [](const LocalVurAccount &a, const LocalVurAccount &b) {
                                                    return a.sortOrder < b.sortOrder;
                                                })->sortOrder;
        // At the very top the new account shares the largest value; appended last, it
        // still sorts last.
        account.sortOrder = largest == std::numeric_limits<qint64>::max() ? largest : largest + 1;
    }

    const std::unique_ptr<TokenStorage> storage = m_tokenStorage(account.id, account.label);
    // An item that already exists under the fresh id is not overwritten; the add fails instead.
    if (storage->load())
        throw VurAccountError::migrationFailed();
    storage->save(validToken);
    // Reading the token back confirms the save before the document refers to it.
    if (storage->load() != validToken)
        throw VurAccountError::migrationFailed();

    VurAccountRegistryDocument next = m_document;
    next.accounts.append(account);
    // The first account added becomes the legacy owner if there is none, so migrateLegacy has a
    // place for the older token.
    if (!next.legacyOwnerID)
        next.legacyOwnerID = account.id;
    next.activeAccountID = account.id;
    try {
        commit(next);
    } catch (const VurAccountError &) {
        // The keychain undo is best effort. Its own failure is swallowed, so the commit error
        // reaches the caller.
        try {
            storage->remove();
        } catch (...) {
        }
        throw;
    }
    return account.id;
}

void VurAccountRegistry::replaceToken(const QUuid &id, const QString &token)
{
    const QString validToken = VurTokenValidator::validate(token);
    rejectDuplicate(validToken, id);
    const LocalVurAccount *account = find(id);
    if (!account)
        throw VurAccountError::missingAccount();

    const std::unique_ptr<TokenStorage> storage = m_tokenStorage(account->id, account->label);
    // The previous token is kept so a failed commit can restore it. If there was none, the new
    // item is removed instead.
    const std::optional<QString> previous = storage->load();
    storage->save(validToken);
    if (storage->load() != validToken)
        throw VurAccountError::migrationFailed();

    VurAccountRegistryDocument next = m_document;
    findIn(next, id)->tokenFingerprint = VurSecret::fingerprint(validToken);
    try {
        commit(next);
    } catch (const VurAccountError &) {
        try {
            if (previous)
                storage->save(*previous);
            else
                storage->remove();
        } catch (...) {
        }
        throw;
    }
}

void VurAccountRegistry::deleteToken(const QUuid &id)
{
    const LocalVurAccount *account = find(id);
    if (!account)
        throw VurAccountError::missingAccount();
    // The keychain item goes first. If removing it throws, the document is left unchanged.
    m_tokenStorage(account->id, account->label)->remove();

    VurAccountRegistryDocument next = m_document;
    findIn(next, id)->tokenFingerprint.reset();
    commit(next);
}

void VurAccountRegistry::remove(const QUuid &id)
{
    // Two commits happen: deleteToken clears the fingerprint, then the account itself is dropped.
    // If deleting the token fails, the account stays.
    deleteToken(id);

    VurAccountRegistryDocument next = m_document;
    next.accounts.removeIf([&id](const LocalVurAccount &account) { return account.id == id; });
    // When the active account is removed, the first remaining account in document order (not
    // sortOrder) becomes active, or none when the list is empty.
    if (next.activeAccountID == id) {
        if (next.accounts.isEmpty())
            next.activeAccountID.reset();
        else
            next.activeAccountID = next.accounts.first().id;
    }
    commit(next);
}

void VurAccountRegistry::select(const std::optional<QUuid> &id)
{
    // A null id is accepted and means no active account.
    if (id && !find(*id))
        throw VurAccountError::missingAccount();
    VurAccountRegistryDocument next = m_document;
    next.activeAccountID = id;
    commit(next);
}

void VurAccountRegistry::rename(const QUuid &id, const QString &label)
{
    // The label is checked before the account is looked up, so an invalid label wins over a
    // missing account.
    const QString checked = checkedLabel(trimmedText(label));
    if (!find(id))
        throw VurAccountError::missingAccount();

    VurAccountRegistryDocument next = m_document;
    LocalVurAccount *account = findIn(next, id);
    account->label = checked;
    account->usesDefaultLabel = false;
    commit(next);
    // The keychain label is updated only after the rename is stored, and a failure there is
    // ignored.
    updateKeychainLabel(id);
}

void VurAccountRegistry::validateBinding(const QUuid &id, const VurAccount &info) const
{
    const QString key = accountKeyOf(info);
    const LocalVurAccount *account = find(id);
    if (!account)
        throw VurAccountError::missingAccount();
    // Once it has a key, an account may only be bound again to the same bank account.
    if (account->accountKey && *account->accountKey != key)
        throw VurAccountError::differentBankAccount();
    for (const LocalVurAccount &other : accounts()) {
        // No other account may already hold this key. An unbound account has no key, so it never
        // matches.
        if (other.id != id && other.accountKey == key)
            throw VurAccountError::duplicateBankAccount();
    }
}

void VurAccountRegistry::bind(const QUuid &id, const VurAccount &info, std::optional<Instant> at)
{
    validateBinding(id, info);

    VurAccountRegistryDocument next = m_document;
    LocalVurAccount *account = findIn(next, id);
    // Bank texts pass through replacingTokenRuns before they reach the stored document.
    account->vurAccountID = replacingTokenRuns(info.accountID);
    account->bankID = info.bankID ? std::optional<QString>(replacingTokenRuns(*info.bankID)) : std::nullopt;
    account->currency = replacingTokenRuns(info.currency);
    account->accountKey = accountKeyOf(info);
    // lastSuccessAt is overwritten even by an empty value, as migrateLegacy passes.
    account->lastSuccessAt = at;
    if (account->usesDefaultLabel) {
        // Bank texts long enough to break the label rule keep the previous label: the file
        // must never hold a label the registry itself would refuse. The flag stays, so the
        // label still follows later bindings.
        const QString label = QStringLiteral("Vur ") + account->shortInfo();
        if (followsLabelRule(label))
            account->label = label;
    }
    commit(next);
    updateKeychainLabel(id);
}

void VurAccountRegistry::clearLastSyncDates()
{
    VurAccountRegistryDocument next = m_document;
    for (LocalVurAccount &account : next.accounts)
        account.lastSuccessAt.reset();
    commit(next);
}

void VurAccountRegistry::migrateLegacy(const std::optional<VurAccount> &info)
{
    if (m_document.legacyMigrationFinished)
        return;
    // The legacy storage is read on every call until the migration is marked finished.
    const std::optional<QString> legacyToken = m_legacy->load();

    // An owner is created only when the registry has neither accounts nor an owner, and there is
    // something to migrate: a legacy token or bank info. An invalid legacy token throws at
    // validation here.
    if (!m_document.legacyOwnerID && m_document.accounts.isEmpty() && (legacyToken || info)) {
        LocalVurAccount owner;
        owner.id = m_newID();
        owner.createdAt = m_now();
        if (legacyToken)
            owner.tokenFingerprint = VurSecret::fingerprint(VurTokenValidator::validate(*legacyToken));
        VurAccountRegistryDocument next = m_document;
        next.accounts = {owner};
        next.activeAccountID = owner.id;
        next.legacyOwnerID = owner.id;
        commit(next);
    }

    // legacyOwnerID may name an account that was removed. A legacy token then has nowhere to go
    // and the migration fails; without a token it simply finishes.
    const LocalVurAccount *owner = m_document.legacyOwnerID ? find(*m_document.legacyOwnerID) : nullptr;
    if (!owner && legacyToken)
        throw VurAccountError::migrationFailed();

    if (owner) {
        const QUuid ownerID = owner->id;
        if (legacyToken) {
            const QString validToken = VurTokenValidator::validate(*legacyToken);
            const std::unique_ptr<TokenStorage> storage = m_tokenStorage(owner->id, owner->label);
            const std::optional<QString> current = storage->load();
            // A different token already in the owner's item is never overwritten.
            if (current && *current != validToken)
                throw VurAccountError::migrationFailed();
            if (!current)
                storage->save(validToken);
            if (storage->load() != validToken)
                throw VurAccountError::migrationFailed();
            // Only now that the copy is verified may the original go.
            m_legacy->remove();
        }
        if (info)
            bind(ownerID, *info, std::nullopt);
    }

    VurAccountRegistryDocument next = m_document;
    // The migration is marked finished only after every step above succeeded. Any throw leaves it
    // open for another attempt.
    next.legacyMigrationFinished = true;
    commit(next);
}

void VurAccountRegistry::commitRestoredDocument(const VurAccountRegistryDocument &document)
{
    // A restored document must meet the same rules as a loaded one: unique ids and labels that
    // follow the label rule. commit then checks that its dates are finite.
    if (!idsAreUnique(document))
        throw VurAccountError::registryUnavailable();
    for (const LocalVurAccount &account : document.accounts)
        checkedLabel(account.label);
    commit(document);
}

} // namespace zorvik
