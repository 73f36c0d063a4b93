#include "core/bank/vur_statement_decoder.h"

#include "core/bank/vur_api_error.h"
#include "core/bank/vur_dates.h"
#include "core/workspace/transfer_account_identity.h"
#include "foundation/json/json_reader.h"
#include "foundation/text_rules.h"

#include <array>
#include <cmath>

namespace zorvik {
namespace {

// Thrown inside the decoder only; the caller sees invalidResponse.
struct Refused {};

[[noreturn]] void refuse() { throw Refused{}; }

// A JSON string or number; anything else is unreadable.
struct Scalar {
    const JsonValue *value = nullptr;

    bool isNumber() const { return value->isNumber(); }

    // A number in plain decimal notation; a string unchanged.
    QString text() const
    {
        if (!isNumber())
            return value->toString();
        const auto number = Decimal::fromJsonLiteral(value->numberView());
        if (!number)
            refuse(); // more digits than can be kept exactly
        return number->toString();
    }

    std::optional<QString> nonEmptyText() const
    {
        QString trimmed = trimmedText(text());
        if (trimmed.isEmpty())
            return std::nullopt;
        return trimmed;
    }

    std::optional<Decimal> decimal() const
    {
        if (isNumber())
            return Decimal::fromJsonLiteral(value->numberView());
        return Decimal::parse(value->toString());
    }

