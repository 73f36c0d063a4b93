#include "platform/sqlite_settings_store.h"

#include "platform/app_folders.h"
#include "platform/private_tree.h"

#include <QAtomicInteger>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {

namespace {

// Stored type names; a row of an unknown type (a newer program) is left alone.
constexpr auto textType = "text";
constexpr auto numberType = "number";
constexpr auto booleanType = "boolean";
constexpr auto bytesType = "bytes";
constexpr auto textListType = "textList";
constexpr auto dictionaryType = "dictionary";

// Lists and dictionaries are kept in a small tagged binary form of our own:
// QVariant's stream form would tie the file to Qt's type ids, JSON would lose
// bytes, NaN and the difference between a number and a text.
enum Tag : quint8 { TextTag = 1, NumberTag, BooleanTag, BytesTag, TextListTag, DictionaryTag };
constexpr auto streamVersion = QDataStream::Qt_6_0;

void encodeDictionary(QDataStream &out, const QVariantMap &map)
{
    out << quint32(map.size());
    for (auto it = map.begin(); it != map.end(); ++it) {
        out << it.key();
        const QVariant &v = it.value();
        switch (v.typeId()) {
        case QMetaType::QString:
            out << quint8(TextTag) << v.toString();
            break;
        case QMetaType::Double:
            out << quint8(NumberTag) << v.toDouble();
            break;
        case QMetaType::Bool:
            out << quint8(BooleanTag) << v.toBool();
            break;
        case QMetaType::QByteArray:
            out << quint8(BytesTag) << v.toByteArray();
            break;
        case QMetaType::QStringList:
            out << quint8(TextListTag) << v.toStringList();
            break;
        default: // only maps remain after storableSettingsValue()
            out << quint8(DictionaryTag);
            encodeDictionary(out, v.toMap());
            break;
        }
    }
}

// Qt's list reader reserves the stored count before reading a single item; a
// damaged count would ask for gigabytes. Each text takes at least its 4-byte length,
// so a count the remaining bytes cannot hold is refused first.
std::optional<QStringList> decodeTextList(QDataStream &in)
{
    quint32 count = 0;
    in >> count;
    const QIODevice *device = in.device();
    if (in.status() != QDataStream::Ok || !device || quint64(count) * 4 > quint64(device->bytesAvailable()))
        return std::nullopt;
    QStringList list;
    list.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        in >> text;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        list.append(text);
    }
    return list;
}

std::optional<QVariantMap> decodeDictionary(QDataStream &in, int depth = 0)
{
    if (depth > maxSettingsNesting)
        return std::nullopt;
    quint32 count = 0;
    in >> count;
    QVariantMap map;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString key;
        quint8 tag = 0;
        in >> key >> tag;
        switch (tag) {
        case TextTag: {
            QString s;
            in >> s;
            map.insert(key, s);
            break;
        }
        case NumberTag: {
            double d = 0;
            in >> d;
            map.insert(key, d);
            break;
        }
        case BooleanTag: {
            bool b = false;
            in >> b;
            map.insert(key, b);
            break;
        }
        case BytesTag: {
            QByteArray b;
            in >> b;
            map.insert(key, b);
            break;
        }
        case TextListTag: {
            auto list = decodeTextList(in);
            if (!list)
                return std::nullopt;
            map.insert(key, *list);
            break;
        }
        case DictionaryTag: {
            auto inner = decodeDictionary(in, depth + 1);
            if (!inner)
                return std::nullopt;
            map.insert(key, *inner);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return map;
}

QByteArray encoded(const std::function<void(QDataStream &)> &body)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    body(out);
    return bytes;
}

// The row form of a value: its type name and what goes into the value column.
struct Row {
    QString type;
    QVariant value;
};

Row rowOf(const SettingsValue &value)
{
    return std::visit(
        [](const auto &v) -> Row {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                return {textType, v};
            else if constexpr (std::is_same_v<T, double>)
                return {numberType, v}; // SQLite keeps NaN as NULL; read back as NaN
            else if constexpr (std::is_same_v<T, bool>)
                return {booleanType, int(v)};
            else if constexpr (std::is_same_v<T, QByteArray>)
                return {bytesType, v};
            else if constexpr (std::is_same_v<T, QStringList>)
                return {textListType, encoded([&](QDataStream &out) { out << v; })};
            else if constexpr (std::is_same_v<T, QVariantMap>)
                return {dictionaryType, encoded([&](QDataStream &out) { encodeDictionary(out, v); })};
            else
                return {};
        },
        value.data);
}

} // namespace

