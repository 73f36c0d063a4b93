/*
 * Maps a status kind to a symbol name and a colour token and hands both to the symbol label it
 * extends. setKind runs the same mapping again, so a message can change kind in place without
 * being rebuilt.
 */
#include "ui/design/vessa_status_message.h"

namespace zorvik {

VessaStatusMessage::VessaStatusMessage(const QString &message, Kind kind, QWidget *parent)
    : VessaSymbolLabel(message, symbolFor(kind), colorFor(kind), QFont::Normal, parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("status-message"));
}

void VessaStatusMessage::setKind(Kind kind)
{
    m_kind = kind;
    setSymbol(symbolFor(kind));
    setColor(colorFor(kind));
}

QString VessaStatusMessage::symbolFor(Kind kind)
{
    switch (kind) {
    case Kind::Information:
        return QStringLiteral("info.circle");
    case Kind::Success:
        return QStringLiteral("checkmark.circle.fill");
    case Kind::Warning:
    case Kind::Error:
        break;
    }
    // Warning and Error both fall through to here and share the triangle symbol; only the colour
    // token chosen in colorFor tells them apart.
    return QStringLiteral("exclamationmark.triangle.fill");
}

VessaTheme::Token VessaStatusMessage::colorFor(Kind kind)
{
    switch (kind) {
    case Kind::Information:
        return VessaTheme::Token::SecondaryText;
    case Kind::Success:
        return VessaTheme::Token::Income;
    case Kind::Warning:
        return VessaTheme::Token::Warning;
    case Kind::Error:
        break;
    }
    return VessaTheme::Token::Expense;
}

} // namespace zorvik
