/*
 * Lists the application's keyboard shortcuts as title and value rows, followed by two notes on
 * keyboard and screen reader use; the environment is not used. Most values are read from
 * CommandShortcuts, so the keys shown follow what those commands define, while "Esc" and the "nebo
 * Return" alternative are fixed text.
 */
#include "ui/integrations/keyboard_settings_section.h"

#include "ui/integrations/settings_section_texts.h"
#include "ui/kit/command_shortcuts.h"
#include "ui/kit/settings_value_row.h"

#include <QLayout>

namespace zorvik {

KeyboardSettingsSection::KeyboardSettingsSection(const ViewEnvironment &, QWidget *parent) : QWidget(parent)
{
    using namespace CommandShortcuts;
    auto *body = settingsSectionBody();
    // Joins alternatives, e.g. the texts A, B and C read "A / B / C".
    const QString or_ = QStringLiteral(" / ");
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Otevřít hlavní okno"), text(openMain())},
        {QStringLiteral("Pohyby / Předplatné / Měny"),
         text(transactions()) + or_ + text(subscriptions()) + or_ + text(currencies())},
        {QStringLiteral("Nastavení"), text(settings())},
        {QStringLiteral("Rychlé akce"), text(quickActions())},
        {QStringLiteral("Režim soukromí"), text(privacy())},
        {QStringLiteral("Hledat na aktuální obrazovce"), text(search())},
        {QStringLiteral("Detail vybraného pohybu"), text(movementDetail()) + QStringLiteral(" nebo Return")},
        {QStringLiteral("Zrušit výběr v tabulce / zavřít dialog"), QStringLiteral("Esc")},
    };
    // Rows are built and kept in m_rows in list order, which rows() exposes.
    for (const auto &[title, value] : rows) {
        auto *row = new SettingsValueRow(title, value, body);
        body->layout()->addWidget(row);
        m_rows << row;
    }
    body->layout()->addWidget(settingsNote(
        QStringLiteral("Šipkami procházej seznamy a tabulky. Více řádků vybereš pomocí Shift nebo Ctrl. Klávesou Tab "
                       "přecházíš mezi všemi ovládacími prvky; zpět použij Shift+Tab."),
        body));
    body->layout()->addWidget(
        settingsNote(QStringLiteral("Čtečka obrazovky (například Orca) čte názvy, hodnoty i stavy ovládacích prvků. "
                                    "Chyby, potvrzení a upozornění rozlišujeme také textem a symbolem."),
                     body));
    fillWithSettingsSection(this, QStringLiteral("Ovládání klávesnicí"), body);
}

} // namespace zorvik
