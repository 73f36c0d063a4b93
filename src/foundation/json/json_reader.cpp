/*
 * Builds a JsonValue tree from the events of readJsonEvents. Scalars are pushed onto a flat value
 * stack and keys onto a parallel key stack. Each opening records both stack heights in a Frame.
 * Each closing moves everything above those heights into one new array or object and pushes that
 * back as a single value. Strings and keys pass through a small cache so that equal short texts
 * share one QString, and parseJson returns the single value left once the whole text is read.
 */
#include "foundation/json/json_reader.h"

#include "foundation/json/json_event_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <iterator>
#include <functional>
#include <string>
#include <string_view>

namespace zorvik {

// Builds the tree from SAX events on one flat stack of finished values: a container
// takes its members off the stack when it closes, in one exactly sized allocation.
class JsonTreeBuilder final : public JsonEventHandler {
public:
    explicit JsonTreeBuilder(size_t inputSize)
        : m_cache(std::clamp<size_t>(std::bit_ceil(inputSize / 64), 16, maxCacheSlots))
    {
        m_values.reserve(64);
        m_keys.reserve(64);
    }

    QString errorText() const override { return m_error; }

    std::optional<JsonValue> takeResult()
    {
        // Anything other than one finished value with no open container means the text did not
        // produce a whole tree, so nothing is returned.
        if (m_values.size() != 1 || !m_frames.empty())
            return std::nullopt;
        return std::move(m_values.front());
    }

    bool null() override
    {
        m_values.emplace_back();
        return true;
    }

    bool boolean(bool b) override
    {
        m_values.emplace_back(b);
        return true;
    }

    bool number(std::string_view literal) override
    {
        // The literal arrives either as the parser's accepted text or rebuilt by to_chars, so it
        // is stored without another syntax check.
        m_values.push_back(JsonValue::numberUnchecked(literal));
        return true;
    }

    bool string(std::string_view s) override
    {
        m_values.emplace_back(sharedText(s));
        return true;
    }

    bool startObject() override { return open(); }
    bool startArray() override { return open(); }

    bool key(std::string_view s) override
    {
        m_keys.push_back(sharedText(s));
        return true;
    }

    bool endObject() override
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        // The object's members are exactly the values pushed since it opened; each one came with
        // one key, so both counts match.
        const size_t count = m_values.size() - frame.valueStart;
        Q_ASSERT(m_keys.size() - frame.keyStart == count);

        JsonObject object;
        // An empty object keeps d null and allocates nothing.
        if (count > 0) {
            object.d = new JsonObject::Data;
            std::vector<JsonMember> &members = object.d->members;
            members.reserve(count);
            for (size_t i = 0; i < count; ++i)
                members.push_back(JsonMember{std::move(m_keys[frame.keyStart + i]), std::move(m_values[frame.valueStart + i])});
            m_values.resize(frame.valueStart);
            m_keys.resize(frame.keyStart);
            // A repeated key stops the reading. The message reaches the caller through
            // errorText(), since the adapter has no error of its own.
            if (const QString *repeated = repeatedKey(*object.d)) {
                m_error = QStringLiteral("Klíč „%1“ se v jednom objektu opakuje.").arg(*repeated);
                return false;
            }
        }
        m_values.emplace_back(std::move(object));
        return true;
    }

    bool endArray() override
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

private:
    struct Frame {
        size_t valueStart;
        size_t keyStart;
    };

    bool open()
    {
        m_frames.push_back(Frame{m_values.size(), m_keys.size()});
        return true;
    }

    // Statements repeat their keys thousands of times and many values too (currency,
    // dates, counterparties): equal texts share one QString, which saves most of the
    // tree's memory and with it the time to get that memory from the system.
    // A direct-mapped cache: a slot keeps the last text that hashed to it.
    QString sharedText(std::string_view s)
    {
        // Texts over 64 bytes are converted every time and never enter the cache.
        if (s.size() > maxSharedBytes)
            return QString::fromUtf8(s.data(), qsizetype(s.size()));
        // The mask is a valid modulo only because the cache size is a power of two. A different
        // text hashing to a filled slot replaces it.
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
        // Keys taken from the same cache slot share one buffer, so the pointer test answers
        // without comparing characters.
        return a.size() == b.size() && (a.constData() == b.constData() || QStringView(a) == QStringView(b));
    }

    static const QString *repeatedKey(JsonObject::Data &data)
    {
        const std::vector<JsonMember> &members = data.members;
        if (qsizetype(members.size()) > JsonObject::Data::indexThreshold) {
            // The sorted index stays on the object for later lookups. Sorting puts equal keys next
            // to each other, so one pass over neighbours finds any repeat.
            data.rebuildIndex();
            for (size_t i = 1; i < data.index.size(); ++i) {
                const QString &key = members[data.index[i]].key;
                if (sameKey(members[data.index[i - 1]].key, key))
                    return &key;
            }
            return nullptr;
        }
        // Small objects are checked pair by pair. The second occurrence of a key is the one
        // returned.
        for (size_t i = 1; i < members.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (sameKey(members[j].key, members[i].key))
                    return &members[i].key;
            }
        }
        return nullptr;
    }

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
    JsonTreeBuilder builder(size_t(utf8.size()));
    if (!readJsonEvents(utf8, builder, errorText))
        return std::nullopt;
    return builder.takeResult();
}

} // namespace zorvik
