/*
 * Maps each settings card to a creation function; building a card never entered yields null.
 */
#include "ui/kit/settings_card_registry.h"

namespace zorvik {

void SettingsCardRegistry::setEntry(SettingsCard card, Create create)
{
    // A second entry for a card replaces the first.
    m_entries.insert(card, std::move(create));
}

QWidget *SettingsCardRegistry::create(SettingsCard card, const ViewEnvironment &environment, QWidget *parent) const
{
    const auto found = m_entries.constFind(card);
    return found == m_entries.cend() ? nullptr : (*found)(environment, parent);
}

} // namespace zorvik
