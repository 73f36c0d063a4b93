/*
 * Picks the bank movements of a Prague-day period that touch the foreign-service category, or that
 * are in a currency other than CZK when that switch is on. Each becomes an IOExportRow, converted
 * by ForeignAmountConverter with the ČNB ticket of its own day. rows filters with passes, orders
 * by date then id, and resolves category names once. csv and json then only format rows already
 * built. Every text copied from a movement goes through replacingTokenRuns, and CSV cells whose
 * text comes from outside also get a formula guard. No state is kept between calls.
 */
#include "core/reports/io_export_builder.h"

#include "core/categories/movement_allocation.h"
#include "core/fx/foreign_amount_converter.h"
#include "foundation/json/json_writer.h"
#include "foundation/prague_calendar.h"
#include "foundation/text_rules.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace zorvik {

const QString IOExportBuilder::foreignServiceCategoryID = QStringLiteral("expense-foreign-service");

namespace {
namespace ioexport {

const QString fallbackCategoryName = QStringLiteral("Zahraniční služba");
const QString noteSeparator = QStringLiteral(" · ");
const QString czk = QStringLiteral("CZK");

// With a split, one slice in the category is enough, even when the other slices go to other
// categories.
bool hasForeignServiceAllocation(const VurTransaction &movement)
{
    // Without a split the movement's own category is its only allocation.
    if (!movement.split)
        return movement.categoryID == IOExportBuilder::foreignServiceCategoryID;
    const QList<MovementAllocation::CategoryAmount> slices = MovementAllocation::categoryAmounts(movement);
    return std::any_of(slices.cbegin(), slices.cend(), [](const MovementAllocation::CategoryAmount &slice) {
        return slice.categoryID == IOExportBuilder::foreignServiceCategoryID;
    });
}

bool passes(const VurTransaction &movement, Instant start, Instant upperBound, const IOExportBuilder::Options &options)
{
    // The window is half-open: start is included, and upperBound, the start of the day after
    // `through`, is excluded. So every instant of the last day counts, and the midnight after it
    // does not.
    if (movement.date < start || !(movement.date < upperBound))
        return false;
    // A NaN amount has no usable sign, so such a movement is dropped before signum is asked.
    if (movement.amount.isNaN())
        return false;
    const int sign = movement.amount.signum();
    // Outgoing (negative) amounts always qualify. Incoming (positive) amounts qualify only with
    // includeIncome. A zero amount never passes.
    if (!(sign < 0 || (options.includeIncome && sign > 0)))
        return false;
    // Outside the category, a movement passes only as a candidate, which needs the switch on and a
    // currency other than CZK. For example, -10 USD with no category passes only when
    // foreignCurrencyCandidates is set.
    return hasForeignServiceAllocation(movement) || (options.foreignCurrencyCandidates && movement.currency != czk);
}

// Formula guard for cells whose text comes from outside (counterparts, messages, ids).
bool needsFormulaGuard(const QString &text)
{
    const QString trimmed = trimmedText(text);
    // Text that is empty after trimmedText needs no guard. This also keeps both front() calls
    // below from reading an empty string.
    if (trimmed.isEmpty())
        return false;
    const QChar first = trimmed.front();
    // The first character after trimming decides, so whitespace in front of one of these signs
    // does not hide it.
    if (first == u'=' || first == u'+' || first == u'-' || first == u'@')
        return true;
    // This line runs only when trimmed is non-empty, so text is non-empty too. A raw leading tab,
    // carriage return or line feed is guarded as well.
    const QChar raw = text.front();
    return raw == u'\t' || raw == u'\r' || raw == u'\n';
}

QString quoted(const QString &text, bool untrusted)
{
    // Token runs are replaced before the guard check, so the check sees the text exactly as it
    // will be written.
    QString cell = replacingTokenRuns(text);
    // The apostrophe goes in before quotes are doubled and before the surrounding quotes are
    // added. For example, =1+1 is written as "'=1+1".
    if (untrusted && needsFormulaGuard(cell))
        cell.prepend(QLatin1Char('\''));
    // Doubling the inner quotes keeps a semicolon or a quote inside the text within one cell.
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString number(const Decimal &value)
{
    // Numbers use a decimal comma and are not quoted: a value printed as 12.5 is written 12,5. A
    // semicolon separator keeps the comma from splitting the cell.
    return value.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString optionalNumber(const std::optional<Decimal> &value)
{
    // An absent value gives an empty cell between its two separators.
    return value ? number(*value) : QString();
}

std::optional<JsonValue> jsonNumber(const Decimal &value)
{
    // NaN, or any text JsonValue refuses, gives nothing. json() then drops the whole file.
    if (value.isNaN())
        return std::nullopt;
    const QString text = value.toString();
    if (!JsonValue::isValidNumberText(QStringView(text)))
        return std::nullopt;
    return JsonValue::number(QStringView(text));
}

} // namespace ioexport
} // namespace

using namespace ioexport;

QList<IOExportRow> IOExportBuilder::rows(const QList<VurTransaction> &transactions,
                                         const QList<CategoryValue> &categories, const Options &options,
                                         const RateLookup &rates)
{
    // Both bounds are cut to the start of their Prague day, so the time of day in from and through
    // is ignored.
    const Instant start = PragueCalendar::startOfDay(options.from);
    const Instant end = PragueCalendar::startOfDay(options.through);
    // An inverted period yields no rows rather than an error.
    if (end < start)
        return {};
    const Instant upperBound = PragueCalendar::addingDays(end, 1);
    // The period is dropped if adding one day does not give a later instant.
    if (!(end < upperBound))
        return {};

    // These point into `transactions`, which outlives this call, so no movement is copied for
    // sorting.
    QList<const VurTransaction *> passing;
    for (const VurTransaction &movement : transactions) {
        if (passes(movement, start, upperBound, options))
            passing.append(&movement);
    }
    // Date then id gives a fixed order for equal dates. The stable sort also keeps the input order
    // when both are equal.
    std::stable_sort(passing.begin(), passing.end(), [](const VurTransaction *a, const VurTransaction *b) {
        if (a->date < b->date)
            return true;
        if (b->date < a->date)
            return false;
        return a->id < b->id;
    });

    QHash<QString, QString> names;
    names.reserve(categories.size());
    for (const CategoryValue &category : categories) {
        // When a category id appears twice, the first name wins.
        if (!names.contains(category.id))
            names.insert(category.id, category.name);
    }

    QList<IOExportRow> result;
    result.reserve(passing.size());
    for (const VurTransaction *movement : passing) {
        // A positive absolute amount in the category means the row is allocated and exports that
        // part. Otherwise the whole movement's absolute amount is exported; with no allocation, an
        // amount of -49.99 exports 49.99.
        const Decimal allocation = MovementAllocation::amountIn(*movement, foreignServiceCategoryID).abs();
        const bool allocated = allocation.signum() > 0;
        IOExportRow row;
        row.amount = allocated ? allocation : movement->amount.abs();
        // Without a lookup the converter gets no ticket. When convert returns nothing, all four
        // conversion fields stay absent together.
        const std::optional<CNBDailyRates> ticket = rates ? rates(movement->date) : std::nullopt;
        if (const auto conversion = ForeignAmountConverter::convert(row.amount, movement->currency, movement->date, ticket)) {
            row.amountCZK = conversion->amountCZK;
            row.cnbRate = conversion->cnbRate;
            row.cnbAmount = conversion->cnbAmount;
            row.cnbRateDate = conversion->cnbRateDate;
        }
        row.date = PragueCalendar::dayKey(movement->date);
        // A movement with no counterpart gets an empty supplier.
        row.supplier = replacingTokenRuns(movement->counterpart.value_or(QString()));
        row.signedAmount = movement->amount;
        row.currency = replacingTokenRuns(movement->currency);
        // An allocated row takes the category's name, or fallbackCategoryName when the list lacks
        // that id. Other rows take the movement's own label.
        row.category = allocated ? names.value(foreignServiceCategoryID, fallbackCategoryName)
                                 : MovementAllocation::categoryLabel(*movement, names);
        row.category = replacingTokenRuns(row.category);
        // Only a non-empty message and a non-empty description are joined, so the separator never
        // dangles at either end.
        QStringList noteParts;
        if (movement->message && !movement->message->isEmpty())
            noteParts.append(*movement->message);
        const QString description = MovementAllocation::allocationDescription(*movement, names);
        if (!description.isEmpty())
            noteParts.append(description);
        row.note = replacingTokenRuns(noteParts.join(noteSeparator));
        row.vurID = replacingTokenRuns(movement->id);
        // candidate marks rows whose amount in the category is zero.
        row.candidate = allocation.isZero();
        result.append(std::move(row));
    }
    return result;
}

QByteArray IOExportBuilder::csv(const QList<IOExportRow> &rows)
{
    // Semicolon separators and CRLF line ends. The header order must match the cells array below,
    // column for column.
    QString text = QStringLiteral("Datum;Dodavatel;Částka;Měna;Částka CZK;Kurz ČNB;Množství ČNB;Datum kurzu;Kategorie;"
                                  "Poznámka;Podepsaná částka;Vur ID\r\n");
    for (const IOExportRow &row : rows) {
        // Twelve cells per row. The supplier, category, note and id get the formula guard. Number
        // cells stay unquoted, and an absent cnbAmount gives an empty cell.
        const QString cells[] = {
            quoted(row.date, false),
            quoted(row.supplier, true),
            number(row.amount),
            quoted(row.currency, false),
            optionalNumber(row.amountCZK),
            optionalNumber(row.cnbRate),
            row.cnbAmount ? QString::number(*row.cnbAmount) : QString(),
            quoted(row.cnbRateDate.value_or(QString()), false),
            quoted(row.category, true),
            quoted(row.note, true),
            number(row.signedAmount),
            quoted(row.vurID, true),
        };
        for (qsizetype i = 0; i < std::ssize(cells); ++i) {
            if (i > 0)
                text += QLatin1Char(';');
            text += cells[i];
        }
        text += QStringLiteral("\r\n");
    }
    // Three fixed bytes go in front of the UTF-8 text of the whole file.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

std::optional<QByteArray> IOExportBuilder::json(const QList<IOExportRow> &rows)
{
    JsonArray array;
    array.reserve(rows.size());
    for (const IOExportRow &row : rows) {
        const auto amount = jsonNumber(row.amount);
        const auto signedAmount = jsonNumber(row.signedAmount);
        // One bad number in any row gives no file at all; partial JSON is never written.
        if (!amount || !signedAmount)
            return std::nullopt;
        // A missing conversion leaves a default JsonValue in its key instead of leaving the key
        // out.
        JsonValue amountCZK, cnbRate;
        if (row.amountCZK) {
            const auto value = jsonNumber(*row.amountCZK);
            if (!value)
                return std::nullopt;
            amountCZK = *value;
        }
        if (row.cnbRate) {
            const auto value = jsonNumber(*row.cnbRate);
            if (!value)
                return std::nullopt;
            cnbRate = *value;
        }
        JsonObject object;
        object.insert(QStringLiteral("date"), row.date);
        object.insert(QStringLiteral("supplier"), row.supplier);
        object.insert(QStringLiteral("amount"), *amount);
        object.insert(QStringLiteral("signedAmount"), *signedAmount);
        object.insert(QStringLiteral("currency"), row.currency);
        object.insert(QStringLiteral("amountCZK"), amountCZK);
        object.insert(QStringLiteral("cnbRate"), cnbRate);
        object.insert(QStringLiteral("cnbAmount"), row.cnbAmount ? JsonValue::fromInt(*row.cnbAmount) : JsonValue());
        object.insert(QStringLiteral("cnbRateDate"), row.cnbRateDate ? JsonValue(*row.cnbRateDate) : JsonValue());
        object.insert(QStringLiteral("category"), row.category);
        object.insert(QStringLiteral("note"), row.note);
        object.insert(QStringLiteral("vurID"), row.vurID);
        object.insert(QStringLiteral("candidate"), row.candidate);
        array.append(std::move(object));
    }
    // Sorted keys make the output independent of insertion order, so the same rows always give the
    // same bytes.
    return writeJson(JsonValue(std::move(array)), {.sortedKeys = true, .pretty = true, .escapeSlashes = true});
}

} // namespace zorvik
