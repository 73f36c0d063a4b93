#pragma once

#include "platform/settings_store.h"

#include <QMap>
#include <QSet>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSqlDatabase;
class QSqlQuery;

namespace zorvik {

// The user defaults of the desktop: one row per key (key, type, value) in an
// SQLite file, each write its own transaction. Values are read once at opening
// and kept in memory; the cache changes only after a write was committed.
// Main thread only.
//
// A file that cannot be opened or read whole (damaged pages included) leaves the
// store empty and every write failing; the file itself is left untouched.
// No stored value is larger (its stored form, in bytes): every document kept in the
// user defaults has a lower limit of its own. Larger ones are neither written nor read;
// like a row of a type unknown here, such a row is left alone and its key unreadable.
inline constexpr qsizetype maxSettingsValueBytes = 8 * 1024 * 1024;

// False for a file-backed store whose file could not be read: its values all read as
// absent and every write fails, so readers must not take them for a fresh start.
// Every other store is readable.
bool settingsReadable(const SettingsStore &store);
// The same for one key: false also when a row is kept under it that cannot be read.
bool settingsReadable(const SettingsStore &store, const QString &key);

// A value in the tagged binary form the store keeps lists and dictionaries in, for a
// copy of settings kept outside any store (absent included); none when the bytes do
// not decode.
QByteArray encodedSettingsValue(const SettingsValue &value);
std::optional<SettingsValue> decodedSettingsValue(const QByteArray &bytes);

class SqliteSettingsStore final : public SettingsStore {
public:
    // "settings.sqlite" in the configuration root (AppFolders::configRoot()).
    static QString defaultFilePath();

    // The user's own settings at start, at the default place. The configuration folder,
    // as loosened by hand or by an older version, is closed to others before anything
    // is read from it.
    static std::unique_ptr<SqliteSettingsStore> openAtStart();

    // Opens or creates the file (mode 0600; missing folders 0700). Any file but the
    // application's own: given the default place it stays closed and untouched, since only
    // openAtStart() may read that one, once its folder is closed to others.
    explicit SqliteSettingsStore(const QString &filePath);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore &) = delete;
    SqliteSettingsStore &operator=(const SqliteSettingsStore &) = delete;

    // The value of a stored row (type name, value column); none for a type unknown
    // here or a value that does not decode.
    static std::optional<SettingsValue> decodeRow(const QString &type, const QVariant &column);

    bool isOpen() const { return m_open; }
    QString filePath() const { return m_filePath; }

    // The permission bits of the file's folder and of the file when SQLite was given the
    // file to read (-1 when it never was): whether a start closed them to others first.
    struct Modes {
        int folder = -1;
        int file = -1;
    };
    Modes modesAtFirstRead() const { return m_modesAtFirstRead; }

    SettingsValue value(const QString &key) const override { return m_values.value(key); }
    // False also for a dictionary holding a value of none of the settings types
    // (whole numbers of any width are accepted and kept as numbers).
    [[nodiscard]] bool setValue(const QString &key, const SettingsValue &value) override;
    [[nodiscard]] bool remove(const QString &key) override;
    [[nodiscard]] bool removeWithPrefix(const QString &prefix) override;
    // One transaction for all keys.
    [[nodiscard]] bool setValues(const QMap<QString, SettingsValue> &values) override;
    QStringList keys() const override { return m_values.keys(); }
    bool holdsUnreadable(const QString &key) const override { return m_unreadable.contains(key); }

private:
    struct AtStart {};
    SqliteSettingsStore(const QString &filePath, AtStart);

    bool open();
    bool readAll(QSqlDatabase &db);
    bool write(const std::function<bool(QSqlQuery &)> &statement);

    QString m_filePath;
    QString m_connectionName;
    bool m_open = false;
    Modes m_modesAtFirstRead;
    QMap<QString, SettingsValue> m_values;
    // Keys of rows that are there but were not read; a write under the key replaces them.
    QSet<QString> m_unreadable;
};

} // namespace zorvik
