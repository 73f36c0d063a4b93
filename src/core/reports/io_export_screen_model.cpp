/*
 * Holds the state of the foreign-service export screen and derives what the screen shows from it.
 * The period, the switches and the inputs feed IOExportBuilder::rows through a DerivedValue, which
 * may compute off the main thread. When a result lands, rowsChanged, selectionChanged and a
 * refresh of neededDates follow. Switched-off rows are a set of vurIDs kept apart from the rows.
 * So switching a row emits selectionChanged without recomputing, and an exclusion survives a
 * recompute whenever its id comes back. Notices report how an export or a save went.
 */
#include "core/reports/io_export_screen_model.h"

#include "core/fx/cnb_packet_lookup.h"
#include "foundation/money_format.h"
#include "foundation/prague_calendar.h"

#include <algorithm>

namespace zorvik {

IOExportScreenModel::IOExportScreenModel(Instant now, QObject *parent) : QObject(parent)
{
    m_options.from = PragueCalendar::monthInterval(now).start;
    m_options.through = now;
    m_options.foreignCurrencyCandidates = true;
    m_options.includeIncome = false;
    // A new row list changes which rows are selected and which days need rates, so all three
    // updates follow every result that lands.
    connect(&m_rows, &DerivedValueSignals::valueChanged, this, [this] {
        Q_EMIT rowsChanged();
        Q_EMIT selectionChanged();
        updateNeededDates();
    });
    connect(&m_rows, &DerivedValueSignals::isComputingChanged, this, &IOExportScreenModel::isComputingChanged);
}

IOExportScreenModel::~IOExportScreenModel()
{
    // The pending computation is abandoned first, while every member still exists.
    m_rows.abandon();
}

void IOExportScreenModel::setInputs(QList<VurTransaction> transactions, QList<CategoryValue> categories,
                                    Packets packets)
{
    m_transactions = std::move(transactions);
    m_categories = std::move(categories);
    m_packets = std::move(packets);
    // Every call recomputes, even when the inputs equal the previous ones.
    recompute();
}

void IOExportScreenModel::setSynchronous(bool synchronous)
{
    m_rows.setMode(synchronous ? DerivedValue<QList<IOExportRow>>::Mode::synchronous
                               : DerivedValue<QList<IOExportRow>>::Mode::concurrent);
}

void IOExportScreenModel::setFrom(Instant from)
{
    // An equal value returns early, with no signal and no recompute. The same holds for the three
    // setters below.
    if (m_options.from == from)
        return;
    m_options.from = from;
    Q_EMIT periodChanged();
    recompute();
}

void IOExportScreenModel::setThrough(Instant through)
{
    if (m_options.through == through)
        return;
    m_options.through = through;
    Q_EMIT periodChanged();
    recompute();
}

void IOExportScreenModel::setIncludeCandidates(bool on)
{
    if (m_options.foreignCurrencyCandidates == on)
        return;
    m_options.foreignCurrencyCandidates = on;
    Q_EMIT switchesChanged();
    recompute();
}

void IOExportScreenModel::setIncludeIncome(bool on)
{
    if (m_options.includeIncome == on)
        return;
    m_options.includeIncome = on;
    Q_EMIT switchesChanged();
    recompute();
}

void IOExportScreenModel::setIncluded(const QString &vurID, bool included)
{
    // Including counts as a change only if the id was in the set, and remove() has already done
    // the work. Excluding counts only if the id was absent; it is inserted below. Excluding an id
    // twice emits nothing the second time.
    const bool changed = included ? m_excluded.remove(vurID) : !m_excluded.contains(vurID);
    if (!changed)
        return;
    if (!included)
        m_excluded.insert(vurID);
    Q_EMIT selectionChanged();
    updateNeededDates();
}

void IOExportScreenModel::setNotice(std::optional<QString> notice)
{
    if (m_notice == notice)
        return;
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}

void IOExportScreenModel::resetForAccount()
{
    // The notice is cleared even when nothing was switched off.
    setNotice(std::nullopt);
    if (m_excluded.isEmpty())
        return;
    m_excluded.clear();
    Q_EMIT selectionChanged();
    updateNeededDates();
}

QList<IOExportRow> IOExportScreenModel::selected() const
{
    QList<IOExportRow> chosen;
    // rows() is the last result that landed, which may still belong to earlier inputs while a
    // recompute runs.
    for (const IOExportRow &row : rows()) {
        if (!m_excluded.contains(row.vurID))
            chosen.append(row);
    }
    return chosen;
}

int IOExportScreenModel::missing() const
{
    int count = 0;
    for (const IOExportRow &row : rows()) {
        // A selected row without a CZK amount is one that has no ČNB conversion.
        if (!m_excluded.contains(row.vurID) && !row.amountCZK)
            ++count;
    }
    return count;
}

QStringList IOExportScreenModel::refreshDates() const
{
    QStringList days;
    for (const IOExportRow &row : rows()) {
        // CZK rows need no rate. Days repeat here; updateNeededDates removes the repeats.
        if (!m_excluded.contains(row.vurID) && row.currency != QLatin1String("CZK"))
            days.append(row.date);
    }
    return days;
}

QStringList IOExportScreenModel::neededDates() const
{
    return m_neededDates;
}

Decimal IOExportScreenModel::selectedSumCZK() const
{
    Decimal sum;
    for (const IOExportRow &row : rows()) {
        // Rows without a conversion add nothing, so the sum is incomplete whenever missing() is
        // above zero.
        if (!m_excluded.contains(row.vurID) && row.amountCZK)
            sum += *row.amountCZK;
    }
    return sum;
}

std::optional<QString> IOExportScreenModel::periodWarning() const
{
    // Prague days are compared the way rows() compares them. So `through` earlier on the same day
    // as `from` raises no warning.
    if (PragueCalendar::startOfDay(m_options.through) < PragueCalendar::startOfDay(m_options.from))
        return invertedPeriodWarning;
    return std::nullopt;
}

QString IOExportScreenModel::summary() const
{
    return QStringLiteral("Vybráno %1 z %2 · součet dostupných přepočtů %3")
        .arg(selected().size())
        .arg(rows().size())
        .arg(formatMoney(selectedSumCZK(), QStringLiteral("CZK")));
}

std::optional<QString> IOExportScreenModel::missingWarning() const
{
    const int count = missing();
    // No missing conversion means no warning.
    if (count < 1)
        return std::nullopt;
    return QStringLiteral("Chybí kurz ČNB u %1 řádků — zkus Obnovit kurzy. V exportu zůstanou prázdné / null; "
                          "součet je neúplný.")
        .arg(count);
}

bool IOExportScreenModel::canRefreshRates(bool ratesLoading) const
{
    return !ratesLoading && !refreshDates().isEmpty();
}

bool IOExportScreenModel::canExport(bool ratesLoading) const
{
    // Besides the running recompute, a rate download in progress also blocks export.
    if (ratesLoading || isComputing())
        return false;
    // At least one selected row is needed, so an empty period or a fully switched-off list cannot
    // be exported.
    return std::any_of(rows().cbegin(), rows().cend(),
                       [this](const IOExportRow &row) { return !m_excluded.contains(row.vurID); });
}

QString IOExportScreenModel::fileName(bool json) const
{
    // The name is built from the Prague day keys of from and through, with the extension chosen by
    // the format.
    return QStringLiteral("Zorvik-IO-%1-%2.%3")
        .arg(PragueCalendar::dayKey(m_options.from), PragueCalendar::dayKey(m_options.through),
             json ? QStringLiteral("json") : QStringLiteral("csv"));
}

std::optional<QByteArray> IOExportScreenModel::fileData(bool json)
{
    const QList<IOExportRow> chosen = selected();
    // CSV never fails. Only JSON can give nothing, and only that path sets the failure notice.
    if (!json)
        return IOExportBuilder::csv(chosen);
    std::optional<QByteArray> bytes = IOExportBuilder::json(chosen);
    if (!bytes)
        setNotice(failedJsonNotice);
    return bytes;
}

void IOExportScreenModel::saved(bool written)
{
    setNotice(written ? savedNotice : failedWriteNotice);
}

void IOExportScreenModel::recompute()
{
    // The inputs and options are copied into the capture, so later setters cannot change what a
    // running computation reads.
    m_rows.request([transactions = m_transactions, categories = m_categories, options = m_options,
                    packets = m_packets] {
        // The rate lookup refers to the captured copy of the packets, which lives as long as this
        // call.
        return IOExportBuilder::rows(transactions, categories, options,
                                     [&packets](Instant date) { return cnbPacket(packets, date); });
    });
}

void IOExportScreenModel::updateNeededDates()
{
    QStringList days = refreshDates();
    std::sort(days.begin(), days.end());
    // Sorting first lets unique drop every repeat. The comparison after it avoids a signal when
    // the distinct days have not changed.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (days == m_neededDates)
        return;
    m_neededDates = days;
    Q_EMIT neededDatesChanged();
}

} // namespace zorvik
