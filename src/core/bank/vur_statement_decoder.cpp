/*
 * Decodes one statement body by driving StatementReader through the JSON event reader. The reader
 * keeps a stack of frames for the containers it maps: envelope, accountStatement, info,
 * transactionList, the transaction array, each movement and each column. After every key it
 * records a target that tells the next value event what to do, and it passes over unread subtrees
 * with a depth counter. Info fields and movement columns are held as raw Scalars and mapped into
 * the account or a VurTransaction when their object closes. Any handler returning false stops
 * reading, and decode turns that, or an unfinished document, into invalidResponse.
 */
#include "core/bank/vur_statement_decoder.h"

#include "core/bank/account_text.h"
#include "core/bank/bank_money.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_dates.h"
#include "foundation/json/json_event_reader.h"
#include "foundation/text_rules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

// The statement is read as a stream of JSON events: only the values the decoder maps
// are kept, so a large download never becomes a full tree in memory.

namespace zorvik {
namespace {

// Plain decimal notation of a JSON number literal of any length, as Decimal writes it:
// no exponent, no leading zeros, no trailing zeros after the point. None for an
// exponent so large that the text would be absurd.
std::optional<QString> plainNumberText(std::string_view literal)
{
    // Caps both the exponent digits read and the final exponent. Because each fraction digit
    // lowers the exponent by one, a fraction longer than this is refused too.
    constexpr long longestShift = 4096;
    std::size_t i = 0;
    const bool negative = i < literal.size() && literal[i] == '-';
    if (negative)
        ++i;
    std::string digits;
    long exponent = 0;
    // Integer and fraction digits go into one string: "12.345" becomes digits "12345" with
    // exponent -3.
    for (; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i)
        digits.push_back(literal[i]);
    if (i < literal.size() && literal[i] == '.') {
        for (++i; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i) {
            digits.push_back(literal[i]);
            --exponent;
        }
    }
    if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
        ++i;
        const bool down = i < literal.size() && literal[i] == '-';
        if (i < literal.size() && (literal[i] == '-' || literal[i] == '+'))
            ++i;
        long shift = 0;
        for (; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i) {
            // Checked after every digit, so a long run of exponent digits is refused before shift
            // can overflow; "1e4097" stops here.
            shift = shift * 10 + (literal[i] - '0');
            if (shift > longestShift)
                return std::nullopt;
        }
        exponent += down ? -shift : shift;
    }
    // Leftover characters, no mantissa digits or a combined exponent outside ±4096 refuse the
    // literal. "0.5e-4096" passes the shift check but reaches -4097 here.
    if (i != literal.size() || digits.empty() || exponent > longestShift || exponent < -longestShift)
        return std::nullopt;

    // find_first_not_of gives npos when every digit is zero; the min clamps it so the whole string
    // is erased.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // Example: "1.2300" gives digits "12300" with exponent -4, and leaves "123" with exponent -2.
    if (exponent < 0) {
        // Trailing zeros after the point carry nothing.
        while (exponent < 0 && !digits.empty() && digits.back() == '0') {
            digits.pop_back();
            ++exponent;
        }
    }
    // Every zero value, including "-0.0", comes out as "0" without a sign.
    if (digits.empty())
        return QStringLiteral("0");
    std::string out = negative ? "-" : "";
    // A non-negative exponent only appends zeros: "12e3" gives "12000".
    if (exponent >= 0) {
        out += digits;
        out.append(std::size_t(exponent), '0');
    } else {
        const std::size_t fraction = std::size_t(-exponent);
        // Left-pads so at least one digit stays before the point. "-0.05" has digits "5" and
        // exponent -2, is padded to "005" and is written "-0.05".
        if (digits.size() <= fraction)
            digits.insert(0, fraction - digits.size() + 1, '0');
        out.append(digits, 0, digits.size() - fraction);
        out.push_back('.');
        out.append(digits, digits.size() - fraction, fraction);
    }
    // The text holds only a sign, ASCII digits and a point, so the Latin-1 conversion is exact.
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// A JSON string (its UTF-8 bytes) or a JSON number (its literal).
struct Scalar {
    // none marks an absent or null value; booleans are never stored here.
    enum class Type : quint8 { none, text, number };
    Type type = Type::none;
    std::string bytes;

    bool has() const { return type != Type::none; }
    void clear() { type = Type::none; }
    void set(Type t, std::string_view b)
    {
        type = t;
        bytes.assign(b.data(), b.size());
    }

