/*
 * Maps each DashboardSection to its stored raw value, its Czech title and its symbol name through
 * one static table, and parses a comma-separated favourites string back into sections. Lookups by
 * section index the table directly by the enum's numeric value, while lookups by raw value and the
 * list of all sections go through the raw_value_lookup helpers over the same table.
 */
#include "core/shell/dashboard_section.h"

#include "foundation/raw_value_lookup.h"

#include <array>

namespace zorvik {

namespace {

struct SectionEntry {
    DashboardSection value;
    QString rawValue;
    QString title;
    QString symbol;
};

const std::array<SectionEntry, 15> &sections()
{
    using S = DashboardSection;
    // Built once on first use; C++ guarantees a function-local static is initialised only once,
    // even across threads.
    static const std::array<SectionEntry, 15> table{{
        {S::Overview, QStringLiteral("overview"), QStringLiteral("Přehled"), QStringLiteral("square.grid.2x2.fill")},
        {S::Transactions, QStringLiteral("transactions"), QStringLiteral("Pohyby"),
         QStringLiteral("arrow.left.arrow.right")},
        {S::Categories, QStringLiteral("categories"), QStringLiteral("Kategorie"), QStringLiteral("tag")},
        {S::Budgets, QStringLiteral("budgets"), QStringLiteral("Rozpočty"), QStringLiteral("chart.bar.xaxis")},
        {S::Review, QStringLiteral("review"), QStringLiteral("Ke kontrole"), QStringLiteral("checklist")},
        {S::Forecast, QStringLiteral("forecast"), QStringLiteral("Výhled výdajů"),
         QStringLiteral("calendar.badge.clock")},
        {S::Currencies, QStringLiteral("currencies"), QStringLiteral("Měny"), QStringLiteral("eurosign")},
        {S::Subscriptions, QStringLiteral("subscriptions"), QStringLiteral("Předplatné"), QStringLiteral("repeat")},
        {S::Calendar, QStringLiteral("calendar"), QStringLiteral("Kalendář"), QStringLiteral("calendar")},
        {S::Taxes, QStringLiteral("taxes"), QStringLiteral("Daně"), QStringLiteral("percent")},
        {S::Reports, QStringLiteral("reports"), QStringLiteral("Reporty"), QStringLiteral("text.document")},
        {S::IoExport, QStringLiteral("ioExport"), QStringLiteral("IO export"), QStringLiteral("arrow.down.to.line")},
        {S::QrPayment, QStringLiteral("qrPayment"), QStringLiteral("QR platba"), QStringLiteral("qrcode")},
        {S::Rules, QStringLiteral("rules"), QStringLiteral("Pravidla třídění"),
         QStringLiteral("line.3.horizontal.decrease")},
        {S::Settings, QStringLiteral("settings"), QStringLiteral("Nastavení"), QStringLiteral("gearshape")},
    }};
    return table;
}

const SectionEntry &entry(DashboardSection section)
{
    // No bounds check: the section's numeric value is the row, so rows must stay in enum order and
    // the array size must match the enumerators.
    return sections()[static_cast<size_t>(section)];
}

} // namespace

QString dashboardSectionRawValue(DashboardSection section)
{
    return entry(section).rawValue;
}

std::optional<DashboardSection> dashboardSectionFromRawValue(const QString &raw)
{
    return caseForRawValue(sections(), raw);
}

QString dashboardSectionTitle(DashboardSection section)
{
    return entry(section).title;
}

QString dashboardSectionSymbol(DashboardSection section)
{
    return entry(section).symbol;
}

QList<DashboardSection> allDashboardSections()
{
    return casesOf(sections());
}

QList<DashboardSection> dashboardFavorites(const QString &stored)
{
    QList<DashboardSection> favorites;
    // SkipEmptyParts drops the empty pieces from doubled or trailing commas; pieces are not
    // trimmed, so " review" finds no section.
    for (const QString &piece : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto section = dashboardSectionFromRawValue(piece);
        // Unknown names, Overview, Settings and repeats are skipped, and the first occurrences
        // keep their order. Example: "review,,overview,bogus,review,taxes" gives Review, Taxes.
        if (!section || *section == DashboardSection::Overview || *section == DashboardSection::Settings
            || favorites.contains(*section))
            continue;
        favorites.append(*section);
    }
    return favorites;
}

} // namespace zorvik
