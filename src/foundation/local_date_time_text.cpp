#include "foundation/local_date_time_text.h"

#include "foundation/icu_text.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <memory>

namespace zorvik {

namespace {

QString format(icu::DateFormat *formatter, Instant t)
{
    if (!formatter)
        return QString();
    icu::UnicodeString out;
    formatter->format(t.unixSeconds() * 1000.0, out);
    return fromIcu(out);
}

icu::DateFormat::EStyle style(LocalTimeStyle time)
{
    return time == LocalTimeStyle::Short ? icu::DateFormat::kShort : icu::DateFormat::kMedium;
}

} // namespace

QString localDateTimeText(Instant t, LocalTimeStyle time)
{
    // A new formatter each time: it takes the machine's time zone as it is now.
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, style(time), icu::Locale("cs", "CZ")));
    return format(formatter.get(), t);
}

QString localTimeText(Instant t)
{
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, icu::Locale("cs", "CZ")));
    return format(formatter.get(), t);
}

} // namespace zorvik