    // A number in plain decimal notation, a string unchanged. An id or a free-text
    // column may hold more digits than a decimal keeps: those are written out from the
    // literal itself, so one odd value never refuses the whole statement.
    std::optional<QString> text() const
    {
        if (type == Type::text)
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        // Decimal's own spelling is used whenever it accepts the literal; plainNumberText is
        // reached only for literals Decimal refuses.
        if (const auto number = Decimal::fromJsonLiteral(std::string_view(bytes)))
            return number->toString();
        return plainNumberText(bytes);
    }

    std::optional<Decimal> decimal() const
    {
        if (type == Type::number)
            return Decimal::fromJsonLiteral(std::string_view(bytes));
        // A quoted value goes through Decimal::parse, so a balance or amount sent as a string is
        // read as far as that parser accepts it.
        return Decimal::parse(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    }

    std::optional<Instant> date() const
    {
        // A string must be a day key that VurDates::parse accepts; a number is read as Unix time.
        if (type == Type::text)
            return VurDates::parse(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
        double seconds = 0;
        // from_chars must consume the whole literal, otherwise the number is refused.
        const auto result = std::from_chars(bytes.data(), bytes.data() + bytes.size(), seconds);
        if (result.ec != std::errc() || result.ptr != bytes.data() + bytes.size())
            return std::nullopt;
        // Thirteen digits and more are milliseconds.
        if (std::fabs(seconds) > 100'000'000'000.0)
            seconds /= 1000.0;
        // Negative, infinite or too large values are refused rather than turned into an Instant.
        if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 64'092'211'200.0)
            return std::nullopt;
        return Instant::fromUnixSeconds(seconds);
    }
};

// Throws nothing: every failure makes the decoder stop and refuse the whole body.
struct Failure {};

// An empty text is refused, so an id given as a blank string never passes.
bool isAsciiDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The columns the decoder reads, in slot order.
enum Slot { colId, colDate, colAmount, colCurrency, colName, colAccount, colBankCode, colMessage, colComment,
            colIdentification, colVariableSymbol, colKind, slotCount };
// Entry s is the column number read into slot s. The order must follow the Slot enum, because
// slotOfKey returns an index into this array and the mapping code looks slots up by enum value.
constexpr std::array<int, slotCount> slotColumn{22, 0, 1, 14, 10, 2, 3, 16, 25, 7, 5, 8};

// "column_N" (variant 0) or "columnN" (variant 1) of a read column; -1 otherwise.
int slotOfKey(std::string_view key, int *variant)
{
    // Seven characters or more guarantee at least one character after "column", so digits.front()
    // below never reads an empty view.
    if (key.size() < 7 || key.substr(0, 6) != "column")
        return -1;
    std::string_view digits = key.substr(6);
    *variant = 1;
    if (digits.front() == '_') {
        *variant = 0;
        digits.remove_prefix(1);
    }
    // One or two digits without a leading zero are allowed: "column_07", "column_" and three-digit
    // numbers are refused.
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits.front() == '0'))
        return -1;
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    // Example: "column_22" gives variant 0 and n 22, found at slot colId; "column22" reaches the
    // same slot as variant 1. A number with no slot gives -1, and the caller skips that column.
    for (int s = 0; s < slotCount; ++s) {
        if (slotColumn[size_t(s)] == n)
            return s;
    }
    return -1;
}

// What one spelling of a column key held.
struct ColumnEntry {
    // missing means the key was absent, null that the column itself was null, and object that a
    // column object was opened. unreadable means the column or its value was an array, a boolean,
    // a bare non-null scalar or a nested object.
    enum class State : quint8 { missing, null, object, unreadable };
    State state = State::missing;
    Scalar value; // of an object: none when "value" is missing or null
};

struct ColumnSlot {
    // Index 0 holds the underscore spelling and index 1 the plain one, matching slotOfKey's
    // variant.
    std::array<ColumnEntry, 2> spellings;
    void clear()
    {
        for (ColumnEntry &e : spellings) {
            e.state = ColumnEntry::State::missing;
            e.value.clear();
        }
    }
};

// The order must match InfoField, whose values index infoKeys, m_info and m_infoSeen alike.
constexpr std::array<std::string_view, 6> infoKeys{"accountId", "bankId", "currency", "closingBalance", "dateEnd",
                                                   "idLastDownload"};
enum InfoField { infoAccountId, infoBankId, infoCurrency, infoClosingBalance, infoDateEnd, infoLastDownload };

// Each callback returns false to stop reading and refuse the body; true means the event was taken
// or deliberately passed over.
class StatementReader final : public JsonEventHandler {
public:
    // m_done is set only when the envelope closes after an accountStatement, and m_sawInfo only
    // when that statement had an info key, so a body lacking either is not finished.
    bool finished() const { return m_done && m_sawInfo; }
    // Moves the statement out, leaving the reader's copy moved-from.
    VurStatement takeStatement() { return std::move(m_statement); }

