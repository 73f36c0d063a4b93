/*
 * Turns one ČNB year file into a CNBYearRates. The bytes are size-checked, decoded and split into
 * lines. Each '|'-separated line is either a heading, which sets the columns (an amount and a code
 * per currency), or a day row, which is read against the current columns. Any malformed piece
 * throws CNBError::invalidData, so the year is taken whole or not at all. The day tickets are then
 * sorted by rate date, and the result must pass CNBYearRates::validate.
 */
#include "core/fx/cnb_annual_rate_parser.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_text_format.h"
#include "foundation/prague_calendar.h"

#include <QSet>
#include <algorithm>

namespace zorvik {

namespace {

struct Column {
    qint64 amount;
    QString code;
};

bool isHeading(const QList<QStringView> &fields)
{
    return fields.first() == QLatin1String("Datum");
}

QList<Column> readHeading(const QList<QStringView> &fields)
{
    // A heading needs the date field plus 1 to 60 currency columns.
    if (!isHeading(fields) || fields.size() < 2 || fields.size() > 61)
        throw CNBError::invalidData();
    QList<Column> columns;
    QSet<QString> codes;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        // Each heading cell is an amount and a code, e.g. "100 JPY" gives Column{100, "JPY"};
        // repeated spaces between them are skipped.
        const QList<QStringView> parts = fields[i].split(u' ', Qt::SkipEmptyParts);
        if (parts.size() != 2)
            throw CNBError::invalidData();
        const std::optional<qint64> amount = CNBTextFormat::quantity(parts[0]);
        if (!amount || !CNBTextFormat::isCode(parts[1]))
            throw CNBError::invalidData();
        columns.append(Column{*amount, parts[1].toString()});
        codes.insert(columns.last().code);
    }
    // A repeated code leaves the set smaller than the column count, so duplicate columns refuse
    // the file.
    if (codes.size() != columns.size())
        throw CNBError::invalidData();
    return columns;
}

CNBDailyRates readDay(const QList<QStringView> &fields, const QList<Column> &columns, Instant fetchedAt)
{
    // A row needs exactly one cell per column after its date.
    if (fields.size() != columns.size() + 1)
        throw CNBError::invalidData();
    const std::optional<Instant> day = CNBDates::parse(fields[0], QStringLiteral("dd.MM.yyyy"));
    if (!day)
        throw CNBError::invalidData();
    CNBDailyRates ticket;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QStringView field = fields[i + 1];
        // An empty cell: that currency has no rate on that day.
        if (field.isEmpty())
            continue;
        const std::optional<Decimal> rate = CNBTextFormat::rate(field);
        if (!rate)
            throw CNBError::invalidData();
        ticket.rates.append(CNBRate{columns[i].code, columns[i].amount, *rate});
    }
    // A year-file row has no separate request, so both day keys are the row's own day.
    ticket.requestedDate = ticket.rateDate = PragueCalendar::dayKey(*day);
    ticket.fetchedAt = fetchedAt;
    return ticket;
}

} // namespace

CNBYearRates CNBAnnualRateParser::parse(const QByteArray &data, qint64 year, Instant fetchedAt)
{
    if (data.size() > maxBytes)
        throw CNBError::invalidData();
    const std::optional<QString> text = CNBTextFormat::decode(data);
    if (!text)
        throw CNBError::invalidData();
    const QList<QStringView> lines = CNBTextFormat::lines(*text);
    if (lines.size() < 2)
        throw CNBError::invalidData();

    // The ČNB starts a new heading where a year's list of currencies changed: a later
    // "Datum" line sets the columns of the lines after it.
    QList<Column> columns = readHeading(lines[0].split(u'|'));
    QList<CNBDailyRates> tickets;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QStringView> fields = lines[i].split(u'|');
        if (isHeading(fields)) {
            columns = readHeading(fields);
            continue;
        }
        // At most maxDays rows are accepted; the row after the maxDays-th throws.
        if (tickets.size() == maxDays)
            throw CNBError::invalidData();
        tickets.append(readDay(fields, columns, fetchedAt));
    }
    // stable_sort keeps file order among rows with equal dates.
    std::stable_sort(tickets.begin(), tickets.end(),
                     [](const CNBDailyRates &a, const CNBDailyRates &b) { return a.rateDate < b.rateDate; });

    CNBYearRates out{year, std::move(tickets), fetchedAt};
    out.validate();
    return out;
}

} // namespace zorvik
