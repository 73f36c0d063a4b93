/*
 * Reads one daily ČNB ticket made of a header line (a date and a number), a fixed column line, and
 * then one row per currency holding country, currency, amount, code and rate. Every failed check
 * throws CNBError::invalidData. The ticket's date must not be later than the Prague day asked for,
 * and codes must be unique within the ticket.
 */
#include "core/fx/cnb_daily_rate_parser.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_text_format.h"
#include "foundation/pattern_match.h"
#include "foundation/prague_calendar.h"

#include <QRegularExpression>
#include <QSet>

namespace zorvik {

namespace {

const QRegularExpression &headerPattern()
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} #[0-9]+")));
    return re;
}

const QString &columnLine()
{
    // Both sides are put in NFC, so the comparison holds whether the downloaded text uses composed
    // or decomposed accents.
    static const QString line = QStringLiteral("země|měna|množství|kód|kurz").normalized(QString::NormalizationForm_C);
    return line;
}

CNBRate readRow(QStringView line, QSet<QString> &seenCodes)
{
    const QList<QStringView> fields = line.split(u'|');
    if (fields.size() != 5)
        throw CNBError::invalidData();
    const std::optional<qint64> amount = CNBTextFormat::quantity(fields[2]);
    if (!amount || !CNBTextFormat::isCode(fields[3]))
        throw CNBError::invalidData();
    const QString code = fields[3].toString();
    // seenCodes is shared across all rows of one ticket, so a code seen twice refuses the whole
    // ticket.
    if (seenCodes.contains(code))
        throw CNBError::invalidData();
    seenCodes.insert(code);
    const std::optional<Decimal> rate = CNBTextFormat::rate(fields[4]);
    if (!rate)
        throw CNBError::invalidData();
    return CNBRate{code, *amount, *rate};
}

} // namespace

CNBDailyRates CNBDailyRateParser::parse(const QByteArray &data, Instant requested, Instant fetchedAt)
{
    const std::optional<QString> text = CNBTextFormat::decode(data);
    if (!text || data.size() > maxBytes)
        throw CNBError::invalidData();
    const QList<QStringView> lines = CNBTextFormat::lines(*text);
    if (lines.size() < 3)
        throw CNBError::invalidData();
    if (!matchView(headerPattern(), lines[0]).hasMatch())
        throw CNBError::invalidData();
    if (lines[1].toString().normalized(QString::NormalizationForm_C) != columnLine())
        throw CNBError::invalidData();
    // The header's first ten characters are the dd.MM.yyyy date, whose shape the header pattern
    // has already checked.
    const std::optional<Instant> rateDay = CNBDates::parse(lines[0].first(10), QStringLiteral("dd.MM.yyyy"));
    // A ticket dated after the requested day is refused; an earlier one is kept, and its own date
    // becomes rateDate.
    if (!rateDay || *rateDay > PragueCalendar::startOfDay(requested))
        throw CNBError::invalidData();

    CNBDailyRates out;
    QSet<QString> seenCodes;
    out.rates.reserve(lines.size() - 2);
    for (qsizetype i = 2; i < lines.size(); ++i)
        out.rates.append(readRow(lines[i], seenCodes));
    out.requestedDate = PragueCalendar::dayKey(requested);
    out.rateDate = PragueCalendar::dayKey(*rateDay);
    out.fetchedAt = fetchedAt;
    return out;
}

} // namespace zorvik