    // Every scalar event goes through scalarValue. A boolean arrives with type none and the
    // wrong-type flag, which keeps it apart from null.
    bool null() override { return scalarValue(Scalar::Type::none, {}, false); }
    bool boolean(bool) override { return scalarValue(Scalar::Type::none, {}, true); }
    bool number(std::string_view literal) override { return scalarValue(Scalar::Type::number, literal, false); }
    bool string(std::string_view utf8) override { return scalarValue(Scalar::Type::text, utf8, false); }

    bool startObject() override
    {
        // Inside a skipped subtree a nested object only deepens the counter; no frame is pushed.
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        switch (takeTarget()) {
        case Target::envelope: return open(Frame::envelope);
        // A second accountStatement object in the envelope refuses the body.
        case Target::statement:
            if (m_sawStatement)
                return false;
            m_sawStatement = true;
            return open(Frame::statement);
        case Target::info: return open(Frame::info);
        case Target::transactionList: return open(Frame::transactionList);
        // The slots are cleared for every movement, so neither the columns of the previous
        // movement nor its duplicate-key check carry over.
        case Target::movement:
            for (ColumnSlot &slot : m_slots)
                slot.clear();
            return open(Frame::movement);
        case Target::column:
            m_entry->state = ColumnEntry::State::object;
            return open(Frame::column);
        // An object as a column's "value" makes the column unreadable and is skipped whole.
        case Target::columnValue:
            m_entry->state = ColumnEntry::State::unreadable;
            return skip();
        // An object where an info field or the transaction array belongs refuses the body.
        case Target::infoField:
        case Target::transactionArray:
            return false;
        case Target::skip:
            return skip();
        }
        return false;
    }

    bool startArray() override
    {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        // Only the transaction array opens a frame. An array as a column or column value marks
        // that column unreadable, and an array in any other mapped position refuses the body.
        switch (takeTarget()) {
        case Target::transactionArray: return open(Frame::transactionArray);
        case Target::column:
        case Target::columnValue:
            m_entry->state = ColumnEntry::State::unreadable;
            return skip();
        case Target::skip: return skip();
        default: return false;
        }
    }

    bool endObject() override
    {
        // The end of a skipped subtree only lowers the counter, so the frame stack never sees it.
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        switch (frame) {
        // The envelope completes only if it held the statement; m_done then sends any later
        // top-level value to skip.
        case Frame::envelope:
            m_done = m_sawStatement;
            return m_sawStatement;
        // A statement without info refuses; a missing transactionList is accepted and yields no
        // movements.
        case Frame::statement: return m_sawInfo;
        // Mapping waits for the close, so every info key has been read whatever their order.
        case Frame::info: return mapAccount();
        case Frame::movement: return mapMovement();
        default: return true;
        }
    }

    bool endArray() override
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        // Only the transaction array pushes an array frame, and every other array was skipped or
        // refused, so this pop always matches it.
        m_frames.pop_back();
        return true;
    }

    bool key(std::string_view utf8) override
    {
        if (m_skipDepth > 0)
            return true;
        // Each key only records a target; the next value event consumes it through takeTarget.
        switch (m_frames.back()) {
        case Frame::envelope:
            m_target = utf8 == "accountStatement" ? Target::statement : Target::skip;
            return true;
        // A repeated info or transactionList key refuses the body; other keys are skipped.
        case Frame::statement:
            if (utf8 == "info") {
                if (m_sawInfo)
                    return false;
                m_sawInfo = true;
                m_target = Target::info;
            } else if (utf8 == "transactionList") {
                if (m_sawList)
                    return false;
                m_sawList = true;
                m_target = Target::transactionList;
            } else {
                m_target = Target::skip;
            }
            return true;
        // A repeated known info key refuses; unknown keys are skipped. Example: two "currency"
        // keys stop reading at the second.
        case Frame::info:
            m_target = Target::skip;
            for (size_t i = 0; i < infoKeys.size(); ++i) {
                if (utf8 == infoKeys[i]) {
                    if (m_infoSeen[i])
                        return false;
                    m_infoSeen[i] = true;
                    m_infoField = int(i);
                    m_target = Target::infoField;
                }
            }
            return true;
        case Frame::transactionList:
            if (utf8 == "transaction") {
                if (m_sawArray)
                    return false;
                m_sawArray = true;
                m_target = Target::transactionArray;
            } else {
                m_target = Target::skip;
            }
            return true;
        case Frame::movement: {
            int variant = 0;
            const int slot = slotOfKey(utf8, &variant);
            if (slot < 0) {
                m_target = Target::skip;
                return true;
            }
            // m_entry points into the fixed m_slots array, so it stays valid until the column's
            // value has been read.
            m_entry = &m_slots[size_t(slot)].spellings[size_t(variant)];
            if (m_entry->state != ColumnEntry::State::missing)
                return false; // the same column twice: no way to tell which one counts
            m_target = Target::column;
            return true;
        }
        // Only "value" is read from a column object, at most once per column, because open resets
        // m_sawValue.
        case Frame::column:
            if (utf8 == "value") {
                if (m_sawValue)
                    return false;
                m_sawValue = true;
                m_target = Target::columnValue;
            } else {
                m_target = Target::skip;
            }
            return true;
        // An array has no keys; this case only completes the switch.
        case Frame::transactionArray:
            return false;
        }
        return false;
    }

private:
    enum class Frame : quint8 { envelope, statement, info, transactionList, transactionArray, movement, column };
    enum class Target : quint8 { envelope, statement, info, infoField, transactionList, transactionArray, movement,
                                 column, columnValue, skip };

