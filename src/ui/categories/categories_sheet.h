#pragma once

#include "ui/design/vessa_theme.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace zorvik {

class VessaSensitive;

// The frame of the category and rule sheets: a window-modal dialog on the background
// colour with a 26-point title, its column 16 apart inside a 24 margin. In privacy mode
// the column is covered, with "Zavřít" to close the sheet. Esc cancels; there is no
// default button, so Enter in a field never saves. Built anew for each presentation, it
// deletes itself once closed.
class CategoriesSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int margin = 24;
    static constexpr int spacing = 16;
    static constexpr qreal titleSize = 26;

    CategoriesSheet(const QString &title, QWidget *parent);

    // Keeps the sheet `width` wide at the standard text size, wider in step with larger
    // text so its lines keep their room; with `height`, that high at every size.
    void keepSize(int width, std::optional<int> height = std::nullopt);

    QLabel *titleLabel() const { return m_title; }
    QVBoxLayout *column() const { return m_column; }
    VessaSensitive *cover() const { return m_cover; }

private:
    QLabel *m_title;
    QVBoxLayout *m_column;
    VessaSensitive *m_cover;
};

// A wrapping plain-text line of these sheets in a scaled font and a theme colour.
QLabel *categoriesLabel(qreal size, VessaTheme::Token color, const QString &text = {});

// The toggle of these screens: the desktop's check box with a 14-point label.
QCheckBox *categoriesToggle(const QString &text);

} // namespace zorvik
