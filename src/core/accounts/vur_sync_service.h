#pragma once

#include "core/accounts/history_import_period.h"
#include "core/accounts/local_vur_account.h"
#include "core/accounts/abstract_sync_history_store.h"
#include "core/accounts/sync_runner.h"
#include "core/accounts/vur_sync_state.h"
#include "core/bank/vur_account.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_statement.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_batch.h"
#include "core/categories/category_value.h"
#include "core/categories/rule_value.h"
#include "core/history/history_change.h"
#include "core/history/movement_id_index.h"
#include "core/history/stored_vur_history.h"
#include "core/kit/derived_value.h"
#include "core/kit/worker_made.h"
#include "core/review/review_finding.h"
#include "core/subscriptions/subscription_decision.h"
#include "core/subscriptions/subscription_details.h"
#include "core/subscriptions/subscription_snapshot.h"
#include "foundation/cancellation_token.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zorvik {

class Clock;
class PragueDayTick;
class ReserveMonth;
class SettingsStore;
class TaxSetAsideSettings;
class UndoManager;
class VurBookmarkStorage;
class VurStatementClient;

using OptionalVurAccount = std::optional<VurAccount>;
using OptionalInstant = std::optional<Instant>;
using OptionalText = std::optional<QString>;
using OptionalVurDateRange = std::optional<VurDateRange>;
using VurTransactionList = QList<VurTransaction>;
using CategoryValueList = QList<CategoryValue>;
using RuleValueList = QList<RuleValue>;
using ManualReserveMap = QMap<QString, Decimal>;
struct SetAsideSummary;

