#pragma once

#include "ui/design/vessa_label.h"

namespace zorvik {

// The title of a card or section. Assistive tools announce it as a heading, so a
// screen-reader user can jump from card to card.
class VessaHeadingLabel : public VessaLabel {
    Q_OBJECT

public:
    explicit VessaHeadingLabel(QWidget *parent = nullptr);
};

} // namespace zorvik
