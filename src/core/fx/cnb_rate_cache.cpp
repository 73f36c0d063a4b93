/*
 * Loads, saves and answers lookups for the daily ticket store. The constructor treats an empty
 * path as no file, then load() passes the file, the size limit and decodeRateCacheFile to
 * loadCNBCacheFile and moves the decoded maps into the members; a false result sets the unreadable
 * message instead. persist() hands the current maps to the ordered save, which turns them into
 * JSON on a worker and writes the file atomically; a failed write comes back through the
 * constructor's callback as the save-failed message. packet and latest read m_packets by
 * requested-day key, while lastCheck and failedCheck read the two time maps by Prague day key.
 */
#include "core/fx/cnb_rate_cache.h"

#include "core/fx/cnb_cache_file.h"
#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_packet_lookup.h"
#include "foundation/json/record_json.h"
#include "core/kit/assign_if_changed.h"
#include "core/kit/ready_future.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/prague_calendar.h"
#include "platform/app_folders.h"
#include "platform/clock.h"

#include <limits>

namespace zorvik {

namespace {

const QString unreadableText =
    QStringLiteral("Místní cache ČNB není čitelná. Obnov kurzy; chybějící přepočty zůstanou prázdné.");
const QString saveFailedText = QStringLiteral("Cache ČNB se nepodařilo uložit. Kurzy jsou zatím jen v paměti.");

// Far above years of tickets; anything larger is not a cache this program wrote.
constexpr qint64 maxFileBytes = 64LL * 1024 * 1024;

// The decoded contents of the file, kept apart from the members until decoding has succeeded as a
// whole.
struct RateCacheFile {
    CNBRateCache::Packets packets;
    CNBRateCache::DayTimes attempts;
    CNBRateCache::DayTimes failures;
};

// Every member must be a number of seconds; a single non-number value rejects the whole map, and
// with it the file.
std::optional<CNBRateCache::DayTimes> readDayTimes(const JsonObject &object)
{
    CNBRateCache::DayTimes out;
    for (const JsonMember &m : object) {
        const auto seconds = m.value.isNumber() ? m.value.toDouble() : std::nullopt;
        if (!seconds)
            return std::nullopt;
        out.insert(m.key, Instant(*seconds));
    }
    return out;
}

// What an older or damaged file may hold that no run would have stored.
bool passesLoadCheck(const QString &key, const CNBDailyRates &packet)
{
    // Lookups trust the map key to be the requested day, so an entry filed under another day is
    // dropped.
    if (key != packet.requestedDate)
        return false;
    if (!CNBDates::parse(key, QStringLiteral("yyyy-MM-dd")) || !CNBDates::parse(packet.rateDate, QStringLiteral("yyyy-MM-dd")))
        return false;
    // Both are checked as yyyy-MM-dd, so string order is date order; a ticket printed after the
    // day it was asked for cannot answer for that day.
    if (packet.rateDate > key)
        return false;
    for (const CNBRate &row : packet.rates) {
        // Every row needs an amount of at least 1 and a rate that is a number above zero; one bad
        // row drops the whole ticket.
        if (row.amount < 1 || row.rate.isNaN() || row.rate.signum() <= 0)
            return false;
    }
    return true;
}

// Nothing when the document is not a cache file as a whole; entries failing the load
// check are left out silently.
std::optional<RateCacheFile> decodeRateCacheFile(const QByteArray &bytes)
{
    const std::optional<JsonValue> root = parseJson(bytes);
    if (!root || !root->isObject())
        return std::nullopt;
    const JsonObject &object = root->toObject();
    const auto packets = object.object(u"packets");
    const auto attempts = object.object(u"attempts");
    const auto failures = object.object(u"failures");
    // The packets and attempts maps are required, while a failures map may be missing and is
    // accepted without one.
    if (!packets || !attempts || !(failures || failures.isAbsent()))
        return std::nullopt;
    RateCacheFile disk;
    for (const JsonMember &m : *packets) {
        std::optional<CNBDailyRates> packet = CNBDailyRates::fromJson(m.value);
        // A packet that does not parse at all rejects the file, whereas one that parses but fails
        // the load check is only left out.
        if (!packet)
            return std::nullopt;
        if (passesLoadCheck(m.key, *packet))
            disk.packets.insert(m.key, std::move(*packet));
    }
    auto attemptTimes = readDayTimes(*attempts);
    auto failureTimes = readDayTimes(failures.value());
    if (!attemptTimes || !failureTimes)
        return std::nullopt;
    disk.attempts = std::move(*attemptTimes);
    disk.failures = std::move(*failureTimes);
    return disk;
}

JsonObject dayTimesJson(const CNBRateCache::DayTimes &times)
{
    JsonObject out;
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        out.insert(it.key(), recordjson::instant(it.value()));
    return out;
}

} // namespace

QString CNBRateCache::defaultFile()
{
    const QString root = AppFolders::dataRoot();
    if (root.isEmpty())
        return QString();
    return root + QStringLiteral("/Zorvik/CNB/rates-v1.json");
}

Instant CNBRateCache::distantPast()
{
    // The lowest double, so every real now() is later and a day given this time is due at once.
    return Instant(std::numeric_limits<double>::lowest());
}

CNBRateCache::CNBRateCache(CNBFetching &client, std::optional<QString> file, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_file(std::move(file))
    , m_clock(clock)
    , m_save(this,
             [this](bool written) {
                 // Only a failed write changes the message; a successful one leaves any earlier
                 // message as it stands.
                 if (!written)
                     setMessage(saveFailedText);
             })
{
    // An empty path counts as no file, so neither load nor persist touches the disk.
    if (m_file && m_file->isEmpty())
        m_file.reset();
    load();
}

void CNBRateCache::load()
{
    const bool readable = loadCNBCacheFile(m_file, maxFileBytes, decodeRateCacheFile, [this](RateCacheFile disk) {
        m_packets = std::move(disk.packets);
        m_attempts = std::move(disk.attempts);
        m_failures = std::move(disk.failures);
    });
    if (!readable)
        m_message = unreadableText;
}

QFuture<bool> CNBRateCache::persist()
{
    // Without a file there is nothing to write, and the future is already finished with success.
    if (!m_file)
        return readyFuture(true);
    // The maps are shared with the snapshot, not copied; the worker turns them into text.
    return m_save.save([file = *m_file, packets = m_packets, attempts = m_attempts, failures = m_failures] {
        JsonObject stored;
        for (auto it = packets.cbegin(); it != packets.cend(); ++it)
            stored.insert(it.key(), it.value().toJson());
        const JsonObject disk{{QStringLiteral("packets"), std::move(stored)},
                              {QStringLiteral("attempts"), dayTimesJson(attempts)},
                              {QStringLiteral("failures"), dayTimesJson(failures)}};
        return writeFileAtomically(file, writeJson(disk));
    });
}

std::optional<CNBDailyRates> CNBRateCache::packet(Instant date) const
{
    // The same free function that work off the main thread uses, so both find tickets by the same
    // rules.
    return cnbPacket(m_packets, date);
}

std::optional<CNBDailyRates> CNBRateCache::latest() const
{
    const QString today = PragueCalendar::dayKey(m_clock.now());
    // Keys are the packets' requested days, in ascending order.
    auto it = m_packets.upperBound(today);
    // An empty map, or one holding only days after today, has no such ticket.
    if (it == m_packets.cbegin())
        return std::nullopt;
    return *std::prev(it);
}

void CNBRateCache::setDidRefresh(RefreshHook hook)
{
    // The signal is emitted on every call, since two std::function values cannot be compared.
    m_didRefresh = std::move(hook);
    Q_EMIT didRefreshChanged();
}

void CNBRateCache::setStopping(bool stopping)
{
    assignAndNotify(this, m_isStopping, stopping, &CNBRateCache::isStoppingChanged);
}

void CNBRateCache::setLoading(bool loading)
{
    assignAndNotify(this, m_isLoading, loading, &CNBRateCache::isLoadingChanged);
}

void CNBRateCache::setMessage(std::optional<QString> message)
{
    assignAndNotify(this, m_message, std::move(message), &CNBRateCache::messageChanged);
}

void CNBRateCache::setCompleted(int completed)
{
    assignAndNotify(this, m_completed, completed, &CNBRateCache::completedChanged);
}

void CNBRateCache::setTotal(int total)
{
    assignAndNotify(this, m_total, total, &CNBRateCache::totalChanged);
}

std::optional<Instant> CNBRateCache::lastCheck(Instant date) const
{
    // Keyed by the Prague day, so any instant within that day finds the same entry.
    const auto it = m_attempts.constFind(PragueCalendar::dayKey(date));
    if (it == m_attempts.cend())
        return std::nullopt;
    return *it;
}

bool CNBRateCache::failedCheck(Instant date) const
{
    return m_failures.contains(PragueCalendar::dayKey(date));
}

} // namespace zorvik
