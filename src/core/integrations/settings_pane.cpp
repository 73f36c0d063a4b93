/*
 * Keeps the raw value, Czech title, symbol name and subtitle of each settings pane in one static
 * table, and every accessor reads its row. Rows follow the enum's order, so entry indexes the
 * table by the enum's integer value. The same order is the chooser order returned by
 * allSettingsPanes. Raw values map back to panes through the shared raw-value helpers over the
 * same rows.
 */
#include "core/integrations/settings_pane.h"

#include "foundation/raw_value_lookup.h"

#include <array>

namespace zorvik {

namespace {

struct PaneEntry {
    SettingsPane value;
    QString rawValue;
    QString title;
    QString symbol;
    QString subtitle;
};

const std::array<PaneEntry, 6> &panes()
{
    // Row order must match the SettingsPane declaration, because entry uses the enum value as the
    // index. Data, value 2, reads the third row, so a reordered row would give a pane another
    // pane's texts.
    static const std::array<PaneEntry, 6> table{{
        {SettingsPane::Accounts, QStringLiteral("accounts"), QStringLiteral("Účty a připojení"),
         QStringLiteral("person.crop.circle"),
         QStringLiteral("Správa účtů, token pro čtení a vlastní účty pro převody.")},
        {SettingsPane::Synchronization, QStringLiteral("synchronization"), QStringLiteral("Synchronizace"),
         QStringLiteral("arrow.clockwise"),
         QStringLiteral("Automatické načítání, stav spojení a rozsah místní historie.")},
        {SettingsPane::Data, QStringLiteral("data"), QStringLiteral("Zálohy a data"), QStringLiteral("externaldrive"),
         QStringLiteral("Zálohování, obnova a správa dat uložených na tomto počítači.")},
        {SettingsPane::Notifications, QStringLiteral("notifications"), QStringLiteral("Oznámení"),
         QStringLiteral("bell"), QStringLiteral("Kurzová oznámení a návrhy připomínek do Kalendáře.")},
        {SettingsPane::Appearance, QStringLiteral("appearance"), QStringLiteral("Vzhled"),
         QStringLiteral("paintbrush"), QStringLiteral("Vzhled, velikost textu a přehled klávesového ovládání.")},
        {SettingsPane::Integrations, QStringLiteral("integrations"), QStringLiteral("Propojené aplikace"),
         QStringLiteral("link"), QStringLiteral("Otevírání dalších aplikací a povolení akcí z příkazové řádky.")},
    }};
    return table;
}

const PaneEntry &entry(SettingsPane pane)
{
    // Each declared enumerator is 0 to 5 and lands inside the six rows.
    return panes()[static_cast<size_t>(pane)];
}

} // namespace

QString settingsPaneRawValue(SettingsPane pane)
{
    return entry(pane).rawValue;
}

std::optional<SettingsPane> settingsPaneFromRawValue(const QString &raw)
{
    // caseForRawValue searches these same rows, so the rawValue strings here are the stored forms
    // it compares against.
    return caseForRawValue(panes(), raw);
}

QString settingsPaneTitle(SettingsPane pane)
{
    return entry(pane).title;
}

QString settingsPaneSymbol(SettingsPane pane)
{
    return entry(pane).symbol;
}

QString settingsPaneSubtitle(SettingsPane pane)
{
    return entry(pane).subtitle;
}

QList<SettingsPane> allSettingsPanes()
{
    return casesOf(panes());
}

} // namespace zorvik
