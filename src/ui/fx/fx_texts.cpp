/*
 * Provides small builders shared by the currency screens: plain-text wrapping labels bound to the
 * text-size and theme preferences, a busy indicator, and a combo-box filler that updates without
 * signalling.
 */
#include "ui/fx/fx_texts.h"

#include "ui/design/vessa_text_preferences.h"

#include <QComboBox>
#include "ui/design/vessa_label.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>

namespace zorvik {

QLabel *fxLabel(const QString &text, qreal baseSize, VessaTheme::Token color, QFont::Weight weight, QWidget *parent)
{
    auto *label = new VessaLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    VessaTextPreferences::bindFont(label, baseSize, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}

QWidget *fxProgressIndicator(QWidget *parent)
{
    auto *progress = new QProgressBar(parent);
    // A range of 0 to 0 makes QProgressBar show a busy animation instead of a fill level.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(48, 6);
    return progress;
}

void fxSetMenuItems(QComboBox *menu, const QStringList &items, const QString &current)
{
    // Signals stay blocked for the whole function, so clearing, refilling and choosing an item
    // emit no index change.
    const QSignalBlocker blocker(menu);
    QStringList shown;
    for (int i = 0; i < menu->count(); ++i)
        shown.append(menu->itemText(i));
    // Items are replaced only when the list differs, so an unchanged menu keeps its open popup and
    // highlight.
    if (shown != items) {
        menu->clear();
        menu->addItems(items);
    }
    // indexOf gives -1 when current is not among the items, and index -1 leaves the combo box with
    // no choice.
    menu->setCurrentIndex(int(items.indexOf(current)));
}

} // namespace zorvik
