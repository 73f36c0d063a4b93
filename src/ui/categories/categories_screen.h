#pragma once

#include "core/categories/category_value.h"
#include "ui/categories/category_editor.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zorvik {

class CategorizationStatusView;
class CategoryRow;
class VessaButton;
class VessaDisclosureGroup;
class VessaSensitive;

// The income and expense categories of the active account: add, rename, archive and
// restore. Everything it shows is the account's own, so privacy mode covers it whole.
class CategoriesScreen : public QWidget {
    Q_OBJECT

public:
    static inline const QString subtitle = QStringLiteral("Tvoje členění příjmů a výdajů. Jen na tomto počítači.");
    static inline const QString archiveExplanation =
        QStringLiteral("Archivované kategorie zůstanou u historie. Pro nové zařazení a pravidla se nenabízejí. "
                       "Přejmenování se projeví i u dřívějších pohybů.");

    CategoriesScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // Clears the service's messages first, so the sheet starts without an old sentence.
    void openEditor(const CategoryValue &category);
    CategoryEditor *editor() const { return m_editor; }

    VessaButton *addButton() const { return m_add; }
    QCheckBox *archivedToggle() const { return m_showArchived; }
    QToolButton *archiveDisclosure() const;
    QLabel *archiveExplanationLabel() const { return m_explanation; }
    CategorizationStatusView *status() const { return m_status; }
    VessaSensitive *cover() const { return m_cover; }
    // The group headers and rows as listed, top to bottom.
    QList<QLabel *> groupHeaders() const;
    QList<CategoryRow *> rows() const;

private:
    void rebuildList();
    template <typename Widget>
    QList<Widget *> listed(const QString &name) const;

    ViewEnvironment m_environment;
    VessaButton *m_add;
    CategorizationStatusView *m_status;
    QCheckBox *m_showArchived;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    VessaDisclosureGroup *m_disclosure;
    QLabel *m_explanation;
    VessaSensitive *m_cover;
    QPointer<CategoryEditor> m_editor;
};

} // namespace zorvik