// The one object through which every screen reaches the active account's history:
// it publishes the synchronisation state, the stored history and the user's
// subscription choices, and offers the operations that change them. Main thread
// only; each published value notifies only when it really changes.
//
// Asynchronous steps remember the generation they started in and change nothing
// when it has moved on: cancelling, resetting and activating all move it.
class VurSyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(zorvik::VurSyncState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isSyncRunning READ isSyncRunning NOTIFY isSyncRunningChanged)
    Q_PROPERTY(bool hasToken READ hasToken NOTIFY hasTokenChanged)
    Q_PROPERTY(zorvik::OptionalVurAccount account READ account NOTIFY accountChanged)
    Q_PROPERTY(zorvik::VurTransactionList transactions READ transactions NOTIFY transactionsChanged)
    Q_PROPERTY(quint64 transactionsRevision READ transactionsRevision NOTIFY transactionsChanged)
    Q_PROPERTY(zorvik::OptionalInstant lastSuccess READ lastSuccess NOTIFY lastSuccessChanged)
    Q_PROPERTY(zorvik::OptionalInstant nextRequestAt READ nextRequestAt NOTIFY nextRequestAtChanged)
    Q_PROPERTY(bool automaticSyncEnabled READ automaticSyncEnabled NOTIFY automaticSyncEnabledChanged)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged)
    Q_PROPERTY(zorvik::OptionalText localDataNotice READ localDataNotice NOTIFY localDataNoticeChanged)
    Q_PROPERTY(bool localStoreAvailable READ localStoreAvailable NOTIFY localStoreAvailableChanged)
    Q_PROPERTY(zorvik::CategoryValueList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(zorvik::RuleValueList sortingRules READ sortingRules NOTIFY sortingRulesChanged)
    Q_PROPERTY(zorvik::ManualReserveMap manualReserves READ manualReserves NOTIFY manualReservesChanged)
    Q_PROPERTY(zorvik::OptionalText reserveNotice READ reserveNotice NOTIFY reserveNoticeChanged)
    Q_PROPERTY(zorvik::OptionalText reserveError READ reserveError NOTIFY reserveErrorChanged)
    Q_PROPERTY(zorvik::OptionalText categoryError READ categoryError NOTIFY categoryErrorChanged)
    Q_PROPERTY(zorvik::OptionalText categoryNotice READ categoryNotice NOTIFY categoryNoticeChanged)
    Q_PROPERTY(zorvik::SubscriptionDecisionMap subscriptionDecisions READ subscriptionDecisions
                   NOTIFY subscriptionDecisionsChanged)
    Q_PROPERTY(zorvik::SubscriptionCadenceMap subscriptionCadences READ subscriptionCadences
                   NOTIFY subscriptionCadencesChanged)
    Q_PROPERTY(zorvik::SubscriptionDetailsMap subscriptionDetails READ subscriptionDetails
                   NOTIFY subscriptionDetailsChanged)
    Q_PROPERTY(zorvik::OptionalVurDateRange historyCoverage READ historyCoverage NOTIFY historyCoverageChanged)
    Q_PROPERTY(bool importingHistory READ importingHistory NOTIFY importingHistoryChanged)
    Q_PROPERTY(zorvik::OptionalText historyImportNotice READ historyImportNotice NOTIFY historyImportNoticeChanged)
    Q_PROPERTY(zorvik::ReviewFindingList reviewFindings READ reviewFindings NOTIFY reviewFindingsChanged)

public:
    static inline const QString automaticSyncKey = QStringLiteral("zorvik.autoSyncEveryFiveMinutes");
    static inline const QString storeOpenSentence =
        QStringLiteral("Lokální historii se nepodařilo otevřít. Zkus Zorvik znovu spustit; uložené soubory jsme "
                       "neměnili.");
    static inline const QString storeWriteSentence =
        QStringLiteral("Data se nepodařilo uložit do lokální historie. Poslední uložená data zůstávají dostupná. "
                       "Zkontroluj volné místo a zkus Sync znovu.");

    // Everything the service works with, fixed for its life. The container fills it
    // from the registry, the keychain and the history store; tests give fakes.
    struct Dependencies {
        // The statement source; must outlive the service.
        VurStatementClient *client = nullptr;
        // The active account's token; absent without one; throws when the keychain
        // cannot be read.
        std::function<std::optional<QString>()> loadToken;
        Clock *clock = nullptr;            // must outlive the service; the system clock when null
        // Paces the automatic synchronisation; it must count time spent in system
        // suspend. The system clock when null; must outlive the service.
        Clock *continuousClock = nullptr;
        SettingsStore *preferences = nullptr; // must outlive the service
        // Opens the history store; may throw, and then the service runs without one.
        std::function<std::unique_ptr<AbstractSyncHistoryStore>()> makeHistory;
        // Used when no provider is given; an empty in-memory one when left null.
        std::shared_ptr<VurBookmarkStorage> bookmarkStorage;
        std::function<std::optional<LocalVurAccount>()> activeAccount;
        std::function<std::shared_ptr<VurBookmarkStorage>()> activeBookmark;
        std::function<void(const VurAccount &)> validateAccount;
        std::function<void(const VurAccount &, std::optional<Instant>)> onSyncedAccount;
        std::function<void()> onClearHistory;
        std::function<QStringList()> transferAccounts;
        // The subscription values and the review findings are made inside the call that
        // changed an input instead of on a worker (tests).
        bool synchronousFigures = false;
    };

    // Never fails and never contacts the bank: a store that cannot be opened,
    // activated or read leaves the service without local data and says so in state.
    explicit VurSyncService(Dependencies dependencies, QObject *parent = nullptr);
    ~VurSyncService() override;

    // ---- published values
    VurSyncState state() const { return m_state; }
    bool isSyncRunning() const { return m_isSyncRunning; }
    bool hasToken() const { return m_hasToken; }
    OptionalVurAccount account() const { return m_account; }
    // A shared snapshot: copying it copies no movement.
    VurTransactionList transactions() const { return m_transactions; }
    // Grows by one with every change of transactions: a listener that keeps the revision
    // it last rebuilt for skips the work while it is unchanged.
    quint64 transactionsRevision() const { return m_transactionsRevision; }
    // The movements the last change of transactions() added, changed or removed;
    // wholeHistory when that is not known.
    const HistoryChange &lastMovementChange() const { return m_lastMovementChange; }
    // The first movement of transactions() with this id, found without reading them all.
    std::optional<VurTransaction> movement(const QString &id) const;
    // Ids of all movements of transactions().
    QSet<QString> movementIDs() const;
    // Distinct currency codes of transactions(), ascending.
    QStringList movementCurrencies() const { return movementIDIndex().currencies(); }
    // The same, or none while a worker still makes the index: a screen then waits for
    // movementIDIndexMade, or counts on a worker, rather than waiting for it on the main
    // thread.
    std::optional<QStringList> movementCurrenciesIfMade() const;
    // The movements dated from `from` to `to`, both included, in the published order; found
    // by bisection while they lie newest first.
    VurTransactionList movementsBetween(Instant from, Instant to) const;
    // Made on a worker after a whole read (waited for when asked before it is made), then
    // kept up to date by each change.
    const MovementIDIndex &movementIDIndex() const { return m_movementIDs.value(); }
    // Whether `movements` is the list of the account last left, kept to be shown again when
    // the user switches back while the store has not changed since.
    bool keepsLeftMovements(const VurTransactionList &movements) const;
    OptionalInstant lastSuccess() const { return m_lastSuccess; }
    OptionalInstant nextRequestAt() const { return m_nextRequestAt; }
    bool automaticSyncEnabled() const { return m_automaticSyncEnabled; }
    bool isOffline() const { return m_isOffline; }
    OptionalText localDataNotice() const { return m_localDataNotice; }
    bool localStoreAvailable() const { return m_localStoreAvailable; }
    CategoryValueList categories() const { return m_categories; }
    RuleValueList sortingRules() const { return m_sortingRules; }
    ManualReserveMap manualReserves() const { return m_manualReserves; }
    OptionalText reserveNotice() const { return m_reserveNotice; }
    OptionalText reserveError() const { return m_reserveError; }
    OptionalText categoryError() const { return m_categoryError; }
    OptionalText categoryNotice() const { return m_categoryNotice; }
    SubscriptionDecisionMap subscriptionDecisions() const { return m_subscriptionDecisions; }
    SubscriptionCadenceMap subscriptionCadences() const { return m_subscriptionCadences; }
    SubscriptionDetailsMap subscriptionDetails() const { return m_subscriptionDetails; }
    OptionalVurDateRange historyCoverage() const { return m_historyCoverage; }

    // ---- subscription values: made on a worker from the history, the categories, the
    // choices, the own accounts and the Prague day; subscriptionValuesChanged tells when
    // a new set is published. Service ids use the shown accountKey, else "demo".
    QList<SubscriptionEntry> subscriptionEntries() const { return m_subscriptionValues->value()->entries; }
    // Made anew on each call from the shown movements, which the published values were
    // made of once they are current: a worker's work.
    VurTransactionList subscriptionTransactions() const
    {
        return m_subscriptionValues->value()->transactions(m_transactions);
    }
    // The published values together, for a worker to read.
    std::shared_ptr<const SubscriptionSnapshot> subscriptionSnapshot() const { return m_subscriptionValues->value(); }
    QList<SubscriptionPriceChange> subscriptionPriceChanges() const
    {
        return m_subscriptionValues->value()->priceChanges;
    }
    SubscriptionCosts subscriptionCosts() const { return m_subscriptionValues->value()->costs; }
    // Movement id -> service id of every movement that is no own transfer.
    SubscriptionServiceIDs subscriptionServiceIDs() const
    {
        return m_subscriptionValues->value()->serviceIDs;
    }
    // Follows the choices at once: decided excluded, or paused or ended.
    QSet<QString> excludedSubscriptionIDs() const;
    // Also while a publication sets its parts one after another: the values are asked for
    // once, after the last of them.
    bool isComputingSubscriptionValues() const
    {
        return m_subscriptionValues->isComputing() || m_holdSubscriptionValues || m_awaitingSubscriptionRun;
    }
    // The scope of service ids.
    QString subscriptionScope() const;
    // The IBAN texts of the user's own accounts listed for the active account.
    QStringList transferAccounts() const;
    // The own-account list changed: the subscription values are made again.
    void transferAccountsChanged();

    // Decisions need a shown bank account and a listed entry.
    void decideSubscription(const SubscriptionEntry &entry, SubscriptionDecision decision);
    // Only for a listed, confirmed entry.
    void setSubscriptionCadence(SubscriptionCadence cadence, const SubscriptionEntry &entry);
    // False when the entry is not listed, the details are invalid or could not be stored.
    bool saveSubscriptionDetails(const SubscriptionDetails &details, const SubscriptionEntry &entry);

    // ---- review findings: made on a worker from the movements, all categories, the own
    // accounts, the scope of the service ids, now and the price changes. Findings made for
    // another scope than the shown history's are never handed out: after a switch the list
    // is empty until the new account's are made.
    ReviewFindingList reviewFindings() const;
    bool isComputingReviewFindings() const { return m_reviewFindings->isComputing(); }

    bool importingHistory() const { return m_importingHistory; }
    OptionalText historyImportNotice() const { return m_historyImportNotice; }

    // ---- observable internals
    const StoredVurHistory &storedHistory() const { return m_storedHistory; }
    // Grows by one with every publication of the stored history (historyChanged).
    quint64 historyRevision() const { return m_historyRevision; }
    qint64 generation() const { return m_generation; }
    OptionalText activeTokenID() const { return m_activeTokenID; }
    UndoManager *categoryUndoManager() const;

    // ---- synchronisation
    static inline const QString bookmarkSaveNotice =
        QStringLiteral("Historie je uložená. Návaznost v Klíčence teď není dostupná; příští Sync znovu načte "
                       "překrývající se období.");
    static constexpr double automaticInterval = 300;

    // Synchronises the active account: an ordinary run without a period, a history
    // import of the period's months with one. The returned task ends with the run (at
    // once when the start is refused); the outcome is only in the published values.
    // The task may be dropped: the run goes on.
    QCoro::Task<> startSync(std::optional<HistoryImportPeriod> importPeriod = std::nullopt);
    // Stores the choice and restarts (or stops) the five-minute loop.
    void setAutomaticSync(bool enabled);
    // The range an ordinary run downloads: the thirty days ending today, reaching back
    // to the day before the previous success when that is earlier.
    VurDateRange recoveryRange(std::optional<Instant> previousSuccess) const;
    // The sentence of a failed run for an error that is not a cancellation or a refusal
    // by the gate.
    static QString runFailureSentence(const std::exception_ptr &error);

    // ---- account and token
    // Shows the registry's active account; never starts a synchronisation.
    void activateAccount();
    // Forgets everything tied to the previous token.
    void resetForTokenChange();
    // Stops a running synchronisation; the store and the shown history stay.
    void cancelSync();
    // Erases one local account's stored history, then its subscription choices.
    // Throws the store's error (then the choices stay).
    void eraseAccountHistory(const QUuid &id);
    void refreshTokenAvailability();

    // ---- categories and batches; failures become categoryError
    void archiveCategory(const CategoryValue &category);
    bool saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind);
    // Applies a reviewed bulk change and registers its undo step (named by the
    // batch title) with the window's undo manager.
    bool applyCategoryBatch(const CategoryBatch &batch, UndoManager *undoManager);

    // Clears categoryError, then categoryNotice, each only when present; an editor does
    // this as it opens.
    void clearCategoryMessages();
    // The sentence of a failed category, rule or assignment operation.
    static QString categorySentence(const std::exception_ptr &error);
    // The sentence of a failed bulk change.
    static QString batchSentence(const std::exception_ptr &error);

    // ---- rules, assignment, splits and previews; failures become categoryError and
    // leave the store as it was. Rules and single assignments are allowed during a
    // synchronisation; splits and previews are not, since the run rewrites movements.
    bool saveRule(const RuleValue &rule);
    void deleteRule(const RuleValue &rule);
    // Moves the rule `offset` places in the priority order.
    void moveRule(const RuleValue &rule, int offset);
    // Manually: sets or clears the category by hand; otherwise hands the movement
    // back to the sorting rules.
    void assignCategory(const QString &transactionID, const std::optional<QString> &categoryID, bool manually);
    // Stores (or with no split removes) the split of the movement as the editor showed
    // it, under the scope token the editor took when it opened.
    bool saveSplit(const std::optional<MovementSplit> &split, const VurTransaction &expected, const QString &scope);
    // Proposals only: nothing is written or reloaded; none on failure.
    std::optional<CategoryBatch> previewCategoryBatch(const QSet<QString> &ids,
                                                      const std::optional<QString> &categoryID);
    std::optional<CategoryBatch> previewRuleBatch(bool includeManual);
    // The loaded history's split scope token for a split editor that opens now; none
    // without a store, without a bank account or when the store cannot be read.
    std::optional<QString> splitScope();
    // The sentence of a failed split.
    static QString splitSentence(const std::exception_ptr &error);

    // ---- tax reserve and local data
    static inline const QString manualReserveSentence =
        QStringLiteral("Napiš nezápornou částku v Kč, nejvýše se dvěma desetinnými místy. Pro vynulování napiš 0.");
    static inline const QString localDataClearedNotice =
        QStringLiteral("Lokální historie je smazaná. Token v Klíčence zůstává.");
    // Parses the typed amount and stores it as the month's manual set-aside (0 removes
    // it); the outcome is in reserveNotice or reserveError.
    bool saveManualReserve(const ReserveMonth &month, const QString &text);
    // Clears reserveError, then reserveNotice, each only when present; the tax controls do
    // this when they show another month or account.
    void clearReserveMessages();
    // Erases the downloaded history of every account, their reserves and every
    // subscription choice, and stops a running synchronisation. Tokens, accounts,
    // categories and rules stay. The outcome is in state and localDataNotice.
    void clearLocalData();
    // The month's tax set-aside from the shown movements, the month's manual reserve, the
    // own accounts and the settings' percent and basis. Never fails, changes nothing;
    // setAsideInputsChanged tells when to ask again.
    SetAsideSummary setAside(const ReserveMonth &month, const TaxSetAsideSettings &settings) const;
    // The months a picker offers (ReserveMonth::choices) over the whole history, without
    // touching every movement when the history lies newest first.
    QList<ReserveMonth> reserveMonthChoices(const ReserveMonth &selected, Instant now) const;

