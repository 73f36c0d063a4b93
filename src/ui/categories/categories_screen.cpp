/*
 * Builds the categories screen inside a ScreenFrame. It contains a status line, an archived
 * toggle, a card that lists categories grouped by kind, and a disclosure that explains the
 * archive, all under a privacy cover. The list is rebuilt from the sync service's categories
 * whenever the toggle flips or the service emits categoriesChanged. Rows send rename requests to
 * openEditor, which replaces any open editor, and send archive requests to the service. The add
 * button is enabled only while the service reports a local store.
 */
#include "ui/categories/categories_screen.h"

#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_list.h"
#include "ui/categories/categories_labels.h"
#include "ui/categories/categorization_status_view.h"
#include "ui/categories/category_editor.h"
#include "ui/categories/category_row.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/screen_frame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Returns a plain-text label in the secondary colour with a preference-bound font. It is used for
// the group headings and the archive explanation.
QLabel *secondaryText(const QString &text, qreal size, QFont::Weight weight = QFont::Normal)
{
    auto *label = new VessaLabel(text);
    label->setTextFormat(Qt::PlainText);
    VessaTextPreferences::bindFont(label, size, weight);
    VessaTheme::bindForeground(label, VessaTheme::Token::SecondaryText);
    return label;
}

} // namespace

CategoriesScreen::CategoriesScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_add(new VessaPrimaryButton(QStringLiteral("Přidat kategorii")))
    , m_status(new CategorizationStatusView(environment))
    , m_showArchived(categoriesToggle(QStringLiteral("Zobraz archivované")))
    , m_list(new QWidget)
    , m_listLayout(new QVBoxLayout(m_list))
    , m_disclosure(new VessaDisclosureGroup(QStringLiteral("Jak funguje archiv"), 12))
    , m_explanation(secondaryText(archiveExplanation, 12))
{
    vessaSetIdentifier(this, QStringLiteral("screen-categories"));
    VurSyncService *sync = environment.sync;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new ScreenFrame(DashboardSection::Categories, subtitle);
    outer->addWidget(frame);
    m_add->setSymbol(QStringLiteral("plus"));
    m_add->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    vessaSetIdentifier(m_add, QStringLiteral("categories-add"), m_add->text());
    frame->addAccessory(m_add);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ScreenFrame::spacing);
    column->addWidget(m_status);

    vessaSetIdentifier(m_showArchived, QStringLiteral("categories-show-archived"), m_showArchived->text());
    column->addWidget(m_showArchived);

    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    column->addWidget(vessaCard(m_list));

    vessaSetIdentifier(m_disclosure->headerButton(), QStringLiteral("categories-archive-help"),
                       m_disclosure->headerButton()->text());
    m_explanation->setWordWrap(true);
    m_disclosure->setContent(m_explanation);
    column->addWidget(m_disclosure);

    frame->addContent(body);
    // Names of the user's own categories; the cover cannot be lifted from the screen itself.
    m_cover = vessaSensitive(frame, false);

    // Adding a category opens the same editor as renaming, seeded with
    // CategoryList::newCategory().
    connect(m_add, &QAbstractButton::clicked, this, [this] { openEditor(CategoryList::newCategory()); });
    connect(m_showArchived, &QCheckBox::toggled, this, &CategoriesScreen::rebuildList);
    connect(sync, &VurSyncService::categoriesChanged, this, &CategoriesScreen::rebuildList);
    // The lambda runs once now and again on every availability change, so the button is correct
    // before any signal arrives.
    const auto storeState = [this, sync] { m_add->setEnabled(sync->localStoreAvailable()); };
    connect(sync, &VurSyncService::localStoreAvailableChanged, this, storeState);
    storeState();
    // This is the first fill of the list. Later rebuilds come from the archived toggle and from
    // categoriesChanged.
    rebuildList();
}

QToolButton *CategoriesScreen::archiveDisclosure() const { return m_disclosure->headerButton(); }

void CategoriesScreen::openEditor(const CategoryValue &category)
{
    m_environment.sync->clearCategoryMessages();
    // Only one editor is open at a time. The QPointer is null if the previous editor has already
    // been deleted, so close is called only on a live one.
    if (m_editor)
        m_editor->close();
    m_editor = new CategoryEditor(m_environment, category, this);
    m_editor->open();
}

template <typename Widget>
QList<Widget *> CategoriesScreen::listed(const QString &name) const
{
    // Walks the layout top to bottom and keeps the widgets of type Widget whose object name
    // matches. Items without a widget give null, and qobject_cast of null is null, so those items
    // are skipped.
    QList<Widget *> result;
    for (int i = 0; i < m_listLayout->count(); ++i) {
        auto *widget = qobject_cast<Widget *>(m_listLayout->itemAt(i)->widget());
        if (widget && widget->objectName() == name)
            result.append(widget);
    }
    return result;
}

// Headings and rows are told apart by the object names set in rebuildList. The dividers are not
// given either name here.
QList<QLabel *> CategoriesScreen::groupHeaders() const
{
    return listed<QLabel>(QStringLiteral("categories-group"));
}

QList<CategoryRow *> CategoriesScreen::rows() const
{
    return listed<CategoryRow>(QStringLiteral("category-row"));
}

void CategoriesScreen::rebuildList()
{
    // A row's own menu may be what republished the list, so rows go later.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt gives the layout item to the caller, so the item is deleted here. Deleting the
        // item does not delete its widget.
        delete item;
    }
    VurSyncService *sync = m_environment.sync;
    // Archived categories are included only while the toggle is checked. Each group adds a
    // heading, then each row followed by a divider.
    for (const CategoryList::Group &group : CategoryList::groups(sync->categories(), m_showArchived->isChecked())) {
        QLabel *heading = secondaryText(CategoryList::groupTitle(group.kind), 12, QFont::DemiBold);
        heading->setObjectName(QStringLiteral("categories-group"));
        // The heading gets 12 above and 8 below, which sets each group apart from the rows of the
        // previous group.
        heading->setContentsMargins(0, 12, 0, 8);
        m_listLayout->addWidget(heading);
        for (const CategoryValue &category : group.rows) {
            auto *row = new CategoryRow(category);
            connect(row, &CategoryRow::renameRequested, this, &CategoriesScreen::openEditor);
            // Archive requests go straight to the service instead of passing through this screen.
            connect(row, &CategoryRow::archiveRequested, sync, &VurSyncService::archiveCategory);
            m_listLayout->addWidget(row);
            m_listLayout->addWidget(new VessaDivider);
        }
    }
}

} // namespace zorvik
