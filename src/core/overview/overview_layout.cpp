/*
 * Maps overview cards to stored names, titles and widths through one static table, lays cards out
 * in rows, and keeps the user's layout. OverviewConfiguration normalises the order, lists the
 * visible cards and converts to and from JSON. OverviewPreferences reads that JSON from the
 * settings store once, when constructed. On save it writes the normalised form first, and only
 * then holds it and announces the change.
 */
#include "core/overview/overview_layout.h"

#include "core/kit/assign_if_changed.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/raw_value_lookup.h"
#include "platform/settings_store.h"

#include <array>

namespace zorvik {

namespace {

struct CardEntry {
    OverviewCard value;
    QString rawValue;
    QString title;
    bool halfWidth;
};

const std::array<CardEntry, 10> &cards()
{
    using C = OverviewCard;
    // Rows must stay in the enum's declaration order, because entry() indexes this table by the
    // card's integer value and allOverviewCards reads its list from here.
    static const std::array<CardEntry, 10> table{{
        {C::Balance, QStringLiteral("balance"), QStringLiteral("Zůstatek účtu"), false},
        {C::Totals, QStringLiteral("totals"), QStringLiteral("Příjmy, výdaje a rozdíl"), false},
        {C::MonthlyChanges, QStringLiteral("monthlyChanges"), QStringLiteral("Co se tento měsíc změnilo"), false},
        {C::Cashflow, QStringLiteral("cashflow"), QStringLiteral("Vývoj příjmů a výdajů"), false},
        {C::Attention, QStringLiteral("attention"), QStringLiteral("Co potřebuje pozornost"), true},
        {C::Budgets, QStringLiteral("budgets"), QStringLiteral("Rozpočty"), false},
        {C::Expenses, QStringLiteral("expenses"), QStringLiteral("Výdajové kategorie"), true},
        {C::Income, QStringLiteral("income"), QStringLiteral("Příjmové kategorie"), true},
        {C::Reserve, QStringLiteral("reserve"), QStringLiteral("Odklad na daně"), true},
        {C::Currencies, QStringLiteral("currencies"), QStringLiteral("Kurzy měn"), true},
    }};
    return table;
}

const CardEntry &entry(OverviewCard card)
{
    // A new card needs both a row in the table and a larger array size, or this index runs past
    // the table.
    return cards()[static_cast<size_t>(card)];
}

// A JSON array of card names; none when it is not one or holds any other value.
std::optional<QList<OverviewCard>> cardList(const JsonObject &object, QStringView key)
{
    const auto array = object.array(key);
    if (!array.isOk())
        return std::nullopt;
    QList<OverviewCard> list;
    for (const JsonValue &value : array.value()) {
        if (!value.isString())
            return std::nullopt;
        const auto card = overviewCardFromRawValue(value.toString());
        if (!card)
            return std::nullopt;
        // Duplicate names pass through here; normalized() removes them later.
        list.append(*card);
    }
    return list;
}

JsonArray cardArray(const QList<OverviewCard> &list)
{
    JsonArray array;
    array.reserve(list.size());
    for (OverviewCard card : list)
        array.append(overviewCardRawValue(card));
    return array;
}

} // namespace

QString overviewCardRawValue(OverviewCard card)
{
    return entry(card).rawValue;
}

std::optional<OverviewCard> overviewCardFromRawValue(const QString &raw)
{
    return caseForRawValue(cards(), raw);
}

QString overviewCardTitle(OverviewCard card)
{
    return entry(card).title;
}

QList<OverviewCard> allOverviewCards()
{
    return casesOf(cards());
}

bool isHalfWidthOverviewCard(OverviewCard card)
{
    return entry(card).halfWidth;
}

QList<QList<OverviewCard>> overviewCardRows(const QList<OverviewCard> &list, bool wide)
{
    QList<QList<OverviewCard>> rows;
    for (OverviewCard card : list) {
        // A card joins the previous row only when that row still holds one card. For example,
        // Expenses, Income, Reserve become [Expenses, Income] then [Reserve]. When not wide, every
        // card gets its own row.
        if (wide && !rows.isEmpty() && rows.last().size() == 1) {
            const OverviewCard previous = rows.last().first();
            if ((isHalfWidthOverviewCard(previous) && isHalfWidthOverviewCard(card))
                || (previous == OverviewCard::Cashflow && card == OverviewCard::Attention)) {
                rows.last().append(card);
                continue;
            }
        }
        rows.append({card});
    }
    return rows;
}

OverviewConfiguration OverviewConfiguration::normalized() const
{
    // Keeps hidden and defaultPeriod as they are and rebuilds only the order. For example,
    // [Income, Balance, Income] becomes Income, Balance, then the eight other cards in catalogue
    // order.
    OverviewConfiguration normal = *this;
    normal.order.clear();
    QSet<OverviewCard> seen;
    for (OverviewCard card : order) {
        if (!seen.contains(card)) {
            seen.insert(card);
            normal.order.append(card);
        }
    }
    for (OverviewCard card : allOverviewCards()) {
        if (!seen.contains(card))
            normal.order.append(card);
    }
    return normal;
}

QList<OverviewCard> OverviewConfiguration::visible() const
{
    QList<OverviewCard> shown;
    // Filtering runs over the normalised order, so the result is complete and free of duplicates
    // even when the stored order is not.
    for (OverviewCard card : normalized().order) {
        if (!hidden.contains(card))
            shown.append(card);
    }
    return shown;
}

QByteArray OverviewConfiguration::toJson() const
{
    // A set has no order; the catalogue order keeps the stored bytes stable.
    QList<OverviewCard> hiddenInOrder;
    for (OverviewCard card : allOverviewCards()) {
        if (hidden.contains(card))
            hiddenInOrder.append(card);
    }
    JsonObject object;
    // The order is written as held, not normalised; save normalises before calling this.
    object.insert(QStringLiteral("order"), cardArray(order));
    object.insert(QStringLiteral("hidden"), cardArray(hiddenInOrder));
    object.insert(QStringLiteral("defaultPeriod"), dashboardPeriodRawValue(defaultPeriod));
    return writeJson(object);
}

std::optional<OverviewConfiguration> OverviewConfiguration::fromJson(const QByteArray &utf8)
{
    const auto parsed = parseJson(utf8);
    // Any value other than a JSON object, including bytes that do not parse, gives none.
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const JsonObject &object = parsed->toObject();
    const auto order = cardList(object, u"order");
    const auto hidden = cardList(object, u"hidden");
    const auto periodText = object.string(u"defaultPeriod");
    if (!order || !hidden || !periodText.isOk())
        return std::nullopt;
    const auto period = dashboardPeriodFromRawValue(periodText.value());
    if (!period)
        return std::nullopt;
    // Duplicates in the hidden list collapse in the set, while duplicates in the order stay until
    // normalized().
    return OverviewConfiguration{*order, QSet<OverviewCard>(hidden->begin(), hidden->end()), *period};
}

OverviewPreferences::OverviewPreferences(SettingsStore &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    const auto stored = m_defaults.bytes(layoutKey);
    // A failed read or unparsable bytes leave the default configuration in place, and nothing is
    // written back.
    if (stored.ok()) {
        if (const auto layout = OverviewConfiguration::fromJson(stored.value))
            m_configuration = layout->normalized();
    }
}

void OverviewPreferences::setConfiguration(const OverviewConfiguration &configuration)
{
    assignAndNotify(this, m_configuration, configuration, &OverviewPreferences::configurationChanged);
}

void OverviewPreferences::save(const OverviewConfiguration &configuration)
{
    const OverviewConfiguration normal = configuration.normalized();
    // When the store refuses the bytes, the held configuration stays and no signal is sent. The
    // held value therefore never runs ahead of what was stored.
    if (!m_defaults.setBytes(layoutKey, normal.toJson()))
        return;
    setConfiguration(normal);
}

} // namespace zorvik
