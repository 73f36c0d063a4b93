#pragma once

#include <QByteArrayView>
#include <QString>

#include <string_view>

namespace zorvik {

// Receives one JSON text as a stream of events, for readers of large documents that
// keep only a few of their values. Returning false stops the reading.
class JsonEventHandler {
public:
    virtual ~JsonEventHandler() = default;
    virtual bool null() = 0;
    virtual bool boolean(bool value) = 0;
    // The number's literal exactly as written ("-0", "1.50", "1e3").
    virtual bool number(std::string_view literal) = 0;
    virtual bool string(std::string_view utf8) = 0;
    virtual bool key(std::string_view utf8) = 0;
    virtual bool startObject() = 0;
    virtual bool endObject() = 0;
    virtual bool startArray() = 0;
    virtual bool endArray() = 0;
    // Why the handler stopped, when it did.
    virtual QString errorText() const { return {}; }
};

// Reads one JSON text (RFC 8259, UTF-8) with the rules of parseJson(): invalid UTF-8,
// syntax errors, trailing bytes, truncated or empty input, NUL bytes, nesting deeper
// than jsonMaxDepth and numbers beyond double's range are refused. A key repeated
// within one object is left to the handler to judge. False when the text was refused
// or the handler stopped; the handler must then drop what it collected.
bool readJsonEvents(QByteArrayView utf8, JsonEventHandler &handler, QString *errorText = nullptr);

} // namespace zorvik
