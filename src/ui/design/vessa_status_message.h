#pragma once

#include "ui/design/vessa_symbol_label.h"

namespace zorvik {

// A sentence reporting information, success, a warning or an error, with the kind's
// symbol and colour. No background, padding or border of its own; long texts wrap.
class VessaStatusMessage : public VessaSymbolLabel {
    Q_OBJECT

public:
    enum class Kind { Information, Success, Warning, Error };

    VessaStatusMessage(const QString &message, Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    static QString symbolFor(Kind kind);
    static VessaTheme::Token colorFor(Kind kind);

private:
    Kind m_kind;
};

} // namespace zorvik