std::optional<SettingsValue> SqliteSettingsStore::decodeRow(const QString &type, const QVariant &column)
{
    if (type == QLatin1String(textType))
        return SettingsValue{column.toString()};
    if (type == QLatin1String(numberType))
        return SettingsValue{column.isNull() ? std::numeric_limits<double>::quiet_NaN() : column.toDouble()};
    if (type == QLatin1String(booleanType))
        return SettingsValue{column.toLongLong() != 0};
    if (type == QLatin1String(bytesType))
        return SettingsValue{column.toByteArray()};
    if (type == QLatin1String(textListType) || type == QLatin1String(dictionaryType)) {
        const QByteArray bytes = column.toByteArray();
        QDataStream in(bytes);
        in.setVersion(streamVersion);
        if (type == QLatin1String(textListType)) {
            auto list = decodeTextList(in);
            if (!list || !in.atEnd())
                return std::nullopt;
            return SettingsValue{*list};
        }
        auto map = decodeDictionary(in);
        if (!map || !in.atEnd())
            return std::nullopt;
        return SettingsValue{*map};
    }
    return std::nullopt;
}

QByteArray encodedSettingsValue(const SettingsValue &value)
{
    // A dictionary of one entry under the empty key, none for an absent value.
    QVariantMap map;
    std::visit(
        [&map](const auto &v) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                map.insert(QString(), QVariant::fromValue(v));
        },
        value.data);
    return encoded([&](QDataStream &out) { encodeDictionary(out, map); });
}

std::optional<SettingsValue> decodedSettingsValue(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    const std::optional<QVariantMap> map = decodeDictionary(in);
    if (!map || !in.atEnd() || map->size() > 1 || (map->size() == 1 && !map->contains(QString())))
        return std::nullopt;
    if (map->isEmpty())
        return SettingsValue{};
    const QVariant v = map->first();
    switch (v.typeId()) {
    case QMetaType::QString:
        return SettingsValue{v.toString()};
    case QMetaType::Double:
        return SettingsValue{v.toDouble()};
    case QMetaType::Bool:
        return SettingsValue{v.toBool()};
    case QMetaType::QByteArray:
        return SettingsValue{v.toByteArray()};
    case QMetaType::QStringList:
        return SettingsValue{v.toStringList()};
    default:
        return SettingsValue{v.toMap()};
    }
}

