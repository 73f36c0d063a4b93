#pragma once

#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QString>
#include <QUuid>
#include <optional>

class QLabel;
class QWidget;

namespace zorvik {
class VurAccountsModel;
}

namespace zorvik {

// The small print of the notes card and the document viewer, in points at standard size.
inline constexpr qreal notesHelpSize = 12;
inline constexpr qreal notesBodySize = 13;
// The body text of the sheets and the detail pane.
inline constexpr qreal notesSheetBodySize = 14;

// A wrapped plain-text label in a scaled font and a theme colour that follow their settings.
QLabel *notesText(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal);

// The same label, its text selectable by mouse and keyboard.
QLabel *selectableText(QLabel *label);

// The id of the active local account; none without a registry or an active account.
std::optional<QUuid> notesActiveAccount(VurAccountsModel *accounts);

// A document's size in Czech: whole bytes below 1 000 with the noun in its Czech plural
// ("1 bajt", "3 bajty", "600 bajtů"), above that in decimal units with one decimal ("1,5 kB").
QString documentSizeText(qint64 bytes);

// A rounded, bordered field in the theme's colours, kept in step with the appearance.
void notesFieldStyle(QWidget *field);

} // namespace zorvik