Q_SIGNALS:
    void stateChanged();
    void isSyncRunningChanged();
    void hasTokenChanged();
    void accountChanged();
    void transactionsChanged();
    // The index of the movements, made on a worker, is there.
    void movementIDIndexMade();
    // The shown account is about to be left: whatever follows its movements may put aside
    // what it made of them, to be taken up again while keepsLeftMovements() says so.
    void leavingHistory();
    // The kept history of the account last left was replaced or let go.
    void leftHistoryChanged();
    void lastSuccessChanged();
    void nextRequestAtChanged();
    void automaticSyncEnabledChanged();
    void isOfflineChanged();
    void localDataNoticeChanged();
    void localStoreAvailableChanged();
    void categoriesChanged();
    void sortingRulesChanged();
    void manualReservesChanged();
    void reserveNoticeChanged();
    void reserveErrorChanged();
    void categoryErrorChanged();
    void categoryNoticeChanged();
    void subscriptionDecisionsChanged();
    void subscriptionCadencesChanged();
    void subscriptionDetailsChanged();
    void historyCoverageChanged();
    void importingHistoryChanged();
    void historyImportNoticeChanged();
    // Every assignment of the stored history, equal or not.
    void storedHistoryChanged();
    // After every publication of the stored history, with what changed and the new
    // historyRevision; emitted after the property signals.
    void historyChanged(const zorvik::HistoryChange &change);
    void activeTokenIDChanged();
    // The movements, the manual reserves or the account changed, or the own-account list
    // did (the container forwards its signal): every set-aside may differ.
    void setAsideInputsChanged();
    // Once per publication of a new set of subscription values.
    void subscriptionValuesChanged();
    // Only when the findings really differ.
    void reviewFindingsChanged();
    // The same findings, now reading their movements from the newest history: whoever
    // holds the list takes the new one, so that the old history can go.
    void reviewFindingsRenewed();

