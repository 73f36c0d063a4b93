#pragma once

#include "core/categories/category_value.h"
#include "ui/design/vessa_theme.h"

#include <QLabel>
#include <QWidget>

class QAction;
class QMenu;
class QToolButton;

namespace zorvik {

// The coloured dot of a category; decoration only.
class CategoryDot : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 8;

    explicit CategoryDot(VessaTheme::Token color, QWidget *parent = nullptr);
    VessaTheme::Token color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VessaTheme::Token m_color;
};

// One category of the list: dot, name, "Archiv" for an archived one, and the options
// menu, whose items act at once.
class CategoryRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumRowHeight = 52;

    explicit CategoryRow(const CategoryValue &category, QWidget *parent = nullptr);

    const CategoryValue &category() const { return m_category; }
    CategoryDot *dot() const { return m_dot; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *archivedTag() const { return m_tag; }
    QToolButton *menuButton() const { return m_menuButton; }
    QAction *renameAction() const { return m_rename; }
    QAction *archiveAction() const { return m_archive; }

Q_SIGNALS:
    void renameRequested(const zorvik::CategoryValue &category);
    void archiveRequested(const zorvik::CategoryValue &category);

private:
    CategoryValue m_category;
    CategoryDot *m_dot;
    QLabel *m_name;
    QLabel *m_tag = nullptr;
    QToolButton *m_menuButton;
    QAction *m_rename;
    QAction *m_archive;
};

} // namespace zorvik
