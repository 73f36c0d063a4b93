/*
 * Builds the sheet that creates or renames a category: a form with a name field and a group
 * picker, the categorisation status line, and the Cancel and Save buttons. refresh recomputes the
 * title from the service's categories, locks the group once the category is stored and enables
 * Save according to CategoryList::canSave. It runs on every keystroke and on each
 * categoriesChanged signal. save sends the typed values to the service and closes the sheet only
 * when the service accepts them.
 */
#include "ui/categories/category_editor.h"

#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_list.h"
#include "ui/categories/categorization_status_view.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zorvik {

// The title is computed here from the categories at opening and again on every refresh.
CategoryEditor::CategoryEditor(const ViewEnvironment &environment, const CategoryValue &category, QWidget *parent)
    : SheetFrame(CategoryList::editorTitle(category, environment.sync->categories()), parent)
    , m_sync(environment.sync)
    , m_category(category)
    , m_name(new QLineEdit(category.name))
    , m_group(new QComboBox)
    , m_status(new CategorizationStatusView(environment))
    , m_cancel(new VessaButton(QStringLiteral("Zrušit")))
    , m_save(new VessaPrimaryButton(QStringLiteral("Uložit")))
{
    vessaSetIdentifier(this, QStringLiteral("category-editor"));
    keepSize(sheetWidth);
    coverWhenPrivate();

    auto *form = new QWidget;
    form->setMinimumHeight(formHeight);
    auto *formLayout = new QFormLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    vessaSetIdentifier(m_name, QStringLiteral("category-name"), QStringLiteral("Název"));
    formLayout->addRow(QStringLiteral("Název"), m_name);
    // Each kind becomes one picker item, with the kind's int as the item data. findData then
    // selects the item for the category's own kind.
    for (CategoryKind kind : allCategoryKinds)
        m_group->addItem(CategoryList::groupTitle(kind), QVariant::fromValue(int(kind)));
    m_group->setCurrentIndex(m_group->findData(int(category.kind)));
    vessaSetIdentifier(m_group, QStringLiteral("category-group"), QStringLiteral("Skupina"));
    formLayout->addRow(QStringLiteral("Skupina"), m_group);
    column()->addWidget(form);
    column()->addWidget(m_status);

    vessaSetIdentifier(m_cancel, QStringLiteral("category-cancel"), m_cancel->text());
    vessaSetIdentifier(m_save, QStringLiteral("category-save"), m_save->text());
    setButtons(m_cancel, m_save);

    connect(m_name, &QLineEdit::textChanged, this, &CategoryEditor::refresh);
    connect(m_save, &QAbstractButton::clicked, this, &CategoryEditor::save);
    connect(environment.sync, &VurSyncService::categoriesChanged, this, &CategoryEditor::refresh);
    refresh();
}

// Starts from the stored copy, so the id and every other field are kept. Only the name and kind
// come from the widgets.
CategoryValue CategoryEditor::category() const
{
    CategoryValue value = m_category;
    value.name = m_name->text();
    value.kind = static_cast<CategoryKind>(m_group->currentData().toInt());
    return value;
}

void CategoryEditor::refresh()
{
    const QList<CategoryValue> categories = m_sync->categories();
    titleLabel()->setText(CategoryList::editorTitle(m_category, categories));
    // The group can change only while the category's id is not among the published categories.
    m_group->setEnabled(!CategoryList::isStored(m_category, categories));
    // Only the name decides whether Save is enabled. The group never does.
    m_save->setEnabled(CategoryList::canSave(m_name->text()));
}

void CategoryEditor::save()
{
    const CategoryValue value = category();
    // The name goes as typed: the store trims it.
    if (m_sync->saveCategory(value.id, value.name, value.kind))
        accept();
}

} // namespace zorvik