private:
    friend struct VurSyncServiceTester; // lets tests stand in for a running synchronisation
    friend class SyncRunner;            // the run publishes through the service's setters

    static QCoro::Task<> automaticLoop(QPointer<VurSyncService> self, CancellationToken cancel, Clock *clock);
    // The run's catch: publishes the failure while the run is still current.
    void publishRunFailure(const SyncRunner::Run &run, const std::exception_ptr &error);
    void storeRunResult(const SyncRunner::Run &run, const VurStatement &statement,
                        const std::optional<VurDateRange> &requestedRange, Instant next);

    enum class BatchOutcome { Applied, Refused, Failed };

    // Reads the store's whole history and publishes it; throws the store's error
    // (unreadable without a store), and then publishes nothing.
    void reloadHistory();
    // The same with the read off the main thread where the store can: the history is
    // published when it lands, unless the shown history moved on meanwhile. A failure
    // says the store cannot be opened; at start the service is then left without one.
    static QCoro::Task<> loadHistory(QPointer<VurSyncService> self, bool atStart);
    void historyLoadFailed(bool atStart);
    // The making of one request's subscription values, shared by the runs that want them: it
    // goes on while an account left keeps it, so that coming back finds the values made or
    // waits for them instead of starting again. Given up once no holder is left.
    class SubscriptionRun;
    // Subscription values of an account left, with what they were made of when that is known.
    struct KeptSubscriptions {
        std::shared_ptr<const SubscriptionSnapshot> values;
        // Newer values still being made when the account was left.
        std::shared_ptr<SubscriptionRun> making;
        // What `making`, else `values`, is made of; without the movements (those are the kept
        // list's): no second holder of the list.
        std::optional<SubscriptionSnapshot::Inputs> inputs;
        Instant day; // the Prague day of those inputs
    };
    // The history of an account left, kept while the store does not change: switching back
    // shows it again without reading and indexing every movement.
    struct KeptHistory {
        QUuid accountID;
        std::optional<QString> accountKey; // as the account was activated
        StoredVurHistory history;
        HistoryMark mark;
        std::optional<MovementIDIndex> ids; // of history.transactions, when it was made
        // The subscription values made of history.transactions, when they were current: shown
        // again at once on the way back when made of the same choices on the same day, else
        // the values made again start from them instead of from nothing.
        KeptSubscriptions subscriptions;
    };
    // The shown history as a kept one, if it is of a whole account and its mark is known.
    std::optional<KeptHistory> shownAsKept();
    // Shows `m_returning` again, or reads the history when the store changed meanwhile;
    // nothing when another switch, reload or clearing came first (`epoch` moved).
    void showReturning(quint64 epoch);
    // Lets the kept history go when the store has changed since it was read.
    void checkKeptHistory();
    void setKeptHistory(std::optional<KeptHistory> kept);
    // Frees a kept history where freeing its movements takes no time from the main thread.
    static void discardKept(std::optional<KeptHistory> kept);
    // The current mark of the store; none without one or when it cannot tell.
    std::optional<HistoryMark> currentMark();
    // The published history brought up to date with what the store's writes since the
    // last publication changed; a failure to patch reads the whole history instead.
    // Throws as reloadHistory does.
    std::pair<StoredVurHistory, HistoryChange> nextHistory();
    // Publishes the store's writes since the last publication.
    void refreshHistory();
    // `ids` is the index of history.transactions when one is at hand.
    void publishHistory(const StoredVurHistory &history, HistoryChange change,
                        std::optional<MovementIDIndex> ids = std::nullopt);
    // Re-reads the subscription choices of the current preference scope.
    void reloadSubscriptionChoices();
    // Makes the subscription values again when an input changed.
    void requestSubscriptionValues();
    // What to keep of the subscription values as the shown account is left: the published
    // values when made of the shown movements, else the run making them, which goes on
    // alone; with their inputs when those are the last asked for. Empty otherwise.
    KeptSubscriptions keptSubscriptions();
    // Publishes values made earlier as those of the history shown now, without a worker.
    void publishKnownSubscriptionValues(const SubscriptionSnapshot &known);
    // The subscription values and review findings under way over the movements a patch
    // replaces stop at once: the list they read is let go before the listeners of the new
    // one run, so that a change right after this one finds it free to reuse. Both are asked
    // for again at the end of the publication.
    void giveUpFiguresOfReplacedMovements();
    void setUpSubscriptionValues(bool synchronous);
    bool isListedSubscription(const SubscriptionEntry &entry, bool confirmedOnly) const;
    void setUpReviewFindings(bool synchronous);
    // Makes the findings again when one of their inputs changed.
    void requestReviewFindings();
    // The active local account's UUID text, else the shown accountKey, else "demo".
    QString subscriptionPreferenceScope() const;
    // Starts the automatic loop, replacing the handle of any previous one.
    void startAutomaticTask();
    void removeUndoSteps();
    // Cancels and forgets the running synchronisation's task.
    void cancelSyncTask();
    std::shared_ptr<VurBookmarkStorage> activeBookmarkStorage() const;
    void clearShownHistory();
    void queryNextAllowed(const QString &tokenID);

    BatchOutcome applyBatch(const CategoryBatch &batch, UndoManager *undoManager);
    void registerUndoStep(const CategoryBatch &batch, const CategoryBatch &reversal, UndoManager *undoManager);
    // Runs one change of the stored categories, rules or assignments and reloads; a
    // failure, a missing store included, becomes categoryError.
    bool changeCategorisation(const std::function<void(AbstractSyncHistoryStore &)> &change);

    void setStoredHistory(const StoredVurHistory &history);

    // Setters used by the service and the synchronisation run; each notifies only
    // on a real change.
    void setState(const VurSyncState &value);
    void setIsSyncRunning(bool value);
    void setHasToken(bool value);
    void setAccount(const OptionalVurAccount &value);
    void setTransactions(const VurTransactionList &value, std::optional<MovementIDIndex> ids = std::nullopt);
    void setLastSuccess(const OptionalInstant &value);
    void setNextRequestAt(const OptionalInstant &value);
    void setAutomaticSyncEnabled(bool value);
    void setIsOffline(bool value);
    void setLocalDataNotice(const OptionalText &value);
    void setLocalStoreAvailable(bool value);
    void setCategories(const CategoryValueList &value);
    void setSortingRules(const RuleValueList &value);
    void setManualReserves(const ManualReserveMap &value);
    void setReserveNotice(const OptionalText &value);
    void setReserveError(const OptionalText &value);
    void setCategoryError(const OptionalText &value);
    void setCategoryNotice(const OptionalText &value);
    void setSubscriptionDecisions(const SubscriptionDecisionMap &value);
    void setSubscriptionCadences(const SubscriptionCadenceMap &value);
    void setSubscriptionDetails(const SubscriptionDetailsMap &value);
    void setHistoryCoverage(const OptionalVurDateRange &value);
    void setImportingHistory(bool value);
    void setHistoryImportNotice(const OptionalText &value);
    void setActiveTokenID(const OptionalText &value);

    // Fixed at construction.
    VurStatementClient *m_client;
    std::function<std::optional<QString>()> m_loadToken;
    Clock *m_clock;
    Clock *m_continuousClock;
    SettingsStore *m_preferences;
    std::unique_ptr<AbstractSyncHistoryStore> m_history;
    std::unique_ptr<SyncRunner> m_runner;
    std::shared_ptr<VurBookmarkStorage> m_bookmarkStorage;
    std::function<std::optional<LocalVurAccount>()> m_accountProvider;
    std::function<std::shared_ptr<VurBookmarkStorage>()> m_bookmarkProvider;
    std::function<void(const VurAccount &)> m_validateAccount;
    std::function<void(const VurAccount &, std::optional<Instant>)> m_onSyncedAccount;
    std::function<void()> m_onClearHistory;
    std::function<QStringList()> m_transferAccounts;

    OptionalText m_activeTokenID;
    StoredVurHistory m_storedHistory;
    // The local account and bank account the store was last activated for.
    std::optional<std::pair<QUuid, std::optional<QString>>> m_activeSelection;
    std::optional<HistoryMark> m_nextMark;  // taken before the read or patch being published
    std::optional<HistoryMark> m_shownMark; // of the published history
    std::optional<KeptHistory> m_keptHistory;
    std::optional<KeptHistory> m_returning; // chosen again, not shown yet
    KeptSubscriptions m_returningSubscriptions;
    quint64 m_historyRevision = 0;
    bool m_unpublishedChange = false; // taken from the store, not yet published
    quint64 m_shownHistoryEpoch = 0;  // moves with every publication and clearing
    qint64 m_generation = 0;
    // The running synchronisation and the automatic loop: cancelling wakes their
    // waits, and the generation check drops whatever they bring back.
    std::optional<CancellationSource> m_syncTask;
    std::optional<CancellationSource> m_automaticTask;

    VurSyncState m_state;
    bool m_isSyncRunning = false;
    bool m_hasToken = false;
    OptionalVurAccount m_account;
    VurTransactionList m_transactions;
    quint64 m_transactionsRevision = 0;
    OptionalInstant m_lastSuccess;
    OptionalInstant m_nextRequestAt;
    bool m_automaticSyncEnabled = false;
    bool m_isOffline = true;
    OptionalText m_localDataNotice;
    bool m_localStoreAvailable = false;
    CategoryValueList m_categories;
    RuleValueList m_sortingRules;
    ManualReserveMap m_manualReserves;
    OptionalText m_reserveNotice;
    OptionalText m_reserveError;
    OptionalText m_categoryError;
    OptionalText m_categoryNotice;
    SubscriptionDecisionMap m_subscriptionDecisions;
    SubscriptionCadenceMap m_subscriptionCadences;
    SubscriptionDetailsMap m_subscriptionDetails;
    OptionalVurDateRange m_historyCoverage;
    bool m_importingHistory = false;
    OptionalText m_historyImportNotice;
    QPointer<UndoManager> m_categoryUndoManager;

    // The movements of one month, found by bisection while they are newest first.
    // Whether the movements lie newest first: vouched for by the store, or checked once per
    // revision.
    bool transactionsNewestFirst() const;
    QList<VurTransaction> monthMovements(const ReserveMonth &month) const;
    // Whether transactions were newest first, for the transactions revision checked.
    mutable std::optional<quint64> m_newestFirstCheckedAt;
    mutable bool m_newestFirst = false;
    using SubscriptionValues = DerivedValue<std::shared_ptr<const SubscriptionSnapshot>>;
    SubscriptionValues *m_subscriptionValues = nullptr;
    PragueDayTick *m_pragueDay = nullptr;
    std::optional<SubscriptionSnapshot::Inputs> m_subscriptionInputs; // of the last request
    quint64 m_subscriptionInputsRevision = 0; // transactionsRevision of those inputs
    Instant m_subscriptionInputsDay;          // the Prague day of that request
    std::shared_ptr<SubscriptionRun> m_subscriptionRun; // of that request
    bool m_awaitingSubscriptionRun = false; // a run kept while away is still making them
    // What each transactions revision after the published subscription values changed,
    // so that the next values name again only those movements.
    QList<std::pair<quint64, HistoryChange>> m_subscriptionMovementChanges;
    void noteMovementsChanged(const HistoryChange &change);
    HistoryChange m_lastMovementChange = HistoryChange::everything();
    // Of the published list: made on a worker, or brought along (`known`, the index of a kept
    // list shown again, or one a change brought up to date).
    WorkerMade<MovementIDIndex> m_movementIDs{this, [this] { Q_EMIT movementIDIndexMade(); }};
    void makeMovementIDIndex(std::optional<MovementIDIndex> known = std::nullopt);
    bool m_holdSubscriptionValues = false; // one request at the end of a publication
    struct ReviewInputs; // of the last request
    // Findings read their movements from the history they were made of: equal findings of
    // a newer history still replace the published ones. `content` stands for the findings:
    // equal numbers, equal findings, so comparing them on the main thread costs nothing.
    struct PublishedReviewFindings {
        std::shared_ptr<const ReviewFindingList> findings;
        quint64 content = 0;
        QString scope; // the one they were made for
        friend bool operator==(const PublishedReviewFindings &a, const PublishedReviewFindings &b)
        {
            return a.content == b.content;
        }
    };
    using ReviewFindingValues = DerivedValue<PublishedReviewFindings>;
    ReviewFindingValues *m_reviewFindings = nullptr;
    std::shared_ptr<const ReviewInputs> m_reviewInputs;
    bool m_reviewFindingsCurrent = false; // the published findings are of the shown history's scope
    bool reviewFindingsAreCurrent() const;
};

} // namespace zorvik
