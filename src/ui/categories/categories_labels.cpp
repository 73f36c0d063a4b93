/*
 * Factories for the text widgets of the categories area: a wrapping plain-text label and a check
 * box, each with its font bound to the shared text preferences.
 */
#include "ui/categories/categories_labels.h"

#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QCheckBox>
#include <QLabel>

namespace zorvik {

QLabel *categoriesLabel(qreal size, VessaTheme::Token color, const QString &text)
{
    auto *label = new VessaLabel(text);
    // Plain text means that markup characters in a category name are shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, size);
    VessaTheme::bindForeground(label, color);
    return label;
}

QCheckBox *categoriesToggle(const QString &text)
{
    auto *toggle = new QCheckBox(text);
    VessaTextPreferences::bindFont(toggle, 14);
    return toggle;
}

} // namespace zorvik
