/*
 * Builds backup documents from the local stores and compares a decoded backup with them.
 * makeDocument gathers every registered account's history, settings, subscription choices, own
 * transfer accounts and notes into one document. preview decodes the bytes, builds a local
 * document without attached documents, matches each backup account to a local account, lists where
 * the two hold different values, and records a digest of the local state with a fresh plan id. The
 * digest covers the local document, the registry's own document and each registered account's
 * notes, and leaves out the time of the call. The registry and transfer exclusions are held
 * through pointers whose data() can become null; requireRegistry turns a missing registry into
 * BackupError unavailable.
 */
#include "core/backup/vur_backup_service.h"

#include "core/accounts/account_scope.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/backup/backup_error.h"
#include "core/history/vur_history_store.h"
#include "core/kit/assign_if_changed.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusion_error.h"
#include "core/transfers/transfer_exclusion_store.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/workspace_settings_store.h"
#include "foundation/json/json_writer.h"
#include "foundation/reminder_dates.h"
#include "foundation/text_rules.h"
#include "platform/settings_store.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

// Day, full month name and year, used only in the conflict line of a movement.
const QString movementDateFormat = QStringLiteral("d. MMMM yyyy");

// makeDocument leaves the workspace absent when this holds, so an account with empty workspace
// settings gives the same document as one with none.
bool isEmpty(const WorkspaceSettings &s)
{
    return s.budgets.isEmpty() && s.filters.isEmpty() && s.reviewed.isEmpty() && s.recurring.isEmpty()
        && s.counterpartyAliases.isEmpty() && s.expenseMatches.isEmpty();
}

// A later entry with an IBAN already present replaces the earlier label; comparing these maps
// ignores entry ids, creation times and order.
QMap<QString, QString> labelsByIBAN(const QList<TransferExclusionEntry> &entries)
{
    QMap<QString, QString> map;
    for (const TransferExclusionEntry &entry : entries)
        map.insert(entry.iban, entry.label);
    return map;
}

// One line per backup record whose id the local side holds with another value, in
// backup order.
template <typename Value, typename Name>
void addDiffering(QStringList &out, const QList<Value> &backup, const QList<Value> &local, const QString &prefix,
                  Name name)
{
    // Pointers into `local` stay valid because nothing changes the list during the call; of two
    // local records with one id, the later wins.
    QHash<QString, const Value *> byID;
    for (const Value &value : local)
        byID.insert(value.id, &value);
    for (const Value &value : backup) {
        // A backup record with no local counterpart gives no line: it is new, not a conflict.
        const Value *mine = byID.value(value.id);
        if (mine && !(*mine == value))
            out << prefix + name(value);
    }
}

// Every segment carries its length, so no two different inputs give the same bytes.
void appendJson(QByteArray &bytes, const JsonValue &value)
{
    // Sorted keys make equal trees give equal bytes; a 12-byte JSON text is appended as "12:"
    // followed by those 12 bytes.
    const QByteArray json = writeJson(value, JsonWriteOptions{.sortedKeys = true});
    bytes += QByteArray::number(json.size()) + ':' + json;
}

// The movements go into the digest field by field: building their JSON tree costs
// several times the rest of a preview. A field added to VurTransaction must be added
// here, hence the size check.
class MovementDigestWriter {
public:
    explicit MovementDigestWriter(QByteArray &bytes) : m_bytes(bytes) {}

    void write(const VurTransaction &t)
    {
        // A new field normally changes the size, which stops the build here until the writer below
        // handles it.
        static_assert(sizeof(VurTransaction) == 152, "every field of a movement enters the digest");
        text(t.id);
        // The date enters as the raw bytes of its seconds, not as text.
        number(t.date.secondsSinceReference());
        decimal(t.amount);
        text(t.currency);
        text(t.counterpart);
        text(t.message);
        text(t.variableSymbol);
        text(t.kind);
        text(t.categoryID);
        m_bytes += t.isManualCategory ? '1' : '0';
        text(t.matchedRuleID);
        text(t.contraAccount);
        text(t.contraBankCode);
        // The '-' or '+' marker keeps a movement without a split from giving the same bytes as one
        // with a split.
        if (!t.split) {
            m_bytes += '-';
            return;
        }
        m_bytes += '+';
        decimal(t.split->originalAmount);
        text(t.split->currency);
        // The part count comes before the parts, so parts cannot shift unseen from one movement to
        // the next.
        number(double(t.split->parts.size()));
        for (const MovementSplit::Part &part : t.split->parts) {
            text(part.categoryID);
            decimal(part.amount);
        }
    }

private:
    // Absent and empty strings differ: absent writes only '-', present writes '+' and then the
    // length.
    void text(const OptionalString &value)
    {
        if (!value) {
            m_bytes += '-';
            return;
        }
        m_bytes += '+';
        text(*value);
    }
    // The length and the UTF-16 code units are appended in the machine's own byte order and sizes.
    void text(const QString &value)
    {
        const qsizetype size = value.size();
        m_bytes.append(reinterpret_cast<const char *>(&size), sizeof size);
        m_bytes.append(reinterpret_cast<const char *>(value.constData()), size * qsizetype(sizeof(QChar)));
    }
    void number(double value) { m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value); }
    // Equal amounts of another scale give equal text.
    void decimal(const Decimal &value) { text(value.toString()); }

    QByteArray &m_bytes;
};

} // namespace

