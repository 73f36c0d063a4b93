#include "foundation/json/json_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string>
#include <functional>
#include <string_view>

namespace zorvik {

namespace {

using Json = nlohmann::json;

// A plain byte iterator that also publishes how far the parser has read. The SAX
// interface hands integers over as values only, and "0" and "-0" both arrive as 0:
// the published position lets the handler look at the literal itself.
class TrackedInput {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    TrackedInput() = default;
    TrackedInput(const char *p, const char **published) : m_p(p), m_published(published) {}

    reference operator*() const { return *m_p; }
    TrackedInput &operator++()
    {
        ++m_p;
        *m_published = m_p;
        return *this;
    }
    TrackedInput operator++(int)
    {
        TrackedInput before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const TrackedInput &a, const TrackedInput &b) { return a.m_p == b.m_p; }

private:
    const char *m_p = nullptr;
    const char **m_published = nullptr;
};

} // namespace

// Builds the tree from SAX events on one flat stack of finished values: a container
// takes its members off the stack when it closes, in one exactly sized allocation.
class JsonTreeBuilder {
public:
    JsonTreeBuilder(const char *begin, const char *end)
        : m_begin(begin), m_end(end), m_read(begin),
          m_cache(std::clamp<size_t>(std::bit_ceil(size_t(end - begin) / 64), 16, maxCacheSlots))
    {
        m_values.reserve(64);
        m_keys.reserve(64);
    }

    const char **readPosition() { return &m_read; }
    QString error() const { return m_error; }

    std::optional<JsonValue> takeResult()
    {
        if (m_values.size() != 1 || !m_frames.empty())
            return std::nullopt;
        return std::move(m_values.front());
    }

    // ---- nlohmann SAX interface ----

    bool null()
    {
        m_values.emplace_back();
        return true;
    }

    bool boolean(bool b)
    {
        m_values.emplace_back(b);
        return true;
    }

    bool number_integer(Json::number_integer_t v)
    {
        if (v == 0 && literalWasNegativeZero()) {
            m_values.push_back(JsonValue::numberUnchecked("-0"));
            return true;
        }
        return pushInteger(v);
    }

    bool number_unsigned(Json::number_unsigned_t v) { return pushInteger(v); }

    bool number_float(Json::number_float_t, const std::string &text)
    {
        // The lexer writes the C locale's decimal point into its buffer (a comma under
        // LC_NUMERIC=cs_CZ); the literal had a '.'.
        char buffer[64];
        if (text.size() <= sizeof buffer) {
            for (size_t i = 0; i < text.size(); ++i) {
                const char c = text[i];
                buffer[i] = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E' ? c : '.';
            }
            m_values.push_back(JsonValue::numberUnchecked(std::string_view(buffer, text.size())));
        } else {
            std::string copy = text;
            for (char &c : copy) {
                if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E'))
                    c = '.';
            }
            m_values.push_back(JsonValue::numberUnchecked(copy));
        }
        return true;
    }

    bool string(std::string &s)
    {
        m_values.emplace_back(sharedText(s));
        return true;
    }

    bool binary(Json::binary_t &) { return false; }

    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return open(); }

    bool key(std::string &s)
    {
        m_keys.push_back(sharedText(s));
        return true;
    }

    bool end_object()
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        const size_t count = m_values.size() - frame.valueStart;
        Q_ASSERT(m_keys.size() - frame.keyStart == count);

        JsonObject object;
        if (count > 0) {
            object.d = new JsonObject::Data;
            std::vector<JsonMember> &members = object.d->members;
            members.reserve(count);
            for (size_t i = 0; i < count; ++i)
                members.push_back(JsonMember{std::move(m_keys[frame.keyStart + i]), std::move(m_values[frame.valueStart + i])});
            m_values.resize(frame.valueStart);
            m_keys.resize(frame.keyStart);
            if (const QString *repeated = repeatedKey(*object.d)) {
                m_error = QStringLiteral("Klíč „%1“ se v jednom objektu opakuje (bajt %2).")
                              .arg(*repeated)
                              .arg(m_read - m_begin);
                return false;
            }
        }
        m_values.emplace_back(std::move(object));
        return true;
    }

    bool end_array()
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        const size_t count = m_values.size() - frame.valueStart;
        std::vector<JsonValue> items;
        items.reserve(count);
        std::move(m_values.begin() + qsizetype(frame.valueStart), m_values.end(), std::back_inserter(items));
        m_values.resize(frame.valueStart);
        m_values.emplace_back(JsonArray(std::move(items)));
        return true;
    }

    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Text není platný JSON (bajt %1).").arg(position);
        return false;
    }

