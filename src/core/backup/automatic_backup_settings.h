#pragma once

#include "foundation/instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUuid>
#include <array>
#include <optional>

namespace zorvik {

// Where and how often the encrypted automatic backups go, and how the last run ended.
// At most one per installation, stored as compact JSON text under `key`. A plain value:
// every check lives in validate(), every date rule in next().
struct AutomaticBackupSettings {
    static inline const QString key = QStringLiteral("zorvik.automaticBackup");
    static constexpr qsizetype maximumBookmarkBytes = 262'144;
    static constexpr int maximumFolderNameLength = 1'024; // user-perceived characters
    static constexpr int maximumLastErrorLength = 1'000;  // user-perceived characters
    // 1900-01-01 and 2200-01-01 00:00 UTC, as Unix seconds.
    static constexpr double earliestUnixSeconds = -2'208'988'800.0;
    static constexpr double latestUnixSeconds = 7'258'118'400.0;

    enum class Frequency { daily, weekly };
    // In the order the setup offers them.
    static constexpr std::array<Frequency, 2> allFrequencies{Frequency::daily, Frequency::weekly};

    QUuid installationID; // owner of this installation's files in the folder
    QByteArray bookmark;
    QString folderName;
    Frequency frequency = Frequency::daily;
    int retention = 5;
    bool includeDocuments = false;
    bool enabled = true;
    std::optional<Instant> lastSuccessAt;
    std::optional<QString> lastError;

    // Throws AutomaticBackupError::folder at the first broken rule; changes nothing.
    void validate() const;

    // Sorted keys, no white space; absent optionals have no key. Does not validate.
    QByteArray toJson() const;
    // Every required key with its type; optionals missing or null are absent; other
    // keys are ignored. Nothing when the text is unreadable. Does not validate.
    static std::optional<AutomaticBackupSettings> fromJson(QByteArrayView utf8);

    friend bool operator==(const AutomaticBackupSettings &, const AutomaticBackupSettings &) = default;
};

QString rawValue(AutomaticBackupSettings::Frequency frequency);
// Exact raw values only.
std::optional<AutomaticBackupSettings::Frequency> automaticBackupFrequencyFromRaw(QStringView raw);

// One or seven Prague calendar days after `after`, at the same wall-clock time: across a
// change of daylight-saving time a day is 23 or 25 hours long.
Instant next(AutomaticBackupSettings::Frequency frequency, Instant after);

} // namespace zorvik
