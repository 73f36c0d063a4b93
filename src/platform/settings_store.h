#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <variant>

namespace zorvik {

// One typed value of the user defaults. A key read as another type answers
// "wrong type", never a converted value.
struct SettingsValue {
    enum class Type { Absent, Text, Number, Boolean, Bytes, TextList, Dictionary };
    using Dictionary = QVariantMap;

    std::variant<std::monostate, QString, double, bool, QByteArray, QStringList, Dictionary> data;

    Type type() const { return static_cast<Type>(data.index()); }
    bool isAbsent() const { return data.index() == 0; }
    friend bool operator==(const SettingsValue &, const SettingsValue &) = default;
};

// Dictionaries nest at most this deep; deeper ones are refused when written and
// when read.
inline constexpr int maxSettingsNesting = 64;

// The value as every store keeps it: whole numbers inside dictionaries become
// numbers (double), so they read back as numbers. None when a dictionary holds a
// value of no settings type or nests too deep; stores refuse such a write.
std::optional<SettingsValue> storableSettingsValue(const SettingsValue &value);

// Unreadable: a value is kept under the key but this store cannot read it (a type of a
// newer program, too large, damaged); it is not absent.
enum class SettingsReadStatus { Ok, Absent, WrongType, Unreadable };

template <typename T>
struct SettingsRead {
    SettingsReadStatus status = SettingsReadStatus::Absent;
    T value{};
    bool ok() const { return status == SettingsReadStatus::Ok; }
};

// The user defaults. Writes return false when they could not be stored.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual SettingsValue value(const QString &key) const = 0;
    [[nodiscard]] virtual bool setValue(const QString &key, const SettingsValue &value) = 0;
    [[nodiscard]] virtual bool remove(const QString &key) = 0;
    [[nodiscard]] virtual bool removeWithPrefix(const QString &prefix) = 0;
    // All of them or none: when any value cannot be stored, no key changes. An
    // absent value removes its key.
    [[nodiscard]] virtual bool setValues(const QMap<QString, SettingsValue> &values) = 0;
    virtual QStringList keys() const = 0;
    // True when a value is kept under `key` that cannot be read: `value()` answers absent
    // for it, yet a reader must not take it for nothing set.
    virtual bool holdsUnreadable(const QString &key) const
    {
        Q_UNUSED(key);
        return false;
    }

    SettingsRead<QString> text(const QString &key) const { return read<QString>(key); }
    SettingsRead<double> number(const QString &key) const { return read<double>(key); }
    SettingsRead<bool> boolean(const QString &key) const { return read<bool>(key); }
    SettingsRead<QByteArray> bytes(const QString &key) const { return read<QByteArray>(key); }
    SettingsRead<QStringList> textList(const QString &key) const { return read<QStringList>(key); }
    SettingsRead<QVariantMap> dictionary(const QString &key) const { return read<QVariantMap>(key); }

    [[nodiscard]] bool setText(const QString &key, const QString &v) { return setValue(key, SettingsValue{v}); }
    [[nodiscard]] bool setNumber(const QString &key, double v) { return setValue(key, SettingsValue{v}); }
    [[nodiscard]] bool setBoolean(const QString &key, bool v) { return setValue(key, SettingsValue{v}); }
    [[nodiscard]] bool setBytes(const QString &key, const QByteArray &v) { return setValue(key, SettingsValue{v}); }
    [[nodiscard]] bool setTextList(const QString &key, const QStringList &v) { return setValue(key, SettingsValue{v}); }
    [[nodiscard]] bool setDictionary(const QString &key, const QVariantMap &v) { return setValue(key, SettingsValue{v}); }

private:
    template <typename T>
    SettingsRead<T> read(const QString &key) const
    {
        const SettingsValue v = value(key);
        if (v.isAbsent())
            return {holdsUnreadable(key) ? SettingsReadStatus::Unreadable : SettingsReadStatus::Absent, T{}};
        if (const T *p = std::get_if<T>(&v.data))
            return {SettingsReadStatus::Ok, *p};
        return {SettingsReadStatus::WrongType, T{}};
    }
};

} // namespace zorvik