private:
    struct Frame {
        size_t valueStart;
        size_t keyStart;
    };

    bool open()
    {
        if (m_frames.size() >= size_t(jsonMaxDepth)) {
            m_error = QStringLiteral("JSON je vnořený hlouběji než %1 úrovní.").arg(jsonMaxDepth);
            return false;
        }
        m_frames.push_back(Frame{m_values.size(), m_keys.size()});
        return true;
    }

    template <typename Int>
    bool pushInteger(Int v)
    {
        // JSON integers have no leading zeros and no '+', so the value gives back the
        // literal exactly (except "-0", handled by the caller).
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        m_values.push_back(JsonValue::numberUnchecked(std::string_view(buffer, size_t(result.ptr - buffer))));
        return true;
    }

    // Called right after the lexer read "0" or "-0". It has read one byte past the
    // literal unless the input ended.
    bool literalWasNegativeZero() const
    {
        const char *last; // the literal's '0'
        if (m_read < m_end || m_end[-1] != '0')
            last = m_read - 2;
        else
            last = m_read - 1;
        return last > m_begin && *last == '0' && last[-1] == '-';
    }

    // Statements repeat their keys thousands of times and many values too (currency,
    // dates, counterparties): equal texts share one QString, which saves most of the
    // tree's memory and with it the time to get that memory from the system.
    // A direct-mapped cache: a slot keeps the last text that hashed to it.
    QString sharedText(const std::string &s)
    {
        if (s.size() > maxSharedBytes)
            return QString::fromUtf8(s.data(), qsizetype(s.size()));
        CacheSlot &slot = m_cache[std::hash<std::string_view>()(s) & (m_cache.size() - 1)];
        if (slot.filled && slot.utf8 == s)
            return slot.text;
        slot.utf8.assign(s);
        slot.text = QString::fromUtf8(s.data(), qsizetype(s.size()));
        slot.filled = true;
        return slot.text;
    }

    static bool sameKey(const QString &a, const QString &b)
    {
        return a.size() == b.size() && (a.constData() == b.constData() || QStringView(a) == QStringView(b));
    }

    static const QString *repeatedKey(JsonObject::Data &data)
    {
        const std::vector<JsonMember> &members = data.members;
        if (qsizetype(members.size()) > JsonObject::Data::indexThreshold) {
            data.rebuildIndex();
            for (size_t i = 1; i < data.index.size(); ++i) {
                const QString &key = members[data.index[i]].key;
                if (sameKey(members[data.index[i - 1]].key, key))
                    return &key;
            }
            return nullptr;
        }
        for (size_t i = 1; i < members.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (sameKey(members[j].key, members[i].key))
                    return &members[i].key;
            }
        }
        return nullptr;
    }

    const char *m_begin;
    const char *m_end;
    const char *m_read; // one past the last byte the lexer took from the input
    std::vector<JsonValue> m_values;
    std::vector<QString> m_keys;
    std::vector<Frame> m_frames;
    struct CacheSlot {
        std::string utf8;
        QString text;
        bool filled = false;
    };
    static constexpr size_t maxCacheSlots = 4096; // a power of two, as is every size used
    static constexpr size_t maxSharedBytes = 64;
    std::vector<CacheSlot> m_cache;
    QString m_error;
};

std::optional<JsonValue> parseJson(QByteArrayView utf8, QString *errorText)
{
    auto fail = [errorText](const QString &message) -> std::optional<JsonValue> {
        if (errorText)
            *errorText = message;
        return std::nullopt;
    };

    const char *begin = utf8.data();
    const char *end = begin + utf8.size();
    if (utf8.isEmpty())
        return fail(QStringLiteral("Text je prázdný, neobsahuje žádný JSON."));
    // The lexer takes a NUL byte for the end of input and would accept what follows it.
    if (const void *nul = std::memchr(begin, 0, size_t(utf8.size())))
        return fail(QStringLiteral("Text není platný JSON (bajt %1).").arg(static_cast<const char *>(nul) - begin));

    JsonTreeBuilder builder(begin, end);
    bool ok = false;
    try {
        ok = Json::sax_parse(TrackedInput(begin, builder.readPosition()), TrackedInput(end, builder.readPosition()), &builder,
                             Json::input_format_t::json, /*strict*/ true, /*ignore_comments*/ false);
    } catch (const std::exception &) {
        ok = false;
    }
    std::optional<JsonValue> result = ok ? builder.takeResult() : std::nullopt;
    if (!result) {
        const QString message = builder.error();
        return fail(message.isEmpty() ? QStringLiteral("Text není platný JSON.") : message);
    }
    if (errorText)
        errorText->clear();
    return result;
}

} // namespace zorvik
