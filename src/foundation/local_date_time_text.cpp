/*
 * Formats instants as date and time texts through ICU, with every formatter cached per thread.
 * Each call hands its formatter the zone that currentLocalTimeZone detects at that moment, so a
 * cached formatter follows a change of the machine's zone. localDateTimeText and localTimeText use
 * fixed cs_CZ styles through format(); localSkeletonText asks ICU for the locale's best pattern
 * for a skeleton and caches one formatter per locale, skeleton and zone ID.
 */
#include "foundation/local_date_time_text.h"

#include "foundation/icu_text.h"

#include <map>
#include <memory>
#include <string>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

namespace zorvik {

namespace {

QString format(icu::DateFormat *formatter, Instant t)
{
    if (!formatter)
        return QString();
    // The formatter takes ownership of the released zone and drops the one it had, which is why
    // the zone is replaced on every call.
    formatter->adoptTimeZone(currentLocalTimeZone().release());
    icu::UnicodeString out;
    // ICU dates count milliseconds, so the seconds are scaled by 1000.
    formatter->format(t.unixSeconds() * 1000.0, out);
    return fromIcu(out);
}

icu::DateFormat::EStyle style(LocalTimeStyle time)
{
    return time == LocalTimeStyle::Short ? icu::DateFormat::kShort : icu::DateFormat::kMedium;
}

} // namespace

std::unique_ptr<icu::TimeZone> currentLocalTimeZone()
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    // An undetectable host zone, or ICU's unknown zone, falls back to ICU's default zone.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        zone.reset(icu::TimeZone::createDefault());
    return zone;
}

QString localDateTimeText(Instant t, LocalTimeStyle time)
{
    // Made once per style and thread: a screen asks for several lines as it opens.
    static thread_local std::map<LocalTimeStyle, std::unique_ptr<icu::DateFormat>> formatters;
    // operator[] adds an empty slot the first time a style is asked for; the formatter is built
    // only then.
    std::unique_ptr<icu::DateFormat> &formatter = formatters[time];
    if (!formatter)
        formatter.reset(
            icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, style(time), icu::Locale("cs", "CZ")));
    return format(formatter.get(), t);
}

QString localTimeText(Instant t)
{
    // Built once per thread; if ICU returns null, format() gives an empty text on every call.
    static thread_local std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, icu::Locale("cs", "CZ")));
    return format(formatter.get(), t);
}

QString localNumericDateTimeText(Instant t)
{
    return localSkeletonText(t, icu::Locale::getDefault(), "yMdjmm");
}

QString localSkeletonText(Instant t, const icu::Locale &locale, const char *skeleton)
{
    // The formatters are kept per locale, skeleton and zone: views ask every second.
    std::unique_ptr<icu::TimeZone> zone = currentLocalTimeZone();
    icu::UnicodeString zoneID;
    zone->getID(zoneID);
    // The key joins locale name, skeleton and zone ID with "|", so a new zone gets its own
    // formatter while the old one stays cached.
    std::string key = std::string(locale.getName()) + '|' + skeleton + '|';
    zoneID.toUTF8String(key);

    static thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
    auto it = formats.find(key);
    if (it == formats.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        icu::UnicodeString pattern =
            U_SUCCESS(status) ? generator->getBestPattern(icu::UnicodeString(skeleton), status) : skeleton;
        status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        // A failed formatter is not cached, so the next call tries again.
        if (U_FAILURE(status))
            return {};
        format->adoptTimeZone(zone.release());
        it = formats.emplace(key, std::move(format)).first;
    }
    icu::UnicodeString text;
    it->second->format(t.toUDate(), text);
    return fromIcu(text);
}

} // namespace zorvik
