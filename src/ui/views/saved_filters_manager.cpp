/*
 * Builds the sheet that lists the active account's saved filters as cards, each with a rename and
 * a delete button. The constructor lays out a hint, a scroll list, a workspace notice and a single
 * Done button. rebuild then fills the list from the workspace settings, and it runs again whenever
 * the settings or the workspace's availability change. Rename opens a SavedFilterEditor held by a
 * guarded pointer, so only one editor exists at a time. Delete goes through a confirmation box
 * whose accept path calls confirmDelete, which deletes only while the sheet's scope is still the
 * active account.
 */
#include "ui/views/saved_filters_manager.h"

#include "core/workspace/account_workspace.h"
#include "core/workspace/saved_filter_state.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/views/saved_filter_editor.h"
#include "ui/workspace/workspace_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace zorvik {

using Token = VessaTheme::Token;

namespace {

// Cuts a long name after two lines with "…"; the full name stays in the accessible labels.
class TwoLineLabel : public QLabel {
public:
    TwoLineLabel(const QString &text, QWidget *parent) : QLabel(text, parent), m_full(text)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setAccessibleName(text);
        VessaTextPreferences::bindFont(this, 14);
        VessaTheme::bindForeground(this, Token::Text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    // Lays out the full text at the current width. If a third line would exist, the first line is
    // kept as laid out and everything from the second line's start is replaced by one right-elided
    // line. Text that fits in one or two lines is shown unchanged. Because it always measures
    // m_full, widening the label brings back text that was cut earlier.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        QTextLayout layout(m_full, font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(width());
        QTextLine second = layout.createLine();
        QString shown = m_full;
        if (second.isValid()) {
            second.setLineWidth(width());
            if (layout.createLine().isValid()) {
                // The rest starts where the second line starts; elidedText squeezes all of it into
                // one line of the label's width.
                const QString rest = m_full.mid(second.textStart());
                shown = m_full.left(second.textStart()) + u'\n'
                        + fontMetrics().elidedText(rest, Qt::ElideRight, width());
            }
        }
        layout.endLayout();
        // Only a changed string is set, so a resize that yields the same cut leaves the label's
        // text alone.
        if (text() != shown)
            setText(shown);
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // A new font makes the earlier cut wrong, so the full text comes back until the next
        // resize measures it with the new font.
        if (event->type() == QEvent::FontChange)
            setText(m_full);
    }

private:
    // The uncut name; resizeEvent measures this, never the shown text.
    QString m_full;
};

} // namespace

