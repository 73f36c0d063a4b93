#pragma once

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace zorvik {

class JsonValue;
struct JsonMember;
template <typename T> class JsonLookup;

// An ordered list of values, implicitly shared: copies are cheap, the first write detaches.
class JsonArray {
public:
    JsonArray() = default;
    JsonArray(std::initializer_list<JsonValue> values);
    explicit JsonArray(std::vector<JsonValue> &&values);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    const JsonValue &at(qsizetype i) const;
    const JsonValue &operator[](qsizetype i) const { return at(i); }

    void reserve(qsizetype n);
    void append(JsonValue value);

    using const_iterator = const JsonValue *;
    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const JsonArray &a, const JsonArray &b);

private:
    struct Data;
    Data &mutableData();
    QSharedDataPointer<Data> d; // null while empty and never written
};

// Members in the order they were read or inserted. Large objects keep a sorted
// index of their keys so lookups stay logarithmic.
//
// Keys are unique: the reader refuses a text with the same key twice in one object
// (two readers could disagree on which one counts), and insert() replaces.
class JsonObject {
public:
    JsonObject() = default;
    JsonObject(std::initializer_list<JsonMember> members); // later duplicates replace earlier ones

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }

    bool contains(QStringView key) const { return indexOf(key) >= 0; }
    // nullptr when the key is missing.
    const JsonValue *value(QStringView key) const;

    // Typed lookups telling apart a missing key, an explicit null and another type.
    JsonLookup<QString> string(QStringView key) const;
    JsonLookup<QString> numberText(QStringView key) const;
    JsonLookup<bool> boolean(QStringView key) const;
    JsonLookup<JsonObject> object(QStringView key) const;
    JsonLookup<JsonArray> array(QStringView key) const;

    // Appends a new key; an existing key keeps its position and gets the new value.
    void insert(const QString &key, JsonValue value);
    bool remove(QStringView key);

    using const_iterator = const JsonMember *;
    const_iterator begin() const;
    const_iterator end() const;
    const JsonMember &memberAt(qsizetype i) const;

    // Same members in the same order.
    friend bool operator==(const JsonObject &a, const JsonObject &b);

private:
    friend class JsonTreeBuilder;
    struct Data;
    Data &mutableData();
    qsizetype indexOf(QStringView key) const;
    QSharedDataPointer<Data> d; // null while empty and never written
};

// One JSON value. Numbers keep their literal text exactly as written ("0.10", "1e3",
// "-0"), so they reach the decimal type digit for digit; nothing on the reading path
// goes through double.
class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : m_data(b) {}
    JsonValue(const QString &s) : m_data(s) {}
    JsonValue(QString &&s) : m_data(std::move(s)) {}
    JsonValue(JsonArray a) : m_data(std::move(a)) {}
    JsonValue(JsonObject o) : m_data(std::move(o)) {}
    // Integers and doubles must say how they become text: fromInt(), fromDouble(), number().
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    JsonValue(T) = delete;
    JsonValue(const char *) = delete;

    // Text must be a JSON number ("-0.10", "1E+2"); anything else asserts and gives null.
    static JsonValue number(QStringView literalText);
    static JsonValue number(std::string_view literalText);
    static JsonValue fromInt(qint64 value);
    // The shortest text that reads back to the same bits. JSON has no NaN or
    // infinity: those give null.
    static JsonValue fromDouble(double value);

    static bool isValidNumberText(std::string_view text);
    static bool isValidNumberText(QStringView text);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    bool toBool(bool fallback = false) const;
    // Empty when not a string / number.
    QString toString() const;
    QString numberText() const;
    std::string_view numberView() const;
    // Exact parse of the literal; nullopt when not a number or beyond double's range.
    std::optional<double> toDouble() const;
    // Only for integer literals (no fraction, no exponent) that fit; "-0" gives 0.
    std::optional<qint64> toInt64() const;
    // An empty array / object when of another type.
    const JsonArray &toArray() const;
    const JsonObject &toObject() const;

    // Numbers compare by their text: "1.0" and "1" differ.
    friend bool operator==(const JsonValue &a, const JsonValue &b);

private:
    friend class JsonTreeBuilder;
    // Numbers are short: most live inline, without a heap block of their own.
    struct ShortNumber {
        static constexpr int capacity = 22;
        quint8 size = 0;
        char text[capacity];
    };
    struct LongNumber {
        QByteArray text;
    };
    static JsonValue numberUnchecked(std::string_view literalText);

    std::variant<std::monostate, bool, ShortNumber, LongNumber, QString, JsonArray, JsonObject> m_data;
};

struct JsonMember {
    QString key;
    JsonValue value;
    friend bool operator==(const JsonMember &, const JsonMember &) = default;
};

enum class JsonLookupStatus { Ok, Missing, Null, WrongType };

// The result of a typed lookup: the value, or why there is none.
template <typename T>
class JsonLookup {
public:
    using Status = JsonLookupStatus;

    JsonLookup(Status status) : m_status(status) {}
    JsonLookup(T value) : m_status(Status::Ok), m_value(std::move(value)) {}

    Status status() const { return m_status; }
    bool isOk() const { return m_status == Status::Ok; }
    bool isMissing() const { return m_status == Status::Missing; }
    bool isNull() const { return m_status == Status::Null; }
    bool isWrongType() const { return m_status == Status::WrongType; }
    // Missing or null: the two ways of "no value" many fields accept.
    bool isAbsent() const { return isMissing() || isNull(); }
    explicit operator bool() const { return isOk(); }

    // A default-constructed T unless Ok.
    const T &value() const { return m_value; }
    const T &operator*() const { return m_value; }
    const T *operator->() const { return &m_value; }
    T valueOr(T fallback) const { return isOk() ? m_value : std::move(fallback); }

private:
    Status m_status;
    T m_value{};
};

// ---- inline definitions that need complete types ----

struct JsonArray::Data : QSharedData {
    std::vector<JsonValue> items;
};

struct JsonObject::Data : QSharedData {
    std::vector<JsonMember> members;
    // Member positions sorted by key; kept only for objects above indexThreshold members.
    std::vector<quint32> index;
    static constexpr qsizetype indexThreshold = 16;
    void rebuildIndex();
};

inline qsizetype JsonArray::size() const { return d ? qsizetype(d->items.size()) : 0; }
inline const JsonValue &JsonArray::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    return d->items[size_t(i)];
}

inline JsonArray::const_iterator JsonArray::begin() const { return d ? d->items.data() : nullptr; }
inline JsonArray::const_iterator JsonArray::end() const { return d ? d->items.data() + d->items.size() : nullptr; }

inline qsizetype JsonObject::size() const { return d ? qsizetype(d->members.size()) : 0; }
inline const JsonMember &JsonObject::memberAt(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    return d->members[size_t(i)];
}
inline JsonObject::const_iterator JsonObject::begin() const { return d ? d->members.data() : nullptr; }
inline JsonObject::const_iterator JsonObject::end() const { return d ? d->members.data() + d->members.size() : nullptr; }
inline const JsonValue *JsonObject::value(QStringView key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : &d->members[size_t(i)].value;
}

inline JsonValue::Type JsonValue::type() const
{
    switch (m_data.index()) {
    case 0: return Type::Null;
    case 1: return Type::Bool;
    case 2:
    case 3: return Type::Number;
    case 4: return Type::String;
    case 5: return Type::Array;
    default: return Type::Object;
    }
}

} // namespace zorvik
