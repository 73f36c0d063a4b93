#pragma once

#include "core/overview/dashboard_period.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

namespace zorvik {

class SettingsStore;

// The overview's cards in catalogue order, the order of defaults and of completing a layout.
enum class OverviewCard { Balance, Totals, MonthlyChanges, Cashflow, Attention, Budgets, Expenses, Income, Reserve, Currencies };

QString overviewCardRawValue(OverviewCard card);
std::optional<OverviewCard> overviewCardFromRawValue(const QString &raw);
// The name the customisation sheet lists the card under.
QString overviewCardTitle(OverviewCard card);
QList<OverviewCard> allOverviewCards();
// The cards that may stand two in a row.
bool isHalfWidthOverviewCard(OverviewCard card);
// Greedy pairs from the left when wide: two half-width cards, or the cash flow followed
// directly by the attention card; every other card stands alone.
QList<QList<OverviewCard>> overviewCardRows(const QList<OverviewCard> &cards, bool wide);

inline size_t qHash(OverviewCard card, size_t seed = 0)
{
    return ::qHash(int(card), seed);
}

// The overview layout: card order, switched-off cards and the period it opens with.
struct OverviewConfiguration {
    QList<OverviewCard> order = allOverviewCards();
    QSet<OverviewCard> hidden;
    DashboardPeriod defaultPeriod = DashboardPeriod::Month;

    // Each card once, at its first place, the missing ones appended in catalogue order.
    OverviewConfiguration normalized() const;
    // The normalised order without the hidden cards.
    QList<OverviewCard> visible() const;

    // {"order":[…],"hidden":[…],"defaultPeriod":"…"} in that key order, no white space.
    QByteArray toJson() const;
    // All three keys required, every name one of the raw values; extra keys ignored.
    static std::optional<OverviewConfiguration> fromJson(const QByteArray &utf8);

    friend bool operator==(const OverviewConfiguration &, const OverviewConfiguration &) = default;
};

// The stored overview layout. Loading never writes; an unreadable value stays as it is
// until the next save replaces it.
class OverviewPreferences : public QObject {
    Q_OBJECT

public:
    static inline const QString layoutKey = QStringLiteral("zorvik.overview.layout.v1");

    explicit OverviewPreferences(SettingsStore &defaults, QObject *parent = nullptr);

    const OverviewConfiguration &configuration() const { return m_configuration; }
    // Held only, not stored; tells only on a real change.
    void setConfiguration(const OverviewConfiguration &configuration);
    // Normalises, stores the bytes (also when unchanged) and then holds the normal form.
    void save(const OverviewConfiguration &configuration);

Q_SIGNALS:
    void configurationChanged();

private:
    SettingsStore &m_defaults;
    OverviewConfiguration m_configuration;
};

} // namespace zorvik