// The scope is kept so that, at deletion time, the sheet can check that the filters' account is
// still the active one.
SavedFiltersManager::SavedFiltersManager(const ViewEnvironment &environment, const std::optional<QUuid> &scope,
                                         QWidget *parent)
    : ViewSheet(environment, sheetWidth, QStringLiteral("saved-filters-manager"), QStringLiteral("Uložené filtry"),
                parent)
    , m_scope(scope)
{
    column()->addWidget(accountText(hint, 12, QFont::Normal, Token::SecondaryText, body()));

    m_list = new QScrollArea(body());
    m_list->setObjectName(QStringLiteral("saved-filters-list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the vertical bar always present, rows keep the same width whether or not the list
    // overflows.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The list's height stays between listMinimumHeight (200) and listMaximumHeight (350); taller
    // content scrolls.
    m_list->setMinimumHeight(listMinimumHeight);
    m_list->setMaximumHeight(listMaximumHeight);
    m_list->viewport()->setAutoFillBackground(false);
    column()->addWidget(m_list);

    column()->addWidget(new WorkspaceNotice(environment, body()));

    m_done = new VessaSecondaryButton(QStringLiteral("Hotovo"));
    // Done is the sheet's only button; no second button is passed.
    setButtons(m_done, nullptr);

    AccountWorkspace *workspace = environment.workspace;
    // Any settings change or availability change rebuilds the whole list; the call below fills it
    // the first time.
    connect(workspace, &AccountWorkspace::settingsChanged, this, &SavedFiltersManager::rebuild);
    connect(workspace, &AccountWorkspace::isAvailableChanged, this, &SavedFiltersManager::rebuild);
    rebuild();
}

// Builds one card for a filter. The lambdas capture a copy of the filter, so each button acts on
// the filter as it was when the row was built; a rebuild replaces the rows and their copies.
QWidget *SavedFiltersManager::row(const SavedMovementFilter &filter)
{
    auto *card = new VessaCard;
    card->setObjectName(QStringLiteral("saved-filter-row"));
    card->setAccessibleName(filter.name);
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new TwoLineLabel(filter.name, content), 1);
    auto *rename = new VessaSecondaryButton(QStringLiteral("Přejmenovat"), content);
    // The accessible names carry the filter's name, so each row's buttons can be told apart.
    vessaSetIdentifier(rename, QStringLiteral("saved-filter-rename"), QStringLiteral("Přejmenovat filtr ") + filter.name);
    line->addWidget(rename, 0, Qt::AlignVCenter);
    auto *remove = new VessaSecondaryButton(QStringLiteral("Smazat"), content);
    remove->setRole(VessaButtonRole::Destructive);
    remove->setSymbol(QStringLiteral("trash"));
    vessaSetIdentifier(remove, QStringLiteral("saved-filter-delete"), QStringLiteral("Smazat filtr ") + filter.name);
    line->addWidget(remove, 0, Qt::AlignVCenter);
    card->setContent(content);
    connect(rename, &QAbstractButton::clicked, this, [this, filter] { this->rename(filter); });
    connect(remove, &QAbstractButton::clicked, this, [this, filter] { askToDelete(filter); });
    return card;
}

// Makes a fresh rows widget on every call and hands it to the scroll area, which deletes the
// widget it held before; m_rows follows the new one. The whole list is disabled while the
// workspace is unavailable, so no rename or delete can start.
void SavedFiltersManager::rebuild()
{
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("saved-filter-rows"));
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const auto &filter : environment().workspace->settings().filters)
        layout->addWidget(row(filter));
    // The stretch keeps a short list packed at the top instead of spread over the area.
    layout->addStretch(1);
    m_list->setWidget(rows);
    m_rows = rows;
    m_list->setEnabled(environment().workspace->isAvailable());
}

// Allows one editor at a time: a click while one is open does nothing. The editor deletes itself
// on close, the QPointer then reads null, and the next rename can start.
void SavedFiltersManager::rename(const SavedMovementFilter &filter)
{
    if (m_editing)
        return;
    // The workspace keeps the sentence of an unreadable document itself.
    environment().workspace->clearMessage();
    // The editor gets the same scope, so its save targets the account this sheet belongs to.
    m_editing = new SavedFilterEditor(environment(), filter, m_scope, this);
    m_editing->setAttribute(Qt::WA_DeleteOnClose);
    m_editing->open();
}

// Ignores the call while a box is already open. The filter is remembered in m_deleting because the
// confirmation callback takes no arguments.
void SavedFiltersManager::askToDelete(const SavedMovementFilter &filter)
{
    if (m_confirmation)
        return;
    m_deleting = filter;
    m_confirmation = confirmDestructive(this, QStringLiteral("saved-filter-delete"),
                                        QStringLiteral("Smazat uložený filtr?"),
                                        QStringLiteral("Uložené pohyby zůstanou zachované."),
                                        QStringLiteral("Smazat filtr"), [this] { confirmDelete(); });
    // Queued: the box finishes before its button's own handler runs.
    connect(m_confirmation, &QDialog::finished, this, [this] { m_deleting.reset(); }, Qt::QueuedConnection);
}

// Deletes only when a filter is pending and the sheet's scope is still the active account.
// m_deleting is cleared either way, so a repeated call deletes nothing.
void SavedFiltersManager::confirmDelete()
{
    if (m_deleting && SavedFilterState::scopeIsActive(m_scope, activeAccountID(environment())))
        environment().workspace->deleteFilter(m_deleting->id, *m_scope);
    m_deleting.reset();
}

} // namespace zorvik