    std::optional<Instant> date() const
    {
        if (!isNumber())
            return VurDates::parse(value->toString());
        const std::optional<double> parsed = value->toDouble();
        if (!parsed)
            return std::nullopt;
        double seconds = *parsed;
        // Thirteen digits and more are milliseconds.
        if (std::fabs(seconds) > 100'000'000'000.0)
            seconds /= 1000.0;
        if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 64'092'211'200.0)
            return std::nullopt;
        return Instant::fromUnixSeconds(seconds);
    }
};

// Null and missing give no scalar; a value other than a string, number or null refuses.
std::optional<Scalar> scalar(const JsonValue *value)
{
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isString() && !value->isNumber())
        refuse();
    return Scalar{value};
}

const JsonObject &requiredObject(const JsonObject &parent, QStringView key)
{
    const JsonValue *value = parent.value(key);
    if (!value || !value->isObject())
        refuse();
    return value->toObject();
}

bool isValidCurrency(const QString &code)
{
    if (code.size() != 3)
        return false;
    for (const QChar c : code) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    }
    return true;
}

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

// The two spellings of a column key; "column_N" wins whenever it is present.
struct ColumnKeys {
    QString underscored;
    QString plain;
};

const ColumnKeys &columnKeys(int column)
{
    static const std::array<ColumnKeys, 26> keys = [] {
        std::array<ColumnKeys, 26> all;
        for (int n = 0; n < int(all.size()); ++n)
            all[size_t(n)] = {QStringLiteral("column_") + QString::number(n), QStringLiteral("column") + QString::number(n)};
        return all;
    }();
    return keys[size_t(column)];
}

// The value of one column: none when the column is missing, null or has no "value".
std::optional<Scalar> column(const JsonObject &movement, int n)
{
    const ColumnKeys &keys = columnKeys(n);
    const JsonValue *entry = movement.value(keys.underscored);
    if (!entry)
        entry = movement.value(keys.plain);
    if (!entry || entry->isNull())
        return std::nullopt;
    if (!entry->isObject())
        refuse();
    return scalar(entry->toObject().value(u"value"));
}

std::optional<QString> nonEmptyText(const std::optional<Scalar> &value)
{
    return value ? value->nonEmptyText() : std::nullopt;
}

VurAccount mapAccount(const JsonObject &info)
{
    static const QString keys[] = {QStringLiteral("accountId"), QStringLiteral("bankId"), QStringLiteral("currency"),
                                   QStringLiteral("closingBalance"), QStringLiteral("dateEnd")};
    const std::optional<Scalar> accountId = scalar(info.value(keys[0]));
    const std::optional<Scalar> bankId = scalar(info.value(keys[1]));
    const std::optional<Scalar> currency = scalar(info.value(keys[2]));
    const std::optional<Scalar> closingBalance = scalar(info.value(keys[3]));
    const std::optional<Scalar> dateEnd = scalar(info.value(keys[4]));

    VurAccount account;
    if (!accountId)
        refuse();
    account.accountID = accountId->text();
    if (account.accountID.isEmpty())
        refuse();
    if (!currency)
        refuse();
    account.currency = currency->text();
    if (!isValidCurrency(account.currency))
        refuse();
    const std::optional<Decimal> balance = closingBalance ? closingBalance->decimal() : std::nullopt;
    if (!balance)
        refuse();
    account.closingBalance = *balance;
    if (bankId)
        account.bankID = bankId->text();
    if (dateEnd)
        account.periodEnd = dateEnd->date(); // an unreadable end date is left out, not refused
    return account;
}

VurTransaction mapMovement(const JsonObject &movement)
{
    VurTransaction t;

    const std::optional<Scalar> id = column(movement, 22);
    if (!id)
        refuse();
    t.id = id->text();
    if (!isAsciiDigits(t.id))
        refuse();

    const std::optional<Scalar> date = column(movement, 0);
    const std::optional<Instant> instant = date ? date->date() : std::nullopt;
    if (!instant)
        refuse();
    t.date = *instant;

    const std::optional<Scalar> amount = column(movement, 1);
    const std::optional<Decimal> value = amount ? amount->decimal() : std::nullopt;
    if (!value)
        refuse();
    t.amount = *value;

    const std::optional<Scalar> currency = column(movement, 14);
    if (!currency)
        refuse();
    t.currency = currency->text();
    if (!isValidCurrency(t.currency))
        refuse();

    const std::optional<Scalar> counterpart = column(movement, 10);
    t.contraAccount = nonEmptyText(column(movement, 2));
    t.contraBankCode = nonEmptyText(column(movement, 3));
    t.counterpart = nonEmptyText(counterpart);
    if (!t.counterpart && t.contraAccount)
        t.counterpart = TransferAccountIdentity::masked(*t.contraAccount);

    // The fallback looks only at whether a column has a value: a blank message stops it.
    std::optional<Scalar> message = column(movement, 16);
    if (!message)
        message = column(movement, 25);
    if (!message)
        message = column(movement, 7);
    t.message = nonEmptyText(message);

    t.variableSymbol = nonEmptyText(column(movement, 5));
    t.kind = nonEmptyText(column(movement, 8));
    return t;
}

VurStatement decodeOrRefuse(QByteArrayView body)
{
    const std::optional<JsonValue> document = parseJson(body);
    if (!document || !document->isObject())
        refuse();
    const JsonObject &statement = requiredObject(document->toObject(), u"accountStatement");
    const JsonObject &info = requiredObject(statement, u"info");

    // Every key of "info" must be readable, even the ones that may be left out.
    const std::optional<Scalar> lastDownload = scalar(info.value(u"idLastDownload"));

    VurStatement result;
    result.account = mapAccount(info);
    result.hasServerBookmark = lastDownload.has_value();

    const JsonValue *list = statement.value(u"transactionList");
    if (!list || list->isNull())
        return result;
    if (!list->isObject())
        refuse();
    const JsonValue *movements = list->toObject().value(u"transaction");
    if (!movements || movements->isNull())
        return result;
    if (!movements->isArray())
        refuse();

    const JsonArray &array = movements->toArray();
    result.transactions.reserve(array.size());
    for (const JsonValue &movement : array) {
        if (!movement.isObject())
            refuse();
        result.transactions.append(mapMovement(movement.toObject()));
    }
    return result;
}

} // namespace

VurStatement VurStatementDecoder::decode(QByteArrayView body)
{
    try {
        return decodeOrRefuse(body);
    } catch (const Refused &) {
        throw VurAPIError::invalidResponse();
    }
}

} // namespace zorvik
