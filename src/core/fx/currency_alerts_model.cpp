/*
 * Keeps the alert rules, the event log and the system-notification switch in memory and mirrors
 * them to one JSON text in the settings store. The constructor loads and checks that text; a
 * document that fails any limit makes the model unavailable, and the editing methods then do
 * nothing until reset() writes an empty document. Each change builds a new list, hands it to the
 * matching setter and its change signal, then calls persist(). receive() turns a same-day ticket
 * into events, and deliver() coroutines later record how far each pending event's notification
 * got. start() connects the rate cache's refresh callback to receive() and launches the refresh
 * loop that the destructor cancels.
 */
#include "core/fx/currency_alerts_model.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_today_refresh_loop.h"
#include "core/fx/currency_alert_notifying.h"
#include "core/fx/currency_conversion.h"
#include "core/kit/assign_if_changed.h"
#include "foundation/json/json_reader.h"
#include "platform/sqlite_settings_store.h"
#include "foundation/json/json_writer.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

namespace zorvik {

namespace {

// The three parts of the stored JSON object, built only by readDocument after every check passed.
struct Document {
    QList<CurrencyAlertRule> rules;
    QList<CurrencyAlertEvent> events;
    bool systemNotifications = false;
};

// Decodes an array all or nothing: a missing value, a non-array, or one element whose fromJson
// fails rejects the whole list, while an empty array gives an empty list.
template <typename Record>
std::optional<QList<Record>> decodeList(const JsonValue *value)
{
    if (!value || !value->isArray())
        return std::nullopt;
    QList<Record> out;
    for (const JsonValue &item : value->toArray()) {
        auto record = Record::fromJson(item);
        if (!record)
            return std::nullopt;
        out.append(std::move(*record));
    }
    return out;
}

// Stops at the first repeated id; an empty list counts as unique.
template <typename Record>
bool idsUnique(const QList<Record> &records)
{
    QSet<QUuid> ids;
    for (const Record &r : records) {
        if (ids.contains(r.id))
            return false;
        ids.insert(r.id);
    }
    return true;
}

// Decoded and within every limit, or nothing.
std::optional<Document> readDocument(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The byte limit is measured on UTF-8 and is exclusive: a text of exactly 262 144 bytes is
    // rejected before parsing.
    if (utf8.size() >= CurrencyAlertsModel::maxDocumentBytes)
        return std::nullopt;
    const std::optional<JsonValue> json = parseJson(utf8);
    if (!json || !json->isObject())
        return std::nullopt;
    const JsonObject &object = json->toObject();
    auto rules = decodeList<CurrencyAlertRule>(object.value(u"rules"));
    auto events = decodeList<CurrencyAlertEvent>(object.value(u"events"));
    const JsonValue *system = object.value(u"systemNotifications");
    // All three keys are required; a missing or non-bool systemNotifications makes the document
    // unreadable even when both lists decode.
    if (!rules || !events || !system || !system->isBool())
        return std::nullopt;
    // Over-long lists are rejected, not trimmed: 26 stored rules fail although save() itself stops
    // at 25.
    if (rules->size() > CurrencyAlertsModel::maxRules || events->size() > CurrencyAlertsModel::maxEvents)
        return std::nullopt;
    if (!idsUnique(*rules) || !idsUnique(*events))
        return std::nullopt;
    // Records that decode but fail isValid still make the whole document unreadable.
    if (!std::all_of(rules->cbegin(), rules->cend(), [](const auto &r) { return r.isValid(); })
        || !std::all_of(events->cbegin(), events->cend(), [](const auto &e) { return e.isValid(); }))
        return std::nullopt;
    return Document{std::move(*rules), std::move(*events), system->toBool()};
}

// The yyyy-MM-dd day text is compared as a string with the ticket's requestedDate and rateDate; in
// this form string order matches date order.
QString dayKey(Instant t)
{
    return ReminderDates::text(t, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

CurrencyAlertsModel::CurrencyAlertsModel(SettingsStore &defaults, CurrencyAlertNotifying &notifications, Clock &clock,
                                         QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_notifications(notifications)
    , m_clock(clock)
{
    // The callback holds a QPointer, so an open that arrives after the model is destroyed is
    // ignored; otherwise openPending is set before the optional onOpen hook runs.
    m_notifications.onOpen = [model = QPointer(this)] {
        if (!model)
            return;
        model->setOpenPending(true);
        if (model->onOpen)
            model->onOpen();
    };
    // load() writes the members directly without emitting signals, since nobody can be connected
    // yet.
    load();
}

CurrencyAlertsModel::~CurrencyAlertsModel()
{
    m_monitorStop.cancel();
}

void CurrencyAlertsModel::load()
{
    const SettingsRead<QString> stored = m_defaults.text(documentKey);
    // An absent key in a readable store is a first run: the model stays available with empty
    // lists. An absent key in an unreadable store falls through to the unavailable state.
    if (stored.status == SettingsReadStatus::Absent && settingsReadable(m_defaults))
        return;
    // Any read status other than ok, or text that readDocument rejects, leads to
    // unreadableMessage; nothing is written here, so the stored text stays until reset()
    // overwrites it.
    const std::optional<Document> document = stored.ok() ? readDocument(stored.value) : std::nullopt;
    if (!document) {
        m_isAvailable = false;
        m_message = unreadableMessage;
        return;
    }
    m_rules = document->rules;
    m_events = document->events;
    m_systemNotifications = document->systemNotifications;
}

// Writes the whole in-memory state each time, never a diff, so it must follow the setters for the
// stored text to match what observers were told.
void CurrencyAlertsModel::persist()
{
    JsonArray rules;
    for (const CurrencyAlertRule &r : std::as_const(m_rules))
        rules.append(r.toJson());
    JsonArray events;
    for (const CurrencyAlertEvent &e : std::as_const(m_events))
        events.append(e.toJson());
    const JsonObject document{{QStringLiteral("rules"), std::move(rules)},
                              {QStringLiteral("events"), std::move(events)},
                              {QStringLiteral("systemNotifications"), m_systemNotifications}};
    // A write the store refuses leaves the last document; the run goes on with memory.
    (void)m_defaults.setText(documentKey, QString::fromUtf8(writeJson(document)));
}

bool CurrencyAlertsModel::save(const CurrencyAlertRule &rule)
{
    if (!m_isAvailable)
        return false;
    // Validity is checked before capacity, so an invalid rule reports invalidRuleMessage even with
    // 25 rules stored.
    if (!rule.isValid()) {
        setMessage(invalidRuleMessage);
        return false;
    }
    QList<CurrencyAlertRule> rules = m_rules;
    const auto stored = std::find_if(rules.begin(), rules.end(), [&](const auto &r) { return r.id == rule.id; });
    // Replacing an existing id bypasses maxRules; only a new id at 25 rules is refused.
    if (stored != rules.end()) {
        CurrencyAlertRule saved = rule;
        // The stored enabled flag wins, so saving from the editor never toggles a rule.
        saved.isEnabled = stored->isEnabled;
        const bool changed = rule.currency != stored->currency || rule.condition != stored->condition
                             || !(rule.threshold == stored->threshold);
        // A changed currency, condition or threshold clears the evaluation memory, so the next
        // ticket evaluates afresh and can raise a new event; an unchanged edit keeps it.
        saved.wasSatisfied = changed ? false : stored->wasSatisfied;
        saved.lastRateDate = changed ? std::nullopt : stored->lastRateDate;
        *stored = saved;
    } else if (rules.size() < maxRules) {
        rules.append(rule);
    } else {
        setMessage(tooManyRulesMessage);
        return false;
    }
    setRules(std::move(rules));
    persist();
    // A successful save clears any earlier message, including a denied or request-failed note.
    setMessage(std::nullopt);
    return true;
}

void CurrencyAlertsModel::receive(const CNBDailyRates &rates, Instant now)
{
    if (!m_isAvailable)
        return;
    const QString today = dayKey(now);
    // Only a ticket requested today, fetched today and not fetched after now is evaluated; a
    // ticket from yesterday that the cache hands over again is ignored.
    if (rates.requestedDate != today || dayKey(rates.fetchedAt) != today || rates.fetchedAt > now)
        return;
    // The rate date must parse and must not be later than the requested day; an earlier rate date
    // passes.
    if (!CNBDates::parse(rates.rateDate, QStringLiteral("yyyy-MM-dd")) || rates.rateDate > rates.requestedDate)
        return;

    QList<CurrencyAlertRule> rules = m_rules;
    QList<CurrencyAlertEvent> created;
    bool evaluated = false;
    for (CurrencyAlertRule &rule : rules) {
        // Each rule is evaluated at most once per rate date, so repeated refreshes of the same
        // ticket cannot create duplicate events. Disabled rules keep their old memory: one
        // re-enabled while still satisfied raises no new event.
        if (!rule.isEnabled || (rule.lastRateDate && *rule.lastRateDate >= rates.rateDate))
            continue;
        const std::optional<Decimal> unitRate = CurrencyConversion::unitValue(rule.currency, rates);
        // A currency missing from the ticket leaves the rule untouched, neither evaluated nor
        // stamped with this date.
        if (!unitRate)
            continue;
        const bool satisfied = rule.isSatisfiedBy(*unitRate);
        // Events fire only on the change from not satisfied to satisfied: EUR below 25 with rates
        // 24.9, 24.8, 25.1, 24.7 on successive dates gives events on the first and fourth dates
        // only.
        if (satisfied && !rule.wasSatisfied) {
            created.append(CurrencyAlertEvent{
                QUuid::createUuid(), rule.id, rule.currency, rule.condition, rule.threshold, *unitRate, rates.rateDate,
                now,
                m_systemNotifications ? CurrencyAlertEvent::Delivery::pending : CurrencyAlertEvent::Delivery::inApp});
        }
        rule.wasSatisfied = satisfied;
        rule.lastRateDate = rates.rateDate;
        evaluated = true;
    }
    // When no rule was evaluated nothing changes, so no signal fires and nothing is written.
    if (!evaluated)
        return;

    // New events are reversed and placed before the old log, keeping it newest first. With at most
    // 25 rules, a ticket creates at most 25 events, so trimming to 50 drops only older entries
    // from the end.
    QList<CurrencyAlertEvent> events(created.crbegin(), created.crend());
    events.append(m_events);
    if (events.size() > maxEvents)
        events.resize(maxEvents);
    setRules(std::move(rules));
    setEvents(std::move(events));
    // Writing before delivery starts keeps a pending event stored even if the app quits before the
    // notifier answers.
    persist();
    for (const CurrencyAlertEvent &event : std::as_const(created)) {
        if (event.delivery == CurrencyAlertEvent::Delivery::pending)
            deliver(event); // runs on by itself; it looks the event up again before writing
    }
}

QCoro::Task<void> CurrencyAlertsModel::deliver(CurrencyAlertEvent event)
{
    // Every await is followed by a QPointer check, because the model may be destroyed while the
    // coroutine is suspended.
    QPointer<CurrencyAlertsModel> self(this);
    // An event already trimmed away or cleared by reset() before delivery starts is dropped
    // without asking the notifier.
    if (std::none_of(m_events.cbegin(), m_events.cend(), [&](const auto &e) { return e.id == event.id; }))
        co_return;
    const CurrencyNotificationPermission permission = co_await m_notifications.permission();
    if (!self)
        co_return;
    using Delivery = CurrencyAlertEvent::Delivery;
    Delivery delivery;
    // The switch and the rule are read after the await: if notifications were turned off or the
    // rule was disabled or removed meanwhile, the event becomes inApp without posting.
    const bool ruleActive = std::any_of(m_rules.cbegin(), m_rules.cend(),
                                        [&](const auto &r) { return r.id == event.ruleID && r.isEnabled; });
    // Any permission other than allowed, including notDetermined, gives blocked; deliver never
    // requests permission.
    if (!m_systemNotifications || !ruleActive) {
        delivery = Delivery::inApp;
    } else if (permission != CurrencyNotificationPermission::allowed) {
        delivery = Delivery::blocked;
    } else {
        try {
            co_await m_notifications.post(event);
            delivery = Delivery::sent;
        } catch (...) {
            delivery = Delivery::failed;
        }
        if (!self)
            co_return;
    }
    // The log is copied again and the event found by id, since receive() or reset() may have
    // replaced m_events during the awaits; if the event is gone, the result is discarded.
    QList<CurrencyAlertEvent> events = m_events;
    const auto logged = std::find_if(events.begin(), events.end(), [&](const auto &e) { return e.id == event.id; });
    if (logged == events.end())
        co_return;
    logged->delivery = delivery;
    setEvents(std::move(events));
    persist();
}

void CurrencyAlertsModel::setEnabled(bool enabled, const QUuid &id)
{
    if (!m_isAvailable)
        return;
    QList<CurrencyAlertRule> rules = m_rules;
    const auto rule = std::find_if(rules.begin(), rules.end(), [&](const auto &r) { return r.id == id; });
    // An unknown id changes nothing and writes nothing.
    if (rule == rules.end())
        return;
    rule->isEnabled = enabled;
    setRules(std::move(rules));
    persist();
}

void CurrencyAlertsModel::remove(const QUuid &id)
{
    if (!m_isAvailable)
        return;
    QList<CurrencyAlertRule> rules = m_rules;
    // Events of the removed rule stay in the log; an unknown id still rewrites the document.
    rules.removeIf([&](const auto &r) { return r.id == id; });
    setRules(std::move(rules));
    persist();
}

// Has no availability guard, so it is the only way out of the unavailable state; the empty
// document it writes replaces the unreadable text. Running deliver() coroutines then find no event
// and stop.
void CurrencyAlertsModel::reset()
{
    setRules({});
    setEvents({});
    setSystemNotificationsValue(false);
    setAvailable(true);
    setMessage(std::nullopt);
    persist();
}

QCoro::Task<void> CurrencyAlertsModel::setSystemNotifications(bool enabled)
{
    // m_changingPermission keeps overlapping calls out while a permission query is pending; a
    // second call returns at once.
    if (!m_isAvailable || m_changingPermission)
        co_return;
    QPointer<CurrencyAlertsModel> self(this);
    setChangingPermission(true);
    if (!enabled) {
        setSystemNotificationsValue(false);
        persist();
        setChangingPermission(false);
        co_return;
    }
    CurrencyNotificationPermission permission = co_await m_notifications.permission();
    if (!self)
        co_return;
    // Only notDetermined leads to a request; an already denied permission is not asked again, so
    // the switch stays off and deniedMessage shows.
    if (permission == CurrencyNotificationPermission::notDetermined) {
        bool granted = false;
        try {
            granted = co_await m_notifications.requestPermission();
        } catch (...) {
            // A failed request leaves the switch and the stored document as they were.
            if (self) {
                setMessage(requestFailedMessage);
                setChangingPermission(false);
            }
            co_return;
        }
        if (!self)
            co_return;
        permission = granted ? CurrencyNotificationPermission::allowed : CurrencyNotificationPermission::denied;
    }
    // The stored switch follows the real permission: it turns on only when the notifier allows it.
    const bool allowed = permission == CurrencyNotificationPermission::allowed;
    setSystemNotificationsValue(allowed);
    persist();
    setMessage(allowed ? std::nullopt : std::optional(deniedMessage));
    setChangingPermission(false);
}

QCoro::Task<void> CurrencyAlertsModel::checkPermission()
{
    if (!m_systemNotifications)
        co_return;
    QPointer<CurrencyAlertsModel> self(this);
    const CurrencyNotificationPermission permission = co_await m_notifications.permission();
    // Only sets a warning; it neither turns the switch off nor clears an existing message.
    if (self && permission != CurrencyNotificationPermission::allowed)
        setMessage(notAllowedMessage);
}

void CurrencyAlertsModel::start(CNBRateCache &rates)
{
    // Repeated calls are no-ops, so the cache's callback is not replaced and no second loop
    // starts.
    if (m_started)
        return;
    m_started = true;
    // The callback stamps each ticket with the model's clock at arrival, which receive() then uses
    // as "now" for its same-day checks.
    rates.setDidRefresh([model = QPointer(this)](const CNBDailyRates &ticket) {
        if (model)
            model->receive(ticket, model->m_clock.now());
    });
    // The task runs on by itself; the destructor's cancel ends its sleep.
    runTodayRefreshLoop(QPointer(&rates), m_monitorClock ? *m_monitorClock : m_clock, monitorInterval,
                        m_monitorStop.token(),
                        [model = QPointer(this)] { return model && model->hasEnabledRule(); });
}

// Polled by the refresh loop through a QPointer; the predicate reports false once the model is
// gone or no rule is enabled.
bool CurrencyAlertsModel::hasEnabledRule() const
{
    return std::any_of(m_rules.cbegin(), m_rules.cend(), [](const auto &r) { return r.isEnabled; });
}

// Every setter goes through assignAndNotify with its own change signal and never writes to the
// store; callers pair the list setters with persist().
void CurrencyAlertsModel::setOpenPending(bool pending)
{
    assignAndNotify(this, m_openPending, pending, &CurrencyAlertsModel::openPendingChanged);
}

void CurrencyAlertsModel::setRules(QList<CurrencyAlertRule> rules)
{
    assignAndNotify(this, m_rules, std::move(rules), &CurrencyAlertsModel::rulesChanged);
}

void CurrencyAlertsModel::setEvents(QList<CurrencyAlertEvent> events)
{
    assignAndNotify(this, m_events, std::move(events), &CurrencyAlertsModel::eventsChanged);
}

void CurrencyAlertsModel::setSystemNotificationsValue(bool value)
{
    assignAndNotify(this, m_systemNotifications, value, &CurrencyAlertsModel::systemNotificationsChanged);
}

void CurrencyAlertsModel::setChangingPermission(bool value)
{
    assignAndNotify(this, m_changingPermission, value, &CurrencyAlertsModel::changingPermissionChanged);
}

void CurrencyAlertsModel::setAvailable(bool value)
{
    assignAndNotify(this, m_isAvailable, value, &CurrencyAlertsModel::isAvailableChanged);
}

void CurrencyAlertsModel::setMessage(std::optional<QString> message)
{
    assignAndNotify(this, m_message, std::move(message), &CurrencyAlertsModel::messageChanged);
}

} // namespace zorvik
