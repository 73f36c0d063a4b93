/*
 * Turns a JsonValue tree into UTF-8 JSON bytes in one recursive pass. writeJson makes a Writer,
 * calls write on the root at depth 0 and then take(). write picks the output by type, and
 * writeArray and writeObject call back into it with depth + 1; depth only sets indentation in
 * pretty mode. Every token goes through room(), which grows the QByteArray ahead of m_size, so
 * m_size, not the array's size, marks the end of valid output until take() trims it.
 * compareByCodePoint gives the key order used when sortedKeys is set.
 */
#include "foundation/json/json_writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace zorvik {

int compareByCodePoint(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Surrogates (U+D800..DFFF) stand for code points above U+FFFF: move them past
        // U+E000..FFFF so the comparison follows code points.
        auto rank = [](char16_t c) -> int {
            if (c < 0xD800)
                return c;
            // Below U+D800 a unit keeps its value, U+E000..FFFF moves down to 0xD800..0xF7FF and
            // surrogates move up to 0xF800..0xFFFF. For example, 0xD83D (start of an emoji) ranks
            // 0xF83D and U+FFFD ranks 0xF7FD, so the emoji sorts after U+FFFD although its raw
            // unit is smaller.
            return c >= 0xE000 ? c - 0x800 : c + 0x2000;
        };
        return rank(x) < rank(y) ? -1 : 1;
    }
    // All shared units are equal here, so a prefix sorts before the longer text and equal lengths
    // mean equal texts.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

class Writer {
public:
    explicit Writer(const JsonWriteOptions &options) : m_options(options) {}

    QByteArray take()
    {
        // Cuts off the uninitialised bytes that room() added past m_size; m_out is moved out, so
        // take() ends the Writer's use.
        m_out.resize(m_size);
        return std::move(m_out);
    }

    void write(const JsonValue &value, int depth)
    {
        switch (value.type()) {
        case JsonValue::Type::Null:
            put("null");
            break;
        case JsonValue::Type::Bool:
            put(value.toBool() ? std::string_view("true") : std::string_view("false"));
            break;
        case JsonValue::Type::Number: {
            put(value.numberView());
            break;
        }
        case JsonValue::Type::String:
            writeString(value.toString());
            break;
        case JsonValue::Type::Array:
            writeArray(value.toArray(), depth);
            break;
        case JsonValue::Type::Object:
            writeObject(value.toObject(), depth);
            break;
        }
    }

private:
    // The buffer grows ahead of m_size; bytes are written in place, without a call
    // into QByteArray per token.
    char *room(qsizetype n)
    {
        if (m_size + n > m_out.size())
            m_out.resize(std::max(2 * m_out.size(), m_size + n + 4096)); // new bytes uninitialised
        return m_out.data() + m_size;
    }
    void put(char c)
    {
        *room(1) = c;
        ++m_size;
    }
    void put(std::string_view text)
    {
        std::memcpy(room(qsizetype(text.size())), text.data(), text.size());
        m_size += qsizetype(text.size());
    }

    void newline(int depth)
    {
        // One line break plus two spaces per level: depth 2 writes five bytes, "\n" and four
        // spaces.
        char *p = room(1 + 2 * depth);
        *p = '\n';
        std::memset(p + 1, ' ', size_t(2 * depth));
        m_size += 1 + 2 * depth;
    }

    void writeArray(const JsonArray &array, int depth)
    {
        if (array.isEmpty()) {
            put("[]");
            return;
        }
        put('[');
        bool first = true;
        for (const JsonValue &item : array) {
            // The comma comes before each item but the first, and in pretty mode the line break
            // follows it, so no trailing comma is written.
            if (!first)
                put(',');
            first = false;
            if (m_options.pretty)
                newline(depth + 1);
            write(item, depth + 1);
        }
        if (m_options.pretty)
            newline(depth);
        put(']');
    }

