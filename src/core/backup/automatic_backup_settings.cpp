/*
 * Checks, encodes and decodes the automatic backup settings, names the frequencies and dates the
 * next backup. fromJson only reads and type-checks the fields. validate() applies the limits and
 * reports every broken rule as the folder kind, so a caller decodes first and validates second.
 * toJson writes sorted keys and leaves out absent optionals, which fromJson then reads back as
 * absent.
 */
#include "core/backup/automatic_backup_settings.h"

#include "core/backup/automatic_backup_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/json/record_json.h"
#include "foundation/prague_calendar.h"
#include "foundation/text_rules.h"

#include <cmath>
#include <limits>

namespace zorvik {

namespace {

// Every rule reports the same kind, so a screen shows one folder sentence for any rejected
// settings.
[[noreturn]] void invalid()
{
    throw AutomaticBackupError(AutomaticBackupError::Kind::folder);
}

// Standard Base64 with its padding and nothing else: what the writer produces.
std::optional<QByteArray> base64Bytes(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    // toLatin1 cannot keep non-Latin-1 characters, so a text containing one no longer matches
    // after the round trip and is refused. The length check requires the padding: a 6-character
    // text fails.
    if (latin.size() % 4 != 0 || QString::fromLatin1(latin) != text)
        return std::nullopt;
    // With this option, a character outside the standard alphabet fails the decode instead of
    // being skipped.
    auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

void AutomaticBackupSettings::validate() const
{
    if (bookmark.isEmpty() || bookmark.size() > maximumBookmarkBytes)
        invalid();
    // Cheap first: fewer code units than the limit cannot be more characters.
    if (folderName.size() > maximumFolderNameLength && graphemeCount(folderName) > maximumFolderNameLength)
        invalid();
    // Only these three retention counts pass; for example, 4 or 0 throws.
    if (retention != 3 && retention != 5 && retention != 10)
        invalid();
    if (lastSuccessAt) {
        // The finite check is needed because comparisons with NaN are false, so a NaN date would
        // otherwise pass both range tests.
        const double unix = lastSuccessAt->unixSeconds();
        if (!std::isfinite(lastSuccessAt->secondsSinceReference()) || unix < earliestUnixSeconds
            || unix > latestUnixSeconds)
            invalid();
    }
    // This uses the same cheap code-unit test before the grapheme count as folderName does.
    if (lastError && lastError->size() > maximumLastErrorLength && graphemeCount(*lastError) > maximumLastErrorLength)
        invalid();
}

QByteArray AutomaticBackupSettings::toJson() const
{
    JsonObject object{
        {QStringLiteral("installationID"), recordjson::uuidText(installationID)},
        {QStringLiteral("bookmark"), QString::fromLatin1(bookmark.toBase64())},
        {QStringLiteral("folderName"), folderName},
        {QStringLiteral("frequency"), rawValue(frequency)},
        {QStringLiteral("retention"), JsonValue::fromInt(retention)},
        {QStringLiteral("includeDocuments"), includeDocuments},
        {QStringLiteral("enabled"), enabled},
    };
    if (lastSuccessAt)
        object.insert(QStringLiteral("lastSuccessAt"), recordjson::instant(*lastSuccessAt));
    recordjson::insertOptionalText(object, QStringLiteral("lastError"), lastError);
    JsonWriteOptions options;
    // Sorted keys give the same settings the same stored text every time.
    options.sortedKeys = true;
    return writeJson(object, options);
}

std::optional<AutomaticBackupSettings> AutomaticBackupSettings::fromJson(QByteArrayView utf8)
{
    const auto json = parseJson(utf8);
    if (!json || !json->isObject())
        return std::nullopt;
    const JsonObject &object = json->toObject();
    recordjson::Reader read{object};
    AutomaticBackupSettings settings;
    settings.installationID = read.requiredUuid(u"installationID");
    const QString bookmarkText = read.requiredText(u"bookmark");
    settings.folderName = read.requiredText(u"folderName");
    const auto frequency = automaticBackupFrequencyFromRaw(read.requiredText(u"frequency"));
    const qint64 retention = read.requiredInteger(u"retention");
    settings.includeDocuments = read.requiredBool(u"includeDocuments");
    settings.enabled = read.requiredBool(u"enabled");
    settings.lastSuccessAt = read.instantValue(u"lastSuccessAt", false);
    settings.lastError = read.optionalText(u"lastError");
    const auto bookmark = base64Bytes(bookmarkText);
    // All fields are read first and any failed read is checked once here. Out-of-range retention
    // is refused before the cast: int(4294967301) would otherwise become 5.
    if (read.failed || !frequency || !bookmark || retention < std::numeric_limits<int>::min()
        || retention > std::numeric_limits<int>::max())
        return std::nullopt;
    settings.bookmark = *bookmark;
    settings.frequency = *frequency;
    settings.retention = int(retention);
    return settings;
}

QString rawValue(AutomaticBackupSettings::Frequency frequency)
{
    // Any value other than weekly is written as "daily".
    return frequency == AutomaticBackupSettings::Frequency::weekly ? QStringLiteral("weekly")
                                                                    : QStringLiteral("daily");
}

std::optional<AutomaticBackupSettings::Frequency> automaticBackupFrequencyFromRaw(QStringView raw)
{
    // Matching goes through rawValue, so decoding accepts exactly what encoding writes. "Daily" or
    // " daily" yields nothing.
    for (const auto frequency : AutomaticBackupSettings::allFrequencies)
        if (raw == rawValue(frequency))
            return frequency;
    return std::nullopt;
}

Instant next(AutomaticBackupSettings::Frequency frequency, Instant after)
{
    // Weekly adds 7 calendar days and daily adds 1. The day arithmetic is left to PragueCalendar.
    return PragueCalendar::addingDays(after, frequency == AutomaticBackupSettings::Frequency::weekly ? 7 : 1);
}

} // namespace zorvik