// By default each plan id and each new account id is a random UUID.
VurBackupService::VurBackupService(Members members, QObject *parent)
    : QObject(parent), m_members(std::move(members)), m_registry(m_members.registry),
      m_transfers(m_members.transfers), m_newID([] { return QUuid::createUuid(); })
{
    Q_ASSERT(m_members.defaults && m_members.history);
}

VurBackupService::~VurBackupService() = default;

// A deleted sync service yields false, so a caller waiting on this predicate never proceeds
// without it.
std::function<bool()> VurBackupService::whileNoSyncRuns(VurSyncService *sync)
{
    return [service = QPointer<VurSyncService>(sync)] { return service && !service->isSyncRunning(); };
}

std::function<void()> VurBackupService::runningChangeHook(VurAccountsModel *accounts)
{
    // The model is checked on every call, since it may be destroyed after the hook is made.
    return [model = QPointer<VurAccountsModel>(accounts)] {
        if (model && model->onChange)
            model->onChange();
    };
}

// Replaces the source of plan ids and of target ids for accounts with no local match.
void VurBackupService::setIdGenerator(std::function<QUuid()> newID)
{
    m_newID = std::move(newID);
}

void VurBackupService::setCheckpointHook(std::function<void(RestoreCheckpoint)> hook)
{
    m_checkpoint = std::move(hook);
}

VurHistoryStore &VurBackupService::history() const
{
    return m_members.history();
}

VurAccountRegistry *VurBackupService::registry() const
{
    return m_registry.data();
}

TransferExclusions *VurBackupService::transfers() const
{
    return m_transfers.data();
}

bool VurBackupService::canRestore() const
{
    // Without a predicate restoring is always allowed.
    return m_members.canRestore ? m_members.canRestore() : true;
}

void VurBackupService::didRestore() const
{
    if (m_members.didRestore)
        m_members.didRestore();
}

bool VurBackupService::isReady() const
{
    if (!m_registry)
        return false;
    // history() may throw when the history store cannot be opened; that counts as not ready.
    try {
        (void)history();
    } catch (...) {
        return false;
    }
    // Transfer exclusions are optional, but when present their store must exist.
    return !m_transfers || m_transfers->store();
}

bool VurBackupService::canBackUp() const
{
    // An empty registry cannot back up, matching the document rule that a backup holds at least
    // one account.
    return isReady() && !m_registry->document().accounts.isEmpty() && canRestore();
}

std::optional<Instant> VurBackupService::lastExportAt() const
{
    const SettingsRead<double> stored = defaults().number(lastExportAtKey);
    // A failed read or a non-finite number reports no export rather than a nonsensical instant.
    if (!stored.ok() || !std::isfinite(stored.value))
        return std::nullopt;
    return Instant(stored.value);
}

void VurBackupService::setNotice(const std::optional<QString> &notice)
{
    assignAndNotify(this, m_notice, notice, &VurBackupService::noticeChanged);
}

VurAccountRegistry &VurBackupService::requireRegistry() const
{
    if (!m_registry)
        throw BackupError(BackupError::Kind::unavailable);
    return *m_registry;
}