    Target takeTarget()
    {
        // With no open frame the value is top-level: the envelope first, and skipped once the
        // envelope has closed.
        if (m_frames.empty())
            return m_done ? Target::skip : Target::envelope;
        // Every element of the transaction array is a movement, whatever m_target still holds.
        if (m_frames.back() == Frame::transactionArray)
            return Target::movement;
        return m_target;
    }

    bool open(Frame frame)
    {
        if (frame == Frame::column)
            m_sawValue = false;
        m_frames.push_back(frame);
        return true;
    }

    bool skip()
    {
        // Depth 1 stands for the container just started, and its own end event brings the counter
        // back to zero. Example: skipping {"a":{"b":1}} goes 1, 2, 1, 0.
        m_skipDepth = 1;
        return true;
    }

    // null (type none, not wrong), true/false (wrong), a string or a number.
    bool scalarValue(Scalar::Type type, std::string_view bytes, bool wrongType)
    {
        if (m_skipDepth > 0)
            return true;
        const bool isNull = type == Scalar::Type::none && !wrongType;
        switch (takeTarget()) {
        case Target::envelope: // the top level is not an object
        case Target::statement:
        case Target::info:
        case Target::movement:
            return false;
        // A boolean info field refuses; a null one leaves the field empty, so it reads as absent.
        case Target::infoField:
            if (wrongType)
                return false;
            if (!isNull)
                m_info[size_t(m_infoField)].set(type, bytes);
            return true;
        // A null transactionList or transaction is accepted as no movements; any other scalar
        // there refuses.
        case Target::transactionList:
        case Target::transactionArray:
            return isNull;
        // A column given as a bare scalar rather than an object is unreadable unless it is null.
        case Target::column:
            m_entry->state = isNull ? ColumnEntry::State::null : ColumnEntry::State::unreadable;
            return true;
        // A boolean value makes the column unreadable; a null value leaves it without a value.
        case Target::columnValue:
            if (wrongType)
                m_entry->state = ColumnEntry::State::unreadable;
            else if (!isNull)
                m_entry->value.set(type, bytes);
            return true;
        case Target::skip:
            return true;
        }
        return false;
    }

    // The column's value: the underscore spelling whenever it is present, even when
    // null. Failure when the chosen spelling holds something unreadable.
    const Scalar *column(Slot slot) const
    {
        const ColumnSlot &s = m_slots[size_t(slot)];
        const ColumnEntry &entry =
            s.spellings[0].state != ColumnEntry::State::missing ? s.spellings[0] : s.spellings[1];
        if (entry.state == ColumnEntry::State::unreadable)
            throw Failure{};
        // nullptr stands for a missing or null column, or a column object whose "value" was absent
        // or null. Example: "column_16": null beside "column16": "x" yields nullptr, since the
        // underscore spelling wins.
        return entry.value.has() ? &entry.value : nullptr;
    }

    static std::optional<QString> nonEmptyText(const Scalar *value)
    {
        if (!value)
            return std::nullopt;
        const std::optional<QString> text = value->text();
        if (!text)
            throw Failure{};
        // Text that is blank after trimming counts as no value; a literal that cannot become text
        // throws Failure instead.
        QString trimmed = trimmedText(*text);
        if (trimmed.isEmpty())
            return std::nullopt;
        return trimmed;
    }

