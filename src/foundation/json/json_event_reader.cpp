/*
 * Turns UTF-8 bytes into JsonEventHandler calls by running nlohmann's SAX parser over them in
 * strict mode. TrackedInput is the iterator the parser reads through, and every step it takes
 * writes its position into the SaxAdapter. The adapter uses that position to tell "-0" from "0",
 * because the parser hands integers over only as values. It passes every number on as text, counts
 * nesting to refuse deep input, and keeps the first error. readJsonEvents refuses empty input and
 * NUL bytes itself, then takes its message from the adapter, then from the handler, then a generic
 * one.
 */
#include "foundation/json/json_event_reader.h"

#include "foundation/json/json_reader.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstring>
#include <iterator>
#include <string>

namespace zorvik {
namespace {

using Json = nlohmann::json;

// A byte iterator that publishes how far the parser has read: the SAX interface hands
// integers over as values only, so "-0" is told from "0" by looking at the input.
class TrackedInput {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    TrackedInput() = default;
    // The begin and end iterators share one published pointer, and only incrementing writes it. It
    // therefore always holds one past the last byte the parser has taken.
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
    // Only the position is compared, so the parser stops when its iterator reaches the end
    // iterator's byte.
    friend bool operator==(const TrackedInput &a, const TrackedInput &b) { return a.m_p == b.m_p; }

private:
    const char *m_p = nullptr;
    const char **m_published = nullptr;
};

class SaxAdapter {
public:
    SaxAdapter(JsonEventHandler &handler, const char *begin, const char *end)
        : m_handler(handler), m_begin(begin), m_end(end), m_read(begin) {}

    const char **readPosition() { return &m_read; }
    const QString &error() const { return m_error; }

    bool null() { return m_handler.null(); }
    bool boolean(bool b) { return m_handler.boolean(b); }

    bool number_integer(Json::number_integer_t v)
    {
        // A literal that parses to zero is either "0" or "-0", so the input bytes are checked only
        // in this case.
        if (v == 0 && literalWasNegativeZero())
            return m_handler.number("-0");
        return integer(v);
    }
    bool number_unsigned(Json::number_unsigned_t v) { return integer(v); }

    // Every byte other than digits, signs and exponent letters becomes '.', so a lexer text "1,5"
    // is handed on as "1.5". Texts longer than 64 bytes are rebuilt in a heap copy instead of the
    // stack buffer.
    bool number_float(Json::number_float_t, const std::string &text)
    {
        // The lexer writes the C locale's decimal point (a comma under cs_CZ); the literal had '.'.
        char buffer[64];
        if (text.size() <= sizeof buffer) {
            for (size_t i = 0; i < text.size(); ++i)
                buffer[i] = literalChar(text[i]);
            return m_handler.number(std::string_view(buffer, text.size()));
        }
        std::string copy = text;
        for (char &c : copy)
            c = literalChar(c);
        return m_handler.number(copy);
    }

    bool string(std::string &s) { return m_handler.string(s); }
    bool binary(Json::binary_t &) { return false; }
    bool key(std::string &s) { return m_handler.key(s); }

    // Depth is counted before the handler hears of the container. With jsonMaxDepth at 512, the
    // 513th nested opening is refused and the handler never sees it.
    bool start_object(std::size_t) { return open() && m_handler.startObject(); }
    bool start_array(std::size_t) { return open() && m_handler.startArray(); }
    bool end_object()
    {
        // Closing cannot fail here. The decrement pairs with the increment in open().
        --m_depth;
        return m_handler.endObject();
    }
    bool end_array()
    {
        --m_depth;
        return m_handler.endArray();
    }

    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &)
    {
        // A later error never overwrites the first one. Returning false makes the parser stop.
        if (m_error.isEmpty())
            m_error = QStringLiteral("Text není platný JSON (bajt %1).").arg(position);
        return false;
    }

private:
    static char literalChar(char c)
    {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E' ? c : '.';
    }

    bool open()
    {
        if (++m_depth > jsonMaxDepth) {
            m_error = QStringLiteral("JSON je vnořený hlouběji než %1 úrovní.").arg(jsonMaxDepth);
            return false;
        }
        return true;
    }

    template <typename Int>
    bool integer(Int v)
    {
        // JSON integers have no leading zeros and no '+': the value gives the literal back.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        return m_handler.number(std::string_view(buffer, size_t(result.ptr - buffer)));
    }

    // Called right after the lexer read "0" or "-0"; it has read one byte past the
    // literal unless the input ended.
    bool literalWasNegativeZero() const
    {
        // Trace for "[-0]": after '0' the lexer also reads ']', so m_read is at the end, the last
        // byte is not '0', and last = m_read - 2 lands on the '0'. For input "-0" alone, the last
        // byte is '0', so last = m_read - 1.
        const char *last = (m_read < m_end || m_end[-1] != '0') ? m_read - 2 : m_read - 1;
        // last > m_begin keeps last[-1] inside the input.
        return last > m_begin && *last == '0' && last[-1] == '-';
    }

    JsonEventHandler &m_handler;
    const char *m_begin;
    const char *m_end;
    const char *m_read;
    int m_depth = 0;
    QString m_error;
};

} // namespace

bool readJsonEvents(QByteArrayView utf8, JsonEventHandler &handler, QString *errorText)
{
    // The message is written only when the caller passed a place for it.
    auto fail = [errorText](const QString &message) {
        if (errorText)
            *errorText = message;
        return false;
    };
    const char *begin = utf8.data();
    const char *end = begin + utf8.size();
    if (utf8.isEmpty())
        return fail(QStringLiteral("Text je prázdný, neobsahuje žádný JSON."));
    // The lexer takes a NUL byte for the end of input and would accept what follows it.
    if (const void *nul = std::memchr(begin, 0, size_t(utf8.size())))
        return fail(QStringLiteral("Text není platný JSON (bajt %1).").arg(static_cast<const char *>(nul) - begin));

    SaxAdapter adapter(handler, begin, end);
    bool ok = false;
    try {
        // strict makes the parser refuse any bytes after the one JSON value.
        ok = Json::sax_parse(TrackedInput(begin, adapter.readPosition()), TrackedInput(end, adapter.readPosition()),
                             &adapter, Json::input_format_t::json, /*strict*/ true, /*ignore_comments*/ false);
    } catch (const std::exception &) {
        // An exception while parsing counts as a refusal, and its message is chosen like any other
        // failure.
        ok = false;
    }
    if (!ok) {
        // The adapter's syntax or depth error comes first. Without one, the handler's own reason
        // is used, such as a repeated key.
        QString message = adapter.error();
        if (message.isEmpty())
            message = handler.errorText();
        return fail(message.isEmpty() ? QStringLiteral("Text není platný JSON.") : message);
    }
    // On success a message left over from an earlier call is cleared.
    if (errorText)
        errorText->clear();
    return true;
}

} // namespace zorvik
