/*
 * Builds the shared frame of the category and rule sheets. It is a window-modal dialog that
 * deletes itself when closed and repaints its background from the theme whenever the appearance
 * changes. The title and the content sit in one column covered in privacy mode, and keepSize ties
 * the fixed width to the text scale.
 */
#include "ui/categories/categories_sheet.h"

#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

CategoriesSheet::CategoriesSheet(const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_title(new VessaHeadingLabel)
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setAutoFillBackground(true);
    // The lambda copies the palette and replaces only its Window role, so the other roles stay as
    // inherited. With setAutoFillBackground(true) set above, that role paints the dialog.
    vessaKeepInStep(this, "_sheetBackground", &VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, [this] {
        QPalette p = palette();
        p.setColor(QPalette::Window, VessaTheme::background());
        setPalette(p);
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(margin, margin, margin, margin);
    m_column->setSpacing(spacing);
    m_title->setText(title);
    m_title->setWordWrap(true);
    VessaTextPreferences::bindFont(m_title, titleSize, QFont::Bold);
    m_column->addWidget(m_title);
    outer->addWidget(body);
    m_cover = vessaSensitive(body, true);
}

void CategoriesSheet::keepSize(int width, std::optional<int> height)
{
    vessaKeepInStep(this, "_sheetSize", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this, width, height] {
                        // Only the width passes through scaled. A given height is applied
                        // unchanged at every text size.
                        setFixedWidth(qRound(VessaTextPreferences::shared().scaled(width)));
                        if (height)
                            setFixedHeight(*height);
                    });
}

QLabel *categoriesLabel(qreal size, VessaTheme::Token color, const QString &text)
{
    auto *label = new QLabel(text);
    // Plain text shows any markup characters in the text as typed.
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
