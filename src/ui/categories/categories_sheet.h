#pragma once

#include <QDialog>

class QLabel;
class QVBoxLayout;

namespace zorvik {

class VessaSensitive;

// The frame of the category and rule sheets: a window-modal dialog on the background
// colour with a 26-point title, its column 16 apart inside a 24 margin. In privacy mode
// the column is covered, with "Zavřít" to close the sheet. Esc cancels; there is no
// default button, so Enter in a field never saves.
class CategoriesSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int margin = 24;
    static constexpr int spacing = 16;
    static constexpr qreal titleSize = 26;

    CategoriesSheet(const QString &title, QWidget *parent);

    QLabel *titleLabel() const { return m_title; }
    QVBoxLayout *column() const { return m_column; }
    VessaSensitive *cover() const { return m_cover; }

private:
    QLabel *m_title;
    QVBoxLayout *m_column;
    VessaSensitive *m_cover;
};

} // namespace zorvik