// Throws BackupError unavailable without a registry and TransferExclusionError when the transfer
// store is missing; `includeDocuments` is passed on to the notes backup only.
VurBackupDocument VurBackupService::makeDocument(bool includeDocuments) const
{
    VurAccountRegistry &registry = requireRegistry();
    VurHistoryStore &store = history();

    QList<TransferExclusionEntry> ownAccounts;
    if (m_transfers) {
        if (!m_transfers->store())
            throw TransferExclusionError(TransferExclusionError::Kind::unavailable);
        ownAccounts = m_transfers->store()->entries();
    }

    SettingsStore &settings = defaults();
    const WorkspaceSettingsStore workspaceStore(settings);
    const SubscriptionDecisionStore decisionStore(settings);

    VurBackupDocument document;
    for (const LocalVurAccount &local : registry.accounts()) {
        const StoredVurHistory stored = store.backupHistory(local.id, local.accountKey);
        const WorkspaceSettings workspace = workspaceStore.read(local.id);
        std::optional<MovementNotesBackup> notes;
        if (m_members.notes)
            notes = m_members.notes->backup(local.id, includeDocuments);

        VurBackupDocument::Account account;
        account.id = local.id;
        account.label = local.label;
        account.createdAt = local.createdAt;
        account.bankAccount = stored.account;
        account.lastSuccessAt = stored.lastSuccessAt;
        account.coverage = stored.coverage;
        account.transactions = stored.transactions;
        account.rules = stored.rules;
        account.reserves = stored.reserves;
        account.categories = stored.categories;
        // Sorted by code point, so the document, and hence the digest, does not depend on the
        // order the store returns categories in.
        std::stable_sort(account.categories.begin(), account.categories.end(),
                         [](const CategoryValue &a, const CategoryValue &b) {
                             return compareByCodePoint(a.id, b.id) < 0;
                         });

        const QString scope = accountScope(local.id);
        account.preferences.decisions = decisionStore.read(scope);
        account.preferences.cadences = decisionStore.readCadences(scope);
        account.preferences.details = decisionStore.readDetails(scope);
        // The tax screen's own reading: an out-of-range legacy value would otherwise make
        // every backup invalid while the screen shows the default.
        account.preferences.taxPercent = TaxSetAsideSettings::readPercent(
            settings.value(TaxSetAsideSettings::percentKey(local.id)));
        account.preferences.taxBasis = TaxSetAsideSettings::readBasis(
            settings.value(TaxSetAsideSettings::basisKey(local.id)));
        if (!isEmpty(workspace))
            account.preferences.workspace = workspace;

        // Entries whose scope belongs to no registered account enter no document.
        for (const TransferExclusionEntry &entry : ownAccounts) {
            if (entry.accountScope == local.id)
                account.transferAccounts.append(entry);
        }
        // Ordered by the text form of each entry's id, independent of store order.
        std::sort(account.transferAccounts.begin(), account.transferAccounts.end(),
                  [](const TransferExclusionEntry &a, const TransferExclusionEntry &b) {
                      return accountScope(a.id) < accountScope(b.id);
                  });
        // Notes without records stay absent, so an account with an empty notes backup equals one
        // with none.
        if (notes && !notes->records.isEmpty())
            account.notes = std::move(*notes);

        document.accounts.append(std::move(account));
    }
    // Stamped after all reads; fingerprint overwrites it so the time never enters the digest.
    document.createdAt = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    return document;
}

BackupRestorePlan VurBackupService::preview(QByteArrayView bytes) const
{
    BackupRestorePlan plan;
    // Decoding comes first, so an invalid file reports its own error even when the registry is
    // unavailable.
    plan.document = VurBackupDocument::decode(bytes);
    requireRegistry();
    // Built without attached documents: the comparison and digest need only the records.
    const VurBackupDocument local = makeDocument(false);
    for (const VurBackupDocument::Account &account : plan.document.accounts)
        plan.matches.append(match(account, local));
    // The digest comes from the same local document the matches were made against, not from a
    // second read.
    plan.localFingerprint = fingerprint(local);
    plan.id = m_newID();
    return plan;
}

BackupRestorePlan::AccountMatch VurBackupService::match(const VurBackupDocument::Account &backup,
                                                        const VurBackupDocument &local) const
{
    std::optional<QUuid> found;
    // The history store's key for the backup's bank account; none for an account that never stored
    // a statement.
    const std::optional<QString> key = backup.bankAccount
                                           ? std::optional<QString>(VurHistoryStore::accountKey(*backup.bankAccount))
                                           : std::nullopt;
    for (const LocalVurAccount &candidate : requireRegistry().accounts()) {
        // With a bank account only the bank identity counts: an unsynchronised local
        // account may hold anything under a reused id.
        const bool matches = key ? candidate.accountKey == key
                                 : candidate.id == backup.id || candidate.backupSourceID == backup.id;
        if (matches) {
            found = candidate.id;
            break;
        }
    }

    BackupRestorePlan::AccountMatch match;
    match.sourceID = backup.id;
    // An unmatched account gets a new id, never the backup's own id.
    match.targetID = found ? *found : m_newID();
    match.label = backup.label;
    match.isNew = !found;

    const VurBackupDocument::Account *side = nullptr;
    if (found) {
        for (const VurBackupDocument::Account &account : local.accounts) {
            if (account.id == *found) {
                side = &account;
                break;
            }
        }
    }

    // Local movements indexed by id; with no local side every backup movement counts as new.
    QHash<QString, const VurTransaction *> index;
    if (side) {
        index.reserve(side->transactions.size());
        for (const VurTransaction &t : side->transactions)
            index.insert(t.id, &t);
    }
    for (const VurTransaction &t : backup.transactions) {
        const VurTransaction *mine = index.value(t.id);
        if (!mine) {
            ++match.newTransactions;
            continue;
        }
        ++match.existingTransactions;
        // Gives a line like "Pohyb " then the date and ": " then the movement's title.
        if (!(*mine == t))
            match.conflicts << QStringLiteral("Pohyb ") + ReminderDates::text(t.date, movementDateFormat)
                                   + QStringLiteral(": ") + t.title();
    }
    // Non-movement differences only exist for an account that has a local side.
    if (side)
        match.conflicts += conflicts(backup, *side, match.targetID);
    return match;
}