    void writeObject(const JsonObject &object, int depth)
    {
        if (object.isEmpty()) {
            put("{}");
            return;
        }
        // Sorting pointers leaves the object itself untouched; without sortedKeys the members keep
        // their stored order.
        std::vector<const JsonMember *> members;
        members.reserve(size_t(object.size()));
        for (const JsonMember &m : object)
            members.push_back(&m);
        if (m_options.sortedKeys) {
            std::sort(members.begin(), members.end(), [](const JsonMember *a, const JsonMember *b) {
                return compareByCodePoint(a->key, b->key) < 0;
            });
        }
        put('{');
        bool first = true;
        for (const JsonMember *m : members) {
            if (!first)
                put(',');
            first = false;
            if (m_options.pretty)
                newline(depth + 1);
            writeString(m->key);
            put(m_options.pretty ? std::string_view(" : ") : std::string_view(":"));
            write(m->value, depth + 1);
        }
        if (m_options.pretty)
            newline(depth);
        put('}');
    }

    // Writes straight into the buffer: at most 6 bytes per UTF-16 unit ("\u001f").
    void writeString(QStringView s)
    {
        static const char hex[] = "0123456789abcdef";
        const qsizetype n = s.size();
        // Reserves the worst case: two quotes and six bytes per UTF-16 unit. Non-ASCII units take
        // at most three bytes each and a surrogate pair four bytes for two units, so the bound
        // holds; m_size then moves by the bytes actually written.
        char *const begin = room(2 + 6 * n);
        char *p = begin;
        *p++ = '"';
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i].unicode();
            if (c < 0x80) {
                if (c >= 0x20 && c != '"' && c != '\\' && (c != '/' || !m_options.escapeSlashes)) {
                    *p++ = char(c);
                    continue;
                }
                *p++ = '\\';
                switch (c) {
                case '"': *p++ = '"'; break;
                case '\\': *p++ = '\\'; break;
                case '\b': *p++ = 'b'; break;
                case '\f': *p++ = 'f'; break;
                case '\n': *p++ = 'n'; break;
                case '\r': *p++ = 'r'; break;
                case '\t': *p++ = 't'; break;
                case '/': *p++ = '/'; break;
                default:
                    *p++ = 'u';
                    *p++ = '0';
                    *p++ = '0';
                    *p++ = hex[c >> 4];
                    *p++ = hex[c & 0xF];
                }
                continue;
            }
            char32_t cp = c;
            // A valid pair is merged and both units consumed: D83D DE00 gives U+1F600, written
            // below as F0 9F 98 80.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
                cp = QChar::surrogateToUcs4(c, s[i + 1].unicode());
                ++i;
            } else if (QChar::isSurrogate(c)) {
                cp = 0xFFFD; // a lone surrogate has no UTF-8 form
            }
            // Every unit here is at least 0x80, so two bytes is the shortest form: U+00E9 gives C3
            // A9.
            if (cp < 0x800) {
                *p++ = char(0xC0 | (cp >> 6));
                *p++ = char(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                *p++ = char(0xE0 | (cp >> 12));
                *p++ = char(0x80 | ((cp >> 6) & 0x3F));
                *p++ = char(0x80 | (cp & 0x3F));
            } else {
                *p++ = char(0xF0 | (cp >> 18));
                *p++ = char(0x80 | ((cp >> 12) & 0x3F));
                *p++ = char(0x80 | ((cp >> 6) & 0x3F));
                *p++ = char(0x80 | (cp & 0x3F));
            }
        }
        *p++ = '"';
        m_size += p - begin;
    }

    const JsonWriteOptions &m_options;
    QByteArray m_out;
    qsizetype m_size = 0;
};

} // namespace

// The Writer keeps a reference to options, which lasts as long as this call.
QByteArray writeJson(const JsonValue &value, const JsonWriteOptions &options)
{
    Writer writer(options);
    writer.write(value, 0);
    return writer.take();
}

} // namespace zorvik
