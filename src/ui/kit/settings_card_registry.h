#pragma once

#include "core/integrations/settings_pane_table.h"
#include "ui/kit/view_environment.h"

#include <QHash>
#include <functional>

class QWidget;

namespace zorvik {

// How each settings card is built. The area that owns a card enters it through its
// module; the settings root asks for the cards of the shown pane and skips those no area
// has entered.
class SettingsCardRegistry {
public:
    using Create = std::function<QWidget *(const ViewEnvironment &environment, QWidget *parent)>;

    void setEntry(SettingsCard card, Create create);
    bool contains(SettingsCard card) const { return m_entries.contains(card); }
    // None for a card nobody has entered.
    QWidget *create(SettingsCard card, const ViewEnvironment &environment, QWidget *parent) const;

    template <typename Card>
    void setCard(SettingsCard card)
    {
        setEntry(card, [](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
            return new Card(environment, parent);
        });
    }

private:
    QHash<SettingsCard, Create> m_entries;
};

} // namespace zorvik
