/*
 * Implements the JSON value types. JsonArray and JsonObject hold their contents behind a pointer d
 * that stays null while empty and is allocated on the first write. JsonValue keeps one alternative
 * in a variant and stores numbers as their literal text, inline when short, converting to double
 * or qint64 only when asked, so the exact digits survive a read and write. Objects keep members in
 * insertion order; above indexThreshold members they also keep a sorted index of positions, which
 * indexOf searches by binary search and which insert and remove keep in step. Typed lookups by key
 * report missing, null and wrong type apart from a found value.
 */
#include "foundation/json/json_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zorvik {

// std::vector moves its elements on growth only when the move cannot throw; otherwise it copies,
// and copying whole subtrees in bulk would be costly.
static_assert(std::is_nothrow_move_constructible_v<JsonValue>, "the reader moves values in bulk");
static_assert(std::is_nothrow_move_constructible_v<JsonMember>);

// ---- JsonArray ----

JsonArray::JsonArray(std::initializer_list<JsonValue> values)
{
    // An empty list leaves d null, the same state as a default array.
    if (values.size() > 0) {
        d = new Data;
        d->items.assign(values.begin(), values.end());
    }
}

JsonArray::JsonArray(std::vector<JsonValue> &&values)
{
    if (!values.empty()) {
        d = new Data;
        d->items = std::move(values);
    }
}

JsonArray::Data &JsonArray::mutableData()
{
    if (!d)
        d = new Data;
    return *d; // detaches when shared
}

void JsonArray::reserve(qsizetype n)
{
    // A count of zero or less does nothing and allocates nothing.
    if (n > 0)
        mutableData().items.reserve(size_t(n));
}

void JsonArray::append(JsonValue value)
{
    mutableData().items.push_back(std::move(value));
}

bool operator==(const JsonArray &a, const JsonArray &b)
{
    // Sharing one data block, or both being null, means the arrays are equal without walking their
    // items.
    if (a.d == b.d)
        return true;
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// ---- JsonObject ----

void JsonObject::Data::rebuildIndex()
{
    // An empty index is how small objects are marked, and it sends indexOf to a linear scan.
    index.clear();
    if (qsizetype(members.size()) <= indexThreshold)
        return;
    index.resize(members.size());
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = quint32(i);
    // Keys are ordered by UTF-16 code units through QStringView::compare. This is the same order
    // that indexOf and insert search with lower_bound.
    std::sort(index.begin(), index.end(), [this](quint32 a, quint32 b) {
        return QStringView(members[a].key).compare(QStringView(members[b].key)) < 0;
    });
}

JsonObject::JsonObject(std::initializer_list<JsonMember> members)
{
    // A key repeated in the list keeps its first position and its last value: {a:1, b:2, a:3}
    // gives a:3, b:2.
    for (const JsonMember &m : members)
        insert(m.key, m.value);
}

JsonObject::Data &JsonObject::mutableData()
{
    if (!d)
        d = new Data;
    return *d; // detaches when shared
}

qsizetype JsonObject::indexOf(QStringView key) const
{
    if (!d)
        return -1;
    const std::vector<JsonMember> &members = d->members;
    if (!d->index.empty()) {
        const auto it = std::lower_bound(d->index.begin(), d->index.end(), key, [&members](quint32 i, QStringView k) {
            return QStringView(members[i].key).compare(k) < 0;
        });
        // lower_bound yields the first key not less than the one sought, so an exact match must
        // still be checked.
        if (it != d->index.end() && QStringView(members[*it].key) == key)
            return qsizetype(*it);
        return -1;
    }
    for (size_t i = 0; i < members.size(); ++i) {
        if (QStringView(members[i].key) == key)
            return qsizetype(i);
    }
    return -1;
}

void JsonObject::insert(const QString &key, JsonValue value)
{
    // The position is looked up before mutableData may detach. It stays valid because the copy
    // keeps the member order.
    const qsizetype existing = indexOf(key);
    Data &data = mutableData();
    if (existing >= 0) {
        // Replacing a value keeps the member's position and leaves the index as it is.
        data.members[size_t(existing)].value = std::move(value);
        return;
    }
    data.members.push_back(JsonMember{key, std::move(value)});
    if (data.index.empty()) {
        // An empty index means the object was at or below the threshold. rebuildIndex builds it
        // only once this append crosses the threshold, and otherwise leaves it empty.
        data.rebuildIndex();
        return;
    }
    const quint32 position = quint32(data.members.size() - 1);
    const auto it = std::lower_bound(data.index.begin(), data.index.end(), QStringView(key),
                                     [&data](quint32 i, QStringView k) {
                                         return QStringView(data.members[i].key).compare(k) < 0;
                                     });
    // Inserting the new position where lower_bound points keeps the index sorted without a full
    // sort.
    data.index.insert(it, position);
}

bool JsonObject::remove(QStringView key)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return false;
    Data &data = mutableData();
    // Erasing shifts every later member down by one, so the stored positions are stale and the
    // whole index is rebuilt.
    data.members.erase(data.members.begin() + i);
    data.rebuildIndex();
    return true;
}

