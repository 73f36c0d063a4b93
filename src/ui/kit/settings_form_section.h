#pragma once

#include "ui/design/vessa_card.h"

namespace zorvik {

// One titled section of a settings pane: the title as a heading, an optional control at
// the trailing end of the header, and the section's rows below. Every settings card is
// built from it, so all panes look alike.
class SettingsFormSection : public VessaCard {
    Q_OBJECT

public:
    // Takes ownership of `content` and `accessory` (none for a header with the title only).
    SettingsFormSection(const QString &title, QWidget *content, QWidget *accessory = nullptr,
                        QWidget *parent = nullptr);
};

} // namespace zorvik
