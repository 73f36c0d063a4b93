#include "foundation/json/json_writer.h"

#include <algorithm>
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
            return c >= 0xE000 ? c - 0x800 : c + 0x2000;
        };
        return rank(x) < rank(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

class Writer {
public:
    explicit Writer(const JsonWriteOptions &options) : m_options(options) {}

    QByteArray take() { return std::move(m_out); }

    void write(const JsonValue &value, int depth)
    {
        switch (value.type()) {
        case JsonValue::Type::Null:
            m_out.append("null");
            break;
        case JsonValue::Type::Bool:
            m_out.append(value.toBool() ? "true" : "false");
            break;
        case JsonValue::Type::Number: {
            const std::string_view text = value.numberView();
            m_out.append(text.data(), qsizetype(text.size()));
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
    void newline(int depth)
    {
        m_out.append('\n');
        m_out.append(QByteArray(2 * depth, ' '));
    }

    void writeArray(const JsonArray &array, int depth)
    {
        if (array.isEmpty()) {
            m_out.append("[]");
            return;
        }
        m_out.append('[');
        bool first = true;
        for (const JsonValue &item : array) {
            if (!first)
                m_out.append(',');
            first = false;
            if (m_options.pretty)
                newline(depth + 1);
            write(item, depth + 1);
        }
        if (m_options.pretty)
            newline(depth);
        m_out.append(']');
    }

    void writeObject(const JsonObject &object, int depth)
    {
        if (object.isEmpty()) {
            m_out.append("{}");
            return;
        }
        std::vector<const JsonMember *> members;
        members.reserve(size_t(object.size()));
        for (const JsonMember &m : object)
            members.push_back(&m);
        if (m_options.sortedKeys) {
            std::sort(members.begin(), members.end(), [](const JsonMember *a, const JsonMember *b) {
                return compareByCodePoint(a->key, b->key) < 0;
            });
        }
        m_out.append('{');
        bool first = true;
        for (const JsonMember *m : members) {
            if (!first)
                m_out.append(',');
            first = false;
            if (m_options.pretty)
                newline(depth + 1);
            writeString(m->key);
            m_out.append(m_options.pretty ? " : " : ":");
            write(m->value, depth + 1);
        }
        if (m_options.pretty)
            newline(depth);
        m_out.append('}');
    }

    void writeString(QStringView s)
    {
        static const char hex[] = "0123456789abcdef";
        m_out.append('"');
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i].unicode();
            if (c < 0x80) {
                switch (c) {
                case '"': m_out.append("\\\""); break;
                case '\\': m_out.append("\\\\"); break;
                case '\b': m_out.append("\\b"); break;
                case '\f': m_out.append("\\f"); break;
                case '\n': m_out.append("\\n"); break;
                case '\r': m_out.append("\\r"); break;
                case '\t': m_out.append("\\t"); break;
                case '/':
                    m_out.append(m_options.escapeSlashes ? "\\/" : "/");
                    break;
                default:
                    if (c < 0x20) {
                        const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                        m_out.append(escaped, 6);
                    } else {
                        m_out.append(char(c));
                    }
                }
                continue;
            }
            char32_t cp = c;
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
                cp = QChar::surrogateToUcs4(c, s[i + 1].unicode());
                ++i;
            } else if (QChar::isSurrogate(c)) {
                cp = 0xFFFD; // a lone surrogate has no UTF-8 form
            }
            appendUtf8(cp);
        }
        m_out.append('"');
    }

    void appendUtf8(char32_t cp)
    {
        char bytes[4];
        int count;
        if (cp < 0x800) {
            bytes[0] = char(0xC0 | (cp >> 6));
            bytes[1] = char(0x80 | (cp & 0x3F));
            count = 2;
        } else if (cp < 0x10000) {
            bytes[0] = char(0xE0 | (cp >> 12));
            bytes[1] = char(0x80 | ((cp >> 6) & 0x3F));
            bytes[2] = char(0x80 | (cp & 0x3F));
            count = 3;
        } else {
            bytes[0] = char(0xF0 | (cp >> 18));
            bytes[1] = char(0x80 | ((cp >> 12) & 0x3F));
            bytes[2] = char(0x80 | ((cp >> 6) & 0x3F));
            bytes[3] = char(0x80 | (cp & 0x3F));
            count = 4;
        }
        m_out.append(bytes, count);
    }

    const JsonWriteOptions &m_options;
    QByteArray m_out;
};

} // namespace

QByteArray writeJson(const JsonValue &value, const JsonWriteOptions &options)
{
    Writer writer(options);
    writer.write(value, 0);
    return writer.take();
}

} // namespace zorvik