QStringList VurBackupService::conflicts(const VurBackupDocument::Account &backup,
                                        const VurBackupDocument::Account &local, const QUuid &target) const
{
    QStringList out;
    addDiffering(out, backup.categories, local.categories, QStringLiteral("Kategorie: "),
                 [](const CategoryValue &c) { return c.name; });
    addDiffering(out, backup.rules, local.rules, QStringLiteral("Pravidlo: "), [](const RuleValue &r) { return r.pattern; });
    for (auto it = backup.reserves.begin(); it != backup.reserves.end(); ++it) {
        const auto mine = local.reserves.constFind(it.key());
        if (mine != local.reserves.constEnd() && !(*mine == it.value()))
            out << QStringLiteral("Ruční odklad: ") + it.key();
    }
    // Any difference in stored account, balance or period end gives one line.
    if (backup.bankAccount != local.bankAccount)
        out << QStringLiteral("Uložený zůstatek účtu");
    if (backup.label != local.label)
        out << QStringLiteral("Název účtu");
    // One line for all preferences together, whichever part differs.
    if (!(backup.preferences == local.preferences))
        out << QStringLiteral("Volby předplatného, odklady, rozpočty, filtry, kontroly nebo propojení výdajů");
    if (backup.notes) {
        MovementNotesBackup::Records mine;
        if (m_members.notes)
            mine = m_members.notes->read(target);
        // Such a backup holds no document references to compare with.
        if (!backup.notes->includesDocuments) {
            for (MovementNote &note : mine)
                note.documents.clear();
        }
        if (mine != backup.notes->records)
            out << QStringLiteral("Poznámky, štítky nebo doklady u pohybů");
    }
    // Only IBANs and labels are compared, through the IBAN map above.
    if (labelsByIBAN(backup.transferAccounts) != labelsByIBAN(local.transferAccounts))
        out << QStringLiteral("Seznam vlastních účtů pro převody");
    return out;
}

QByteArray VurBackupService::fingerprint() const
{
    requireRegistry();
    return fingerprint(makeDocument(false));
}

// Taken by value so the copy can be cleared and reordered freely.
QByteArray VurBackupService::fingerprint(VurBackupDocument local) const
{
    const VurAccountRegistry &registry = requireRegistry();
    // The time of the call must not enter the digest.
    local.createdAt = Instant::fromUnixSeconds(0);
    QByteArray bytes;
    MovementDigestWriter movements(bytes);
    // Accounts and their movements are moved out first, so the document JSON carries only its
    // header and each account's JSON carries everything except movements, which the writer adds
    // field by field after their count.
    QList<VurBackupDocument::Account> accounts;
    accounts.swap(local.accounts);
    appendJson(bytes, local.toJson());
    for (VurBackupDocument::Account &account : accounts) {
        QList<VurTransaction> transactions;
        transactions.swap(account.transactions);
        appendJson(bytes, account.toJson());
        bytes += QByteArray::number(transactions.size()) + ':';
        for (const VurTransaction &t : transactions)
            movements.write(t);
    }
    // The registry's own document and every registered account's notes also enter, so local
    // changes outside the backup document change the digest too.
    appendJson(bytes, registry.document().toJson());
    if (m_members.notes) {
        for (const LocalVurAccount &account : registry.accounts())
            appendJson(bytes, MovementNotesBackup::recordsToJson(m_members.notes->read(account.id)));
    }
    // SHA-256 of the whole byte stream; equal local data at two calls gives equal digests.
    return sha256(bytes);
}

} // namespace zorvik