    bool mapAccount()
    {
        const Scalar &accountId = m_info[infoAccountId];
        const Scalar &currency = m_info[infoCurrency];
        VurAccount &account = m_statement.account;

        // accountId is required and must not be empty; it is taken without trimming, and a number
        // is written in plain decimal form.
        const auto id = accountId.has() ? accountId.text() : std::nullopt;
        if (!id || id->isEmpty())
            return false;
        account.accountID = *id;
        const auto code = currency.has() ? currency.text() : std::nullopt;
        if (!code || !BankMoney::isCurrencyCode(*code))
            return false;
        account.currency = *code;
        // A closing balance is required; a string balance is accepted if Decimal::parse reads it.
        const auto balance = m_info[infoClosingBalance].has() ? m_info[infoClosingBalance].decimal() : std::nullopt;
        if (!balance)
            return false;
        account.closingBalance = *balance;
        // bankId is optional, but when present it must convert to text.
        if (m_info[infoBankId].has()) {
            account.bankID = m_info[infoBankId].text();
            if (!account.bankID)
                return false;
        }
        // An unreadable end date is left out; it does not refuse the statement.
        if (m_info[infoDateEnd].has())
            account.periodEnd = m_info[infoDateEnd].date();
        // Only the presence of a non-null idLastDownload is recorded; its value is not kept.
        m_statement.hasServerBookmark = m_info[infoLastDownload].has();
        return true;
    }

    bool mapMovement()
    {
        try {
            // A Failure thrown by movement() or column() becomes false, which stops the reader and
            // refuses the whole body.
            m_statement.transactions.append(movement());
            return true;
        } catch (const Failure &) {
            return false;
        }
    }

    VurTransaction movement() const
    {
        VurTransaction t;
        const Scalar *id = column(colId);
        const auto idText = id ? id->text() : std::nullopt;
        // The id must be ASCII digits only and is not trimmed: the number 12345 passes as "12345",
        // while " 123", -5 or 1.5 fail.
        if (!idText || !isAsciiDigits(*idText))
            throw Failure{};
        t.id = *idText;

        const Scalar *date = column(colDate);
        const auto instant = date ? date->date() : std::nullopt;
        if (!instant)
            throw Failure{};
        t.date = *instant;

        const Scalar *amount = column(colAmount);
        const auto value = amount ? amount->decimal() : std::nullopt;
        if (!value)
            throw Failure{};
        t.amount = *value;

        const Scalar *currency = column(colCurrency);
        const auto code = currency ? currency->text() : std::nullopt;
        if (!code || !BankMoney::isCurrencyCode(*code))
            throw Failure{};
        t.currency = *code;

        // Name, account and bank code are optional and trimmed; a blank one is treated as absent.
        t.counterpart = nonEmptyText(column(colName));
        t.contraAccount = nonEmptyText(column(colAccount));
        t.contraBankCode = nonEmptyText(column(colBankCode));
        // With no name, the counterpart falls back to the masked contra account.
        if (!t.counterpart && t.contraAccount)
            t.counterpart = AccountText::masked(*t.contraAccount);

        // The fallback looks only at whether a column has a value: a blank message stops it.
        const Scalar *message = column(colMessage);
        if (!message)
            message = column(colComment);
        if (!message)
            message = column(colIdentification);
        t.message = nonEmptyText(message);

        t.variableSymbol = nonEmptyText(column(colVariableSymbol));
        t.kind = nonEmptyText(column(colKind));
        return t;
    }

    // The stack of open mapped containers; the innermost one decides how a key is read.
    std::vector<Frame> m_frames;
    Target m_target = Target::skip;
    int m_skipDepth = 0;
    bool m_done = false;
    // Each m_saw flag allows one occurrence of its key or object, and a second occurrence refuses
    // the body.
    bool m_sawStatement = false;
    bool m_sawInfo = false;
    bool m_sawList = false;
    bool m_sawArray = false;
    bool m_sawValue = false;

    std::array<Scalar, infoKeys.size()> m_info;
    std::array<bool, infoKeys.size()> m_infoSeen{};
    // Index into m_info of the info field whose value is awaited.
    int m_infoField = 0;

    std::array<ColumnSlot, slotCount> m_slots;
    // The entry of the column whose value is awaited, set by the movement key.
    ColumnEntry *m_entry = nullptr;

    VurStatement m_statement;
};

} // namespace

VurStatement VurStatementDecoder::decode(QByteArrayView body)
{
    // A fresh reader per call keeps decode free of shared state.
    StatementReader reader;
    // A false from the event reader and an unfinished document both become invalidResponse.
    if (!readJsonEvents(body, reader) || !reader.finished())
        throw VurAPIError::invalidResponse();
    return reader.takeStatement();
}

} // namespace zorvik
