/*
 * Keeps ČNB year files by year, together with the last attempt time per year, both in memory and
 * in one JSON cache file that is read at construction. refresh fetches the named years one by one:
 * it stamps each attempt before sending and restores it on cancel, then stores a validated year,
 * trims the set and persists after each change. A refresh that arrives during a run is queued and
 * started by finishRun. conversionPacket answers a day's rates from the daily cache or the stored
 * years, and the currency codes are computed lazily.
 */
#include "core/fx/cnb_history_model.h"

#include "core/fx/cnb_cache_file.h"
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_history_fetching.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_recheck.h"
#include "foundation/json/record_json.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "core/kit/assign_if_changed.h"
#include "core/kit/ordered_save.h"
#include "platform/app_folders.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

#include <QSet>
#include <algorithm>

namespace zorvik {

namespace {

struct HistoryCacheFile {
    CNBHistoryModel::Years years;
    CNBHistoryModel::Attempts attempts;
};

// Accepts an optional minus and 1 to 18 digits, e.g. "2023" gives 2023 while "+2023" or " 2023"
// give nothing; 18 digits always fit in qint64.
std::optional<qint64> yearKey(const QString &key)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,18}")));
    if (!pattern.match(key).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 year = key.toLongLong(&ok);
    return ok ? std::optional(year) : std::nullopt;
}

std::optional<HistoryCacheFile> decodeHistoryCacheFile(const QByteArray &bytes)
{
    const std::optional<JsonValue> json = parseJson(bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    const JsonValue *years = json->toObject().value(u"years");
    const JsonValue *attempts = json->toObject().value(u"attempts");
    if (!years || !years->isObject() || !attempts || !attempts->isObject())
        return std::nullopt;
    // A file holding more than keptYears years is refused whole.
    if (years->toObject().size() > CNBHistoryModel::keptYears)
        return std::nullopt;
    HistoryCacheFile disk;
    for (const JsonMember &member : years->toObject()) {
        const std::optional<qint64> year = yearKey(member.key);
        std::optional<CNBYearRates> record = CNBYearRates::fromJson(member.value);
        // Each key must equal its record's own year and appear once; any bad entry rejects the
        // whole file, so start-up begins empty.
        if (!year || !record || record->year != *year || disk.years.contains(*year))
            return std::nullopt;
        try {
            record->validate();
        } catch (const CNBError &) {
            return std::nullopt;
        }
        disk.years.insert(*year, std::move(*record));
    }
    for (const JsonMember &member : attempts->toObject()) {
        const std::optional<qint64> year = yearKey(member.key);
        const std::optional<double> seconds = member.value.isNumber() ? member.value.toDouble() : std::nullopt;
        if (!year || !seconds || disk.attempts.contains(*year))
            return std::nullopt;
        disk.attempts.insert(*year, Instant(*seconds));
    }
    return disk;
}

qint64 yearOf(Instant t)
{
    return PragueCalendar::fields(t).year;
}

} // namespace

QString CNBHistoryModel::defaultFile()
{
    const QString daily = CNBRateCache::defaultFile();
    if (daily.isEmpty())
        return QString();
    // The history file sits beside the daily cache file; with no daily location the path is empty.
    return QFileInfo(daily).path() + QStringLiteral("/history-v1.json");
}

CNBHistoryModel::CNBHistoryModel(CNBHistoryFetching &client, std::optional<QString> file, Clock &clock,
                                 QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_file(std::move(file))
    , m_clock(clock)
    , m_save(this, [this](bool written) { setStorageMessage(written ? std::nullopt : std::optional(saveFailedMessage)); })
{
    if (m_file && m_file->isEmpty())
        m_file.reset();
    load();
}

void CNBHistoryModel::load()
{
    const bool readable = loadCNBCacheFile(m_file, maxFileBytes, decodeHistoryCacheFile, [this](HistoryCacheFile disk) {
        m_years = std::move(disk.years);
        m_codes.reset();
        m_attempts = std::move(disk.attempts);
    });
    // An unreadable file leaves the model empty, with the unreadable sentence as its storage
    // message.
    if (!readable)
        m_storageMessage = unreadableMessage;
}

CNBHistoryModel::~CNBHistoryModel() = default;

void CNBHistoryModel::persist()
{
    if (!m_file)
        return;
    m_save.save([file = *m_file, saved = Saved{m_years, m_attempts}] { return write(file, saved); });
}

bool CNBHistoryModel::write(const QString &file, const Saved &saved)
{
    JsonObject years;
    // Years and attempts are keyed by the year as decimal text, the form that yearKey reads back.
    for (auto it = saved.years.cbegin(); it != saved.years.cend(); ++it)
        years.insert(QString::number(it.key()), it.value().toJson());
    JsonObject attempts;
    for (auto it = saved.attempts.cbegin(); it != saved.attempts.cend(); ++it)
        attempts.insert(QString::number(it.key()), recordjson::instant(it.value()));
    const JsonObject disk{{QStringLiteral("years"), std::move(years)}, {QStringLiteral("attempts"), std::move(attempts)}};
    return writeFileAtomically(file, writeJson(disk));
}

std::optional<CNBDailyRates> CNBHistoryModel::exactPacket(Instant date) const
{
    // Only the stored record for the date's own Prague year is searched, for a packet whose
    // rateDate is that day.
    const auto record = m_years.constFind(yearOf(date));
    if (record == m_years.cend())
        return std::nullopt;
    const QString key = PragueCalendar::dayKey(date);
    for (const CNBDailyRates &packet : record->packets) {
        if (packet.rateDate == key)
            return packet;
    }
    return std::nullopt;
}

// Preference order: a daily packet printed on that very day, then a stored history packet of that
// day, then any daily packet for the date, and, for today alone, the latest daily packet. So when
// the daily packet was printed a day earlier, a history packet printed on the date itself wins.
std::optional<CNBDailyRates> CNBHistoryModel::conversionPacket(Instant date, const CNBRateCache &daily) const
{
    const QString key = PragueCalendar::dayKey(date);
    const std::optional<CNBDailyRates> dailyPacket = daily.packet(date);
    if (dailyPacket && dailyPacket->rateDate == key)
        return dailyPacket;
    if (std::optional<CNBDailyRates> history = exactPacket(date))
        return history;
    if (dailyPacket)
        return dailyPacket;
    if (key == PragueCalendar::dayKey(m_clock.now()))
        return daily.latest();
    return std::nullopt;
}

bool CNBHistoryModel::isDue(qint64 year, qint64 currentYear, bool userInitiated) const
{
    const Instant now = m_clock.now();
    const auto last = m_attempts.constFind(year);
    // With no attempt recorded, or one stamped later than now, the year is due.
    if (last == m_attempts.cend() || *last > now)
        return true;
    Instant due;
    // A past year is due once spacing has passed since the last attempt, or manualSpacing for a
    // user request; the current year's timing comes from CNBRecheck::todayDue, which is told
    // whether today's packet is already stored.
    if (year < currentYear) {
        due = last->addingSeconds(userInitiated ? CNBRecheck::manualSpacing : CNBRecheck::spacing);
    } else {
        const auto record = m_years.constFind(year);
        const bool hasToday = record != m_years.cend() && !record->packets.isEmpty()
                              && record->packets.constLast().rateDate == PragueCalendar::dayKey(now);
        due = CNBRecheck::todayDue(now, *last, userInitiated, hasToday);
    }
    return !(due > now);
}

QCoro::Task<void> CNBHistoryModel::refresh(QList<qint64> years, bool userInitiated, CancellationToken cancel)
{
    // A call made during a run replaces any earlier queued request, so only the latest years and
    // flag run next; this call returns at once.
    if (m_isLoading) {
        m_queued = Queued{std::move(years), userInitiated};
        co_return;
    }
    setLoading(true);
    const qint64 currentYear = yearOf(m_clock.now());
    const QList<qint64> named = years;
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    // Years are sorted, deduplicated and capped at yearsPerRun, e.g. {2021, 2019, 2021} runs 2019
    // and then 2021; named keeps the caller's list for trim.
    years = years.mid(0, yearsPerRun);

    // The QPointer tells whether the model was destroyed while a fetch was awaited; each
    // resumption checks it before touching any member.
    QPointer<CNBHistoryModel> self(this);
    QList<qint64> fetchedThisRun;
    for (const qint64 year : std::as_const(years)) {
        if (cancel.isCancelled())
            break;
        if (year < earliestYear || year > currentYear)
            continue;
        const auto held = m_years.constFind(year);
        // A past year that was fetched in a later year is kept as it is and not fetched again.
        if (year < currentYear && held != m_years.cend() && yearOf(held->fetchedAt) > year)
            continue;
        if (!isDue(year, currentYear, userInitiated))
            continue;

        const std::optional<Instant> previous =
            m_attempts.contains(year) ? std::optional(m_attempts.value(year)) : std::nullopt;
        // The attempt is stamped and saved before sending, so a fetch that never finishes still
        // counts toward spacing.
        Attempts attempts = m_attempts;
        attempts.insert(year, m_clock.now());
        setAttempts(std::move(attempts));
        persist();

        std::optional<CNBYearRates> record;
        bool cancelled = false;
        try {
            record = co_await m_client.fetch(year, cancel);
            if (!self)
                co_return;
            // A fetch that completed after cancel fired is discarded as a cancellation.
            if (cancel.isCancelled()) {
                cancelled = true;
            } else {
                record->validate();
                // A record for a different year than the one asked for counts as a failed fetch.
                if (record->year != year)
                    throw CNBError::invalidData();
            }
        } catch (const OperationCancelled &) {
            if (!self)
                co_return;
            cancelled = true;
        } catch (...) {
            if (!self)
                co_return;
            record.reset();
        }
        // Cancelling puts back the previous attempt time, or none, so a cancelled fetch does not
        // delay the next one; the run then ends.
        if (cancelled) {
            Attempts restored = m_attempts;
            if (previous)
                restored.insert(year, *previous);
            else
                restored.remove(year);
            setAttempts(std::move(restored));
            persist();
            break;
        }
        // Any failure sets the fetch sentence and stops the remaining years, while the stamped
        // attempt stays.
        if (!record) {
            setErrorMessage(fetchFailedMessage);
            break;
        }
        Years stored = m_years;
        stored.insert(year, std::move(*record));
        setYears(std::move(stored));
        setErrorMessage(std::nullopt);
        fetchedThisRun.append(year);
        trim(year, named, fetchedThisRun);
        persist();
    }
    finishRun();
}

// The first pass drops the oldest years that are neither just fetched nor named by the caller,
// until at most keptYears remain; the second pass then drops the oldest years not fetched in this
// run. E.g. with a limit of 3, holding 2018, 2019 and 2020 and fetching 2021 named alone, 2018
// goes.
void CNBHistoryModel::trim(qint64 fetched, const QList<qint64> &named, const QList<qint64> &fetchedThisRun)
{
    Years years = m_years;
    qsizetype excess = std::max<qsizetype>(0, years.size() - keptYears);
    for (auto it = years.begin(); it != years.end() && excess > 0;) {
        if (it.key() != fetched && !named.contains(it.key())) {
            it = years.erase(it);
            --excess;
        } else {
            ++it;
        }
    }
    // A call naming many years must not leave more than the file accepts: the oldest
    // years not fetched now go as well.
    for (auto it = years.begin(); it != years.end() && years.size() > keptYears;) {
        if (!fetchedThisRun.contains(it.key()))
            it = years.erase(it);
        else
            ++it;
    }
    setYears(std::move(years));
}

void CNBHistoryModel::finishRun()
{
    setLoading(false);
    if (!m_queued)
        return;
    // The queued request is taken and cleared before the new run starts, so a further refresh
    // queues afresh.
    const Queued next = *std::exchange(m_queued, std::nullopt);
    // A run of its own, after this one has ended; it belongs to no caller.
    QMetaObject::invokeMethod(
        this, [this, next] { refresh(next.years, next.userInitiated); }, Qt::QueuedConnection);
}

const QStringList &CNBHistoryModel::codes() const
{
    // Codes are rebuilt on first use after setYears or load has reset the cache.
    if (!m_codes)
        m_codes = codesOf(m_years);
    return *m_codes;
}

QStringList CNBHistoryModel::codesOf(const Years &years)
{
    QSet<QString> all;
    for (const CNBYearRates &year : years) {
        for (const CNBDailyRates &packet : year.packets) {
            for (const CNBRate &rate : packet.rates)
                all.insert(rate.code);
        }
    }
    // Sorting makes the list order independent of set order.
    QStringList sorted(all.cbegin(), all.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void CNBHistoryModel::setYears(Years years)
{
    m_codes.reset();
    assignAndNotify(this, m_years, std::move(years), &CNBHistoryModel::yearsChanged);
}

void CNBHistoryModel::setAttempts(Attempts attempts)
{
    assignAndNotify(this, m_attempts, std::move(attempts), &CNBHistoryModel::attemptsChanged);
}

void CNBHistoryModel::setLoading(bool loading)
{
    assignAndNotify(this, m_isLoading, loading, &CNBHistoryModel::isLoadingChanged);
}

void CNBHistoryModel::setErrorMessage(std::optional<QString> message)
{
    assignAndNotify(this, m_errorMessage, std::move(message), &CNBHistoryModel::errorMessageChanged);
}

void CNBHistoryModel::setStorageMessage(std::optional<QString> message)
{
    assignAndNotify(this, m_storageMessage, std::move(message), &CNBHistoryModel::storageMessageChanged);
}

} // namespace zorvik
