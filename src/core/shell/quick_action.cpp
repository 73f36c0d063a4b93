/*
 * Builds the entries of the quick-actions palette and filters them by a typed query. catalog fills
 * the list in a fixed order from the accounts, the active id and the privacy and expense flags.
 * search keeps the entries whose folded text holds every folded query term, without changing their
 * order.
 */
#include "core/shell/quick_action.h"

#include "foundation/text_rules.h"

#include <algorithm>

namespace zorvik {

QList<QuickAction> QuickAction::catalog(const QList<Account> &accounts, const std::optional<QUuid> &activeID,
                                        bool privacy, bool canAddExpense)
{
    QList<QuickAction> result;
    // 18 is the three fixed commands plus the fifteen sections, so the whole list needs one
    // allocation.
    result.reserve(18 + accounts.size());

    QString expenseSubtitle;
    // Privacy is checked first: while it is on, the subtitle asks to show private data even when
    // an expense could be added, and the entry stays disabled.
    if (privacy)
        expenseSubtitle = QStringLiteral("Nejdřív zobraz soukromé údaje");
    else if (canAddExpense)
        expenseSubtitle = QStringLiteral("Otevře formulář ve Výhledu výdajů");
    else
        expenseSubtitle = QStringLiteral("Nejdřív vyber účet s dostupným místním úložištěm");
    result.append({AddExpense{}, QStringLiteral("Přidat pravidelný náklad"), expenseSubtitle, QStringLiteral("plus"),
                   QStringLiteral("výdaj předplatné"), canAddExpense && !privacy});
    result.append({CustomizeOverview{}, QStringLiteral("Přizpůsobit Přehled"),
                   QStringLiteral("Pořadí karet, viditelnost a výchozí období"), QStringLiteral("slider.horizontal.3"),
                   QString(), true});
    // Title and icon show what the command would switch to; the entry is always enabled.
    result.append({Privacy{},
                   privacy ? QStringLiteral("Zobrazit soukromé údaje") : QStringLiteral("Skrýt soukromé údaje"),
                   QStringLiteral("Hlavní okno i ikona v systémové liště"),
                   privacy ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
                   QStringLiteral("soukromí částky zůstatek sdílení"), true});

    for (DashboardSection section : allDashboardSections()) {
        // Only Reports gets its own subtitle and extra keywords; other screens are found by their
        // title and the shared subtitle.
        const bool reports = section == DashboardSection::Reports;
        result.append({section, QStringLiteral("Otevřít ") + dashboardSectionTitle(section),
                       reports ? QStringLiteral("Vybrat období a připravit PDF nebo CSV")
                               : QStringLiteral("Přejít na obrazovku"),
                       dashboardSectionSymbol(section),
                       reports ? QStringLiteral("vytvořit report export přehled měsíční") : QString(), true});
    }

    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const Account &account = accounts.at(i);
        // Numbering follows the list order, so the same account can get another number when the
        // list changes.
        const QString name = privacy ? QStringLiteral("Účet %1").arg(i + 1) : account.label;
        // Without an active id, every account gets the inactive subtitle. The active account's
        // entry stays enabled.
        const bool active = activeID && *activeID == account.id;
        result.append({account.id, QStringLiteral("Přepnout na ") + name,
                       active ? QStringLiteral("Aktivní účet") : QStringLiteral("Přepne uložený účet bez synchronizace"),
                       QStringLiteral("building.columns"), QString(), true});
    }
    return result;
}

QList<QuickAction> QuickAction::search(const QString &query, const QList<QuickAction> &actions)
{
    // The folding already splits at any Unicode white space and joins with one space.
    const QStringList terms = foldedText(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A query of only white space has no terms and returns the list unchanged.
    if (terms.isEmpty())
        return actions;
    QList<QuickAction> result;
    for (const QuickAction &action : actions) {
        // Terms hold no spaces, so a term can never match across the joining spaces between
        // fields.
        const QString haystack =
            foldedText(action.title + QLatin1Char(' ') + action.subtitle + QLatin1Char(' ') + action.keywords);
        // Each term is a substring test, in any order. For example, "export report" keeps the
        // Reports entry because both words are in its keywords.
        const bool all = std::all_of(terms.cbegin(), terms.cend(),
                                     [&haystack](const QString &term) { return haystack.contains(term); });
        if (all)
            result.append(action);
    }
    return result;
}

} // namespace zorvik