bool operator==(const JsonObject &a, const JsonObject &b)
{
    if (a.d == b.d)
        return true;
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

namespace {

template <typename T, typename Extract>
JsonLookup<T> lookup(const JsonValue *v, JsonValue::Type wanted, Extract extract)
{
    // The checks run in order: missing, then null, then wrong type. A null value is reported as
    // Null whatever type was wanted.
    if (!v)
        return JsonLookupStatus::Missing;
    if (v->isNull())
        return JsonLookupStatus::Null;
    if (v->type() != wanted)
        return JsonLookupStatus::WrongType;
    return JsonLookup<T>(extract(*v));
}

// The whole literal as a T; nothing when it is empty, does not fit or has text left over.
template <typename T>
std::optional<T> wholeNumber(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    T value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

JsonLookup<QString> JsonObject::string(QStringView key) const
{
    return lookup<QString>(value(key), JsonValue::Type::String, [](const JsonValue &v) { return v.toString(); });
}

JsonLookup<QString> JsonObject::numberText(QStringView key) const
{
    return lookup<QString>(value(key), JsonValue::Type::Number, [](const JsonValue &v) { return v.numberText(); });
}

JsonLookup<bool> JsonObject::boolean(QStringView key) const
{
    return lookup<bool>(value(key), JsonValue::Type::Bool, [](const JsonValue &v) { return v.toBool(); });
}

JsonLookup<JsonObject> JsonObject::object(QStringView key) const
{
    return lookup<JsonObject>(value(key), JsonValue::Type::Object, [](const JsonValue &v) { return v.toObject(); });
}

JsonLookup<JsonArray> JsonObject::array(QStringView key) const
{
    return lookup<JsonArray>(value(key), JsonValue::Type::Array, [](const JsonValue &v) { return v.toArray(); });
}

// ---- JsonValue ----

bool JsonValue::isValidNumberText(std::string_view text)
{
    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    size_t i = 0;
    const size_t n = text.size();
    auto digit = [&](size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
    if (i < n && text[i] == '-')
        ++i;
    if (!digit(i))
        return false;
    // A leading zero stands alone: in "01" the '1' is neither a fraction, an exponent nor the end,
    // so the final check fails.
    if (text[i] == '0') {
        ++i;
    } else {
        while (digit(i))
            ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        // A fraction needs at least one digit, so "1." is refused.
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        // An exponent needs at least one digit, so "1e" and "1e+" are refused.
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

bool JsonValue::isValidNumberText(QStringView text)
{
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (QChar c : text) {
        // Non-ASCII characters are refused before narrowing, so none can be truncated into a byte
        // that the grammar accepts.
        if (c.unicode() >= 0x80)
            return false;
        ascii.push_back(char(c.unicode()));
    }
    return isValidNumberText(std::string_view(ascii));
}

JsonValue JsonValue::numberUnchecked(std::string_view literalText)
{
    JsonValue v;
    // Literals up to ShortNumber::capacity bytes live inline in the variant; longer ones are kept
    // in a QByteArray.
    if (literalText.size() <= size_t(ShortNumber::capacity)) {
        ShortNumber &n = v.m_data.emplace<ShortNumber>();
        n.size = quint8(literalText.size());
        std::copy(literalText.begin(), literalText.end(), n.text);
    } else {
        v.m_data.emplace<LongNumber>(LongNumber{QByteArray(literalText.data(), qsizetype(literalText.size()))});
    }
    return v;
}

JsonValue JsonValue::number(std::string_view literalText)
{
    const bool valid = isValidNumberText(literalText);
    // Debug builds stop on invalid text; otherwise the result is a null value.
    Q_ASSERT_X(valid, "JsonValue::number", "not a JSON number");
    return valid ? numberUnchecked(literalText) : JsonValue();
}

JsonValue JsonValue::number(QStringView literalText)
{
    // The converted bytes are checked by the string_view overload, which refuses any text outside
    // the number grammar.
    const QByteArray latin1 = literalText.toLatin1();
    return number(std::string_view(latin1.constData(), size_t(latin1.size())));
}

JsonValue JsonValue::fromInt(qint64 value)
{
    char buffer[24];
    // 24 bytes hold any qint64: 20 digits plus a sign.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return numberUnchecked(std::string_view(buffer, size_t(result.ptr - buffer)));
}

JsonValue JsonValue::fromDouble(double value)
{
    // JSON has no NaN or infinity, so these become a null value.
    if (!std::isfinite(value))
        return JsonValue();
    // Shortest round-trip form, e.g. "0.1", "1e-07", "-0", "1e+300": all valid JSON numbers.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return numberUnchecked(std::string_view(buffer, size_t(result.ptr - buffer)));
}

bool JsonValue::toBool(bool fallback) const
{
    const bool *b = std::get_if<bool>(&m_data);
    return b ? *b : fallback;
}

QString JsonValue::toString() const
{
    const QString *s = std::get_if<QString>(&m_data);
    return s ? *s : QString();
}

std::string_view JsonValue::numberView() const
{
    if (const ShortNumber *n = std::get_if<ShortNumber>(&m_data))
        return std::string_view(n->text, n->size);
    if (const LongNumber *n = std::get_if<LongNumber>(&m_data))
        return std::string_view(n->text.constData(), size_t(n->text.size()));
    return {};
}

QString JsonValue::numberText() const
{
    const std::string_view text = numberView();
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::optional<double> JsonValue::toDouble() const
{
    return wholeNumber<double>(numberView());
}

std::optional<qint64> JsonValue::toInt64() const
{
    return wholeNumber<qint64>(numberView());
}

const JsonArray &JsonValue::toArray() const
{
    // Returning a static empty value lets callers chain calls on any value without a type check,
    // and the reference stays valid.
    static const JsonArray empty;
    const JsonArray *a = std::get_if<JsonArray>(&m_data);
    return a ? *a : empty;
}

const JsonObject &JsonValue::toObject() const
{
    static const JsonObject empty;
    const JsonObject *o = std::get_if<JsonObject>(&m_data);
    return o ? *o : empty;
}

bool operator==(const JsonValue &a, const JsonValue &b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case JsonValue::Type::Null: return true;
    case JsonValue::Type::Bool: return a.toBool() == b.toBool();
    // Numbers are equal only when their literals match, so "1.0" differs from "1" and "-0" from
    // "0".
    case JsonValue::Type::Number: return a.numberView() == b.numberView();
    case JsonValue::Type::String: return std::get<QString>(a.m_data) == std::get<QString>(b.m_data);
    case JsonValue::Type::Array: return a.toArray() == b.toArray();
    case JsonValue::Type::Object: return a.toObject() == b.toObject();
    }
    // Reached only for a Type value outside the cases above.
    return false;
}

} // namespace zorvik