namespace {

// Creates the file private before SQLite sees it; SQLite gives its journal the
// same mode.
bool preparePrivateFile(const QString &path)
{
    if (!ensurePrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

int permissionBits(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The bytes a value column takes: UTF-8 for a text, the bytes themselves otherwise.
qsizetype storedSize(const QVariant &column)
{
    if (column.typeId() == QMetaType::QString)
        return column.toString().toUtf8().size();
    if (column.typeId() == QMetaType::QByteArray)
        return column.toByteArray().size();
    return 0;
}

// Qt SQL binds a null string as NULL; an empty key is still a key.
QString nonNull(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The application's own file, also when named through another path to the same folder.
bool isDefaultPlace(const QString &path)
{
    const QFileInfo given(path);
    const QFileInfo own(SqliteSettingsStore::defaultFilePath());
    if (given.fileName() != own.fileName())
        return false;
    if (QDir::cleanPath(given.absoluteFilePath()) == QDir::cleanPath(own.absoluteFilePath()))
        return true;
    const QString folder = QFileInfo(given.absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == QFileInfo(own.absolutePath()).canonicalFilePath();
}

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("zorvik-settings-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

bool settingsReadable(const SettingsStore &store)
{
    const auto *file = dynamic_cast<const SqliteSettingsStore *>(&store);
    return !file || file->isOpen();
}

bool settingsReadable(const SettingsStore &store, const QString &key)
{
    return settingsReadable(store) && !store.holdsUnreadable(key);
}

QString SqliteSettingsStore::defaultFilePath()
{
    return AppFolders::configRoot() + QStringLiteral("/settings.sqlite");
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::openAtStart()
{
    tightenPrivateTree(AppFolders::configRoot());
    return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(defaultFilePath(), AtStart()));
}

SqliteSettingsStore::SqliteSettingsStore(const QString &filePath)
    : m_filePath(filePath), m_connectionName(nextConnectionName())
{
    m_open = !isDefaultPlace(filePath) && open();
}

SqliteSettingsStore::SqliteSettingsStore(const QString &filePath, AtStart)
    : m_filePath(filePath), m_connectionName(nextConnectionName())
{
    m_open = open();
}

SqliteSettingsStore::~SqliteSettingsStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool SqliteSettingsStore::open()
{
    if (m_filePath.isEmpty() || !preparePrivateFile(m_filePath))
        return false;
    m_modesAtFirstRead = {permissionBits(QFileInfo(m_filePath).absolutePath()), permissionBits(m_filePath)};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_filePath);
    if (!db.open())
        return false;
    if (readAll(db))
        return true;
    // Half a file is worse than none: nothing read stays, and nothing is written.
    m_values.clear();
    db.close();
    return false;
}

bool SqliteSettingsStore::readAll(QSqlDatabase &db)
{
    // The check comes before anything may write: a damaged file stays as it was found.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok")
        || q.next() || q.lastError().isValid())
        return false;
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS settings ("
                               "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)")))
        return false;
    // A value above the limit is never fetched: length() of a blob reads no content,
    // and a text has at least as many bytes as characters.
    if (!q.prepare(QStringLiteral("SELECT key, type, CASE WHEN length(value) > ? THEN NULL ELSE value END, "
                                  "coalesce(length(value) <= ?, 1) FROM settings")))
        return false;
    q.addBindValue(qint64(maxSettingsValueBytes));
    q.addBindValue(qint64(maxSettingsValueBytes));
    if (!q.exec())
        return false;
    while (q.next()) {
        // A row we cannot decode is kept, not deleted (a later version may know it), and
        // its key is not taken for one never set.
        const QString key = q.value(0).toString();
        const auto v = q.value(3).toBool() && storedSize(q.value(2)) <= maxSettingsValueBytes
                           ? decodeRow(q.value(1).toString(), q.value(2))
                           : std::nullopt;
        if (v)
            m_values.insert(key, *v);
        else
            m_unreadable.insert(key);
    }
    // next() ends on an error as on the last row.
    return !q.lastError().isValid();
}

bool SqliteSettingsStore::write(const std::function<bool(QSqlQuery &)> &statement)
{
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        return false;
    bool ok = false;
    {
        QSqlQuery q(db);
        ok = statement(q);
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

bool SqliteSettingsStore::setValue(const QString &key, const SettingsValue &value)
{
    if (value.isAbsent())
        return remove(key);
    const std::optional<SettingsValue> stored = storableSettingsValue(value);
    if (!stored)
        return false;
    const Row row = rowOf(*stored);
    if (storedSize(row.value) > maxSettingsValueBytes)
        return false;
    const bool ok = write([&](QSqlQuery &q) {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)"));
        q.addBindValue(nonNull(key));
        q.addBindValue(row.type);
        q.addBindValue(row.value);
        return q.exec();
    });
    if (ok) {
        m_values.insert(key, *stored);
        m_unreadable.remove(key);
    }
    return ok;
}

bool SqliteSettingsStore::remove(const QString &key)
{
    const bool ok = write([&](QSqlQuery &q) {
        q.prepare(QStringLiteral("DELETE FROM settings WHERE key = ?"));
        q.addBindValue(nonNull(key));
        return q.exec();
    });
    if (ok) {
        m_values.remove(key);
        m_unreadable.remove(key);
    }
    return ok;
}

bool SqliteSettingsStore::removeWithPrefix(const QString &prefix)
{
    // substr() rather than LIKE: no wildcard or case rules to escape.
    const bool ok = write([&](QSqlQuery &q) {
        if (prefix.isEmpty())
            return q.exec(QStringLiteral("DELETE FROM settings"));
        q.prepare(QStringLiteral("DELETE FROM settings WHERE substr(key, 1, length(?)) = ?"));
        q.addBindValue(prefix);
        q.addBindValue(prefix);
        return q.exec();
    });
    if (ok) {
        for (auto it = m_values.begin(); it != m_values.end();)
            it = it.key().startsWith(prefix) ? m_values.erase(it) : std::next(it);
        m_unreadable.removeIf([&](const QString &key) { return key.startsWith(prefix); });
    }
    return ok;
}

bool SqliteSettingsStore::setValues(const QMap<QString, SettingsValue> &values)
{
    // Every value is checked before the transaction starts, so a refused one
    // leaves nothing to roll back.
    QMap<QString, SettingsValue> stored;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it->isAbsent()) {
            stored.insert(it.key(), *it);
            continue;
        }
        const std::optional<SettingsValue> value = storableSettingsValue(*it);
        if (!value || storedSize(rowOf(*value).value) > maxSettingsValueBytes)
            return false;
        stored.insert(it.key(), *value);
    }
    const bool ok = write([&](QSqlQuery &q) {
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            if (it->isAbsent()) {
                q.prepare(QStringLiteral("DELETE FROM settings WHERE key = ?"));
                q.addBindValue(nonNull(it.key()));
            } else {
                const Row row = rowOf(*it);
                q.prepare(QStringLiteral("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)"));
                q.addBindValue(nonNull(it.key()));
                q.addBindValue(row.type);
                q.addBindValue(row.value);
            }
            if (!q.exec())
                return false;
        }
        return true;
    });
    if (!ok)
        return false;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (it->isAbsent())
            m_values.remove(it.key());
        else
            m_values.insert(it.key(), *it);
        m_unreadable.remove(it.key());
    }
    return true;
}

} // namespace zorvik
