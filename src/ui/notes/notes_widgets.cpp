#include "ui/notes/notes_widgets.h"

#include "ui/design/vessa_text_preferences.h"

#include <QLabel>

namespace zorvik {

QLabel *notesText(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, size, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}

void notesFieldStyle(QWidget *field)
{
    auto apply = [field] {
        const QString type = QString::fromLatin1(field->metaObject()->className());
        field->setStyleSheet(QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; "
                                            "border-radius: 6px; padding: 4px 6px; }")
                                 .arg(type, VessaTheme::surface().name(QColor::HexArgb),
                                      VessaTheme::text().name(QColor::HexArgb), VessaTheme::border().name(QColor::HexArgb)));
    };
    apply();
    QObject::connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, field, apply);
}

} // namespace zorvik
