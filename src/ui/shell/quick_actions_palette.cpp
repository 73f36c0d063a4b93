/*
 * Implements the quick-actions palette: a sheet that lists catalogue entries filtered by a search
 * query, and a presenter that opens the sheet when the navigation asks and carries out the chosen
 * entry after it closes. The sheet rebuilds its entries from the account registry, workspace and
 * privacy state on every call to actions(). It keeps the chosen id in m_selection and mirrors it
 * into the list through showSelection. Running an entry only emits chosen and accepts. The
 * presenter stores the id and the active account, then acts in performPending once the sheet's
 * finished signal arrives and the navigation's flag is cleared.
 */
#include "ui/shell/quick_actions_palette.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/shell/dashboard_navigation.h"
#include "core/workspace/account_workspace.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/views/view_sheet.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zorvik {

namespace {

// These are base sizes for the heading, the field and titles, and the subtitles and hint. Each is
// passed through the text preferences' font(), so they follow the text-size step.
constexpr qreal paletteHeadingSize = 26;
constexpr qreal paletteBodySize = 14;
constexpr qreal paletteSmallSize = 12;

// Uses the environment's own text preferences when it has them, otherwise the shared ones. The
// fonts and the sizeChanged connection in the constructor therefore follow the same object.
VessaTextPreferences &textPreferences(const ViewEnvironment &environment)
{
    return environment.textSize ? *environment.textSize : VessaTextPreferences::shared();
}

// An environment without privacy preferences counts as privacy off.
bool privacyOn(const ViewEnvironment &environment)
{
    return environment.privacy && environment.privacy->isEnabled();
}

// One row: the symbol, then the title over the wrapping subtitle.
QWidget *actionRow(const QuickAction &action, const VessaTextPreferences &text)
{
    auto *row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 5, 8, 5);
    layout->setSpacing(10);
    auto *symbol = new VessaLabel(row);
    // The symbol's size and its column's fixed width both go through the text preferences'
    // scaling. This keeps the titles of all rows aligned at every text size.
    const qreal symbolSize = text.scaled(18);
    symbol->setPixmap(VessaSymbols::pixmap(action.symbol, VessaTheme::secondaryText(), symbolSize,
                                           row->devicePixelRatioF()));
    symbol->setFixedWidth(int(text.scaled(24)));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *title = new VessaLabel(action.title, row);
    title->setFont(text.font(paletteBodySize, QFont::Medium));
    title->setWordWrap(true);
    VessaTheme::bindForeground(title, VessaTheme::Token::Text);
    auto *subtitle = new VessaLabel(action.subtitle, row);
    subtitle->setFont(text.font(paletteSmallSize));
    subtitle->setWordWrap(true);
    VessaTheme::bindForeground(subtitle, VessaTheme::Token::SecondaryText);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    // Disabled entries stay listed but are drawn at half opacity. rebuild also clears their item
    // flags, so they can be neither selected nor clicked into running.
    if (!action.isEnabled) {
        auto *dim = new QGraphicsOpacityEffect(row);
        dim->setOpacity(0.5);
        row->setGraphicsEffect(dim);
    }
    return row;
}

} // namespace

// Wires the field, list and buttons, then reacts to account, workspace, privacy, text-size and
// appearance changes by recomputing the list. The last steps pick the first enabled entry, which
// also builds the list, and focus the query.
QuickActionsSheet::QuickActionsSheet(const ViewEnvironment &environment, QWidget *parent)
    : SheetFrame(QStringLiteral("Rychlé akce"), parent, Lifetime::keptByPresenter), m_environment(environment)
{
    setObjectName(QStringLiteral("quick-actions"));
    keepFixedSize(sheetWidth, sheetHeight);
    VessaTheme::bindForeground(this, VessaTheme::Token::Text);

    // The heading is the frame's own title label; applyFonts restyles it.
    m_heading = titleLabel();
    m_heading->setAccessibleName(QStringLiteral("Rychlé akce"));

    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("quick-actions-search"));
    m_field->setPlaceholderText(QStringLiteral("Najít akci nebo účet…"));
    m_field->setAccessibleName(QStringLiteral("Hledat rychlé akce"));
    m_field->setClearButtonEnabled(true);
    m_field->setTextMargins(6, 0, 6, 0);
    // The field and the list both send their key presses through eventFilter, so the arrow keys
    // move the selection while the user types, without focus leaving the field.
    m_field->installEventFilter(this);
    column()->addWidget(m_field);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("quick-actions-list"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(1);
    m_list->installEventFilter(this);
    column()->addWidget(m_list, 1);

    m_empty = new VessaEmptyState(QStringLiteral("magnifyingglass"), QStringLiteral("Zkus kratší název akce nebo účtu."),
                                  QStringLiteral("Žádná odpovídající akce"), VessaTheme::Token::SecondaryText, 190, {});
    column()->addWidget(m_empty, 1);

    m_hint = new VessaLabel(QStringLiteral("↑ ↓ výběr · Return provést · Esc zavřít"));
    VessaTheme::bindForeground(m_hint, VessaTheme::Token::SecondaryText);
    // At the largest text size the hint wraps rather than squeezing the buttons.
    m_hint->setWordWrap(true);
    setButtonRowNote(m_hint);
    m_close = new VessaSecondaryButton(QStringLiteral("Zavřít"));
    m_close->setObjectName(QStringLiteral("quick-actions-close"));
    m_run = new VessaPrimaryButton(QStringLiteral("Provést"));
    m_run->setObjectName(QStringLiteral("quick-actions-run"));
    for (VessaButton *button : {m_close, m_run})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setButtons(m_close, m_run);

    connect(m_run, &QAbstractButton::clicked, this, &QuickActionsSheet::runSelected);
    // A new query restarts the selection at the first enabled match rather than keeping an entry
    // that may no longer be shown.
    connect(m_field, &QLineEdit::textChanged, this, &QuickActionsSheet::selectFirstEnabled);
    connect(m_field, &QLineEdit::returnPressed, this, &QuickActionsSheet::runSelected);
    // The row index is checked against m_shown, which rebuild fills in the list's row order.
    // Disabled or out-of-range rows are ignored.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row < 0 || row >= m_shown.size() || !m_shown.at(row).isEnabled)
            return;
        m_selection = m_shown.at(row).id;
        runSelected();
    });
    // Another active account changes which entries are enabled, because the expense entry needs
    // one, so the selection restarts. A document change only rebuilds, which keeps the selection
    // while its id is still listed.
    if (VurAccountRegistry *registry = environment.accountRegistry()) {
        connect(registry, &VurAccountRegistry::activeChanged, this, &QuickActionsSheet::selectFirstEnabled);
        connect(registry, &VurAccountRegistry::documentChanged, this, &QuickActionsSheet::rebuild);
    }
    if (environment.workspace)
        connect(environment.workspace, &AccountWorkspace::isAvailableChanged, this, &QuickActionsSheet::rebuild);
    // Turning privacy on clears the query with signals blocked, because textChanged would
    // otherwise select a second time. In either direction the selection restarts, since
    // canAddExpense requires privacy off.
    if (environment.privacy)
        connect(environment.privacy, &PrivacyPreferences::isEnabledChanged, this, [this](bool on) {
            if (on) {
                const QSignalBlocker quiet(m_field);
                m_field->clear();
            }
            selectFirstEnabled();
        });
    // Text size and appearance are baked into the row widgets' fonts, pixmaps and colours, so the
    // rows are built again after applyFonts.
    connect(&textPreferences(environment), &VessaTextPreferences::sizeChanged, this, [this] {
        applyFonts();
        rebuild();
    });
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] {
        applyFonts();
        rebuild();
    });

    // selectFirstEnabled ends in rebuild, so this fills the list for the first time.
    applyFonts();
    selectFirstEnabled();
    m_field->setFocus();
}

// Builds the account list from the registry (empty when there is none) and asks the catalogue for
// entries, filtered by the query. Adding an expense needs an active account, an available
// workspace and privacy off. Every selection step calls this, so each step sees the current state
// rather than the cached m_shown.
QList<QuickAction> QuickActionsSheet::actions() const
{
    VurAccountRegistry *registry = m_environment.accountRegistry();
    QList<QuickAction::Account> accounts;
    if (registry)
        for (const LocalVurAccount &account : registry->accounts())
            accounts.append({account.id, account.label});
    const std::optional<QUuid> active = activeAccountID(m_environment);
    const bool privacy = privacyOn(m_environment);
    const bool canAddExpense =
        active && m_environment.workspace && m_environment.workspace->isAvailable() && !privacy;
    return QuickAction::search(m_field->text(), QuickAction::catalog(accounts, active, privacy, canAddExpense));
}

void QuickActionsSheet::selectFirstEnabled()
{
    // Cleared first, so a query with no enabled match leaves nothing selected and the run button
    // disabled.
    m_selection.reset();
    for (const QuickAction &action : actions())
        if (action.isEnabled) {
            m_selection = action.id;
            break;
        }
    rebuild();
}

void QuickActionsSheet::moveSelection(int step)
{
    // Only enabled ids are collected, so stepping skips disabled entries.
    QList<QuickAction::ID> enabled;
    for (const QuickAction &action : actions())
        if (action.isEnabled)
            enabled.append(action.id);
    if (enabled.isEmpty() || step == 0)
        return;
    // A selection missing from the enabled list (indexOf gives -1) counts as the first entry. Only
    // the sign of step matters. With enabled entries [A, B, C] and B selected, +1 selects C.
    // Another +1 clamps at index 2 and stays on C, and -5 moves back only to B.
    const qsizetype current = m_selection ? std::max<qsizetype>(enabled.indexOf(*m_selection), 0) : 0;
    const qsizetype next = std::clamp<qsizetype>(current + (step > 0 ? 1 : -1), 0, enabled.size() - 1);
    m_selection = enabled.at(next);
    // Only the selection is shown again; the entries are unchanged, so the row widgets stay.
    showSelection();
}

void QuickActionsSheet::runSelected()
{
    // Without a selection, Return and the run button do nothing.
    if (!m_selection)
        return;
    // Looks the id up again in a fresh catalogue rather than in m_shown, so an entry disabled
    // since the list was built is not run. An id no longer present does nothing.
    for (const QuickAction &action : actions()) {
        if (action.id != *m_selection)
            continue;
        if (!action.isEnabled)
            return;
        // chosen comes before accept, so the presenter records the pending entry before the
        // sheet's finished signal arrives.
        Q_EMIT chosen(action);
        accept();
        return;
    }
}

void QuickActionsSheet::rebuild()
{
    // m_shown must match the list row for row; the click handler and showSelection index into it.
    m_shown = actions();
    const VessaTextPreferences &text = textPreferences(m_environment);
    // Clearing and refilling the list sends nothing to its listeners while this is in scope.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const QuickAction &action : m_shown) {
        auto *item = new QListWidgetItem(m_list);
        if (!action.isEnabled)
            item->setFlags(Qt::NoItemFlags);
        // Screen readers hear the title and subtitle together as the item's text.
        item->setData(Qt::AccessibleTextRole, action.title + QStringLiteral(", ") + action.subtitle);
        QWidget *row = actionRow(action, text);
        // The sheet's width is fixed, so the rows' wrapping is known before it is shown.
        const int width = sheetWidth - 48 - m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
        // Height for that width counts the wrapped title and subtitle lines; sizeHint is the
        // fallback for rows without height-for-width.
        const int height = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
        item->setSizeHint(QSize(width, height));
        m_list->setItemWidget(item, row);
    }
    // An empty result shows the empty state in place of the list.
    m_list->setVisible(!m_shown.isEmpty());
    m_empty->setVisible(m_shown.isEmpty());
    showSelection();
}

// Maps m_selection onto the list. When the selected id is not among the shown entries, the list
// has no current row. The run button is enabled only for a shown, enabled entry.
void QuickActionsSheet::showSelection()
{
    qsizetype row = -1;
    bool enabled = false;
    for (qsizetype i = 0; i < m_shown.size(); ++i)
        if (m_selection && m_shown.at(i).id == *m_selection) {
            row = i;
            enabled = m_shown.at(i).isEnabled;
        }
    // Setting the current row from code is not reported to the list's listeners.
    const QSignalBlocker quiet(m_list);
    if (row >= 0) {
        m_list->setCurrentRow(int(row));
        // EnsureVisible scrolls only as far as needed to reveal the row.
        m_list->scrollToItem(m_list->item(int(row)), QAbstractItemView::EnsureVisible);
    } else {
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
    }
    m_run->setEnabled(row >= 0 && enabled);
}

// The list colours are read when this runs, so an appearance change must call it again; the
// constructor's connection does that. HexArgb keeps the alpha of the soft brand and hover colours.
void QuickActionsSheet::applyFonts()
{
    const VessaTextPreferences &text = textPreferences(m_environment);
    m_heading->setFont(text.font(paletteHeadingSize, QFont::Bold));
    m_field->setFont(text.font(paletteBodySize));
    m_hint->setFont(text.font(paletteSmallSize));
    // The field's minimum height of 34 scales with the text size, like the fonts.
    m_field->setMinimumHeight(int(text.scaled(34)));
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; outline: none; }"
                                         "QListWidget::item { border-radius: 8px; }"
                                         "QListWidget::item:selected { background: %1; }"
                                         "QListWidget::item:hover:!selected { background: %2; }")
                              .arg(VessaTheme::color(VessaTheme::Token::BrandSoft).name(QColor::HexArgb),
                                   VessaTheme::color(VessaTheme::Token::Hover).name(QColor::HexArgb)));
}

// Up and Down are consumed whether they come from the field or the list, so the list's own
// navigation never lands on disabled rows. Return in the field arrives through returnPressed; in
// the list it is handled here. Everything else goes to SheetFrame.
bool QuickActionsSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            moveSelection(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (watched == m_list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            runSelected();
            return true;
        }
    }
    return SheetFrame::eventFilter(watched, event);
}

// The navigation's showingQuickActions flag drives the palette. Clearing the flag while the sheet
// is visible rejects it, and the sheet's finished handler then lowers the flag again, which is
// already false.
QuickActionsPresenter::QuickActionsPresenter(const ViewEnvironment &environment, QWidget *window)
    : QObject(window), m_environment(environment), m_window(window)
{
    connect(environment.navigation, &DashboardNavigation::showingQuickActionsChanged, this, [this] {
        if (m_environment.navigation->showingQuickActions())
            present();
        else if (m_sheet && m_sheet->isVisible())
            m_sheet->reject();
    });
}

void QuickActionsPresenter::present()
{
    // Only one sheet at a time. m_sheet is a QPointer that the finished handler clears.
    if (m_sheet)
        return;
    // Fresh each time: an empty query and the first enabled entry.
    m_sheet = new QuickActionsSheet(m_environment, m_window);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Records the account active at the moment of choosing, so performPending can refuse an
    // expense if another account became active before the sheet closed.
    connect(m_sheet, &QuickActionsSheet::chosen, this, [this](const QuickAction &action) {
        m_pending = action.id;
        m_pendingAccountID = activeAccountID(m_environment);
    });
    connect(m_sheet, &QDialog::finished, this, [this] {
        // Deleted on close; a new request gets a new sheet.
        m_sheet.clear();
        // Lowering the flag keeps the navigation in step however the sheet closed: Esc, a button
        // or a choice. The pending entry runs only after that, so its navigation sees the palette
        // closed.
        m_environment.navigation->setShowingQuickActions(false);
        performPending();
    });
    // open() shows the sheet and returns at once. Focus is set again once the sheet is shown.
    m_sheet->open();
    m_sheet->searchField()->setFocus();
}

void QuickActionsPresenter::performPending()
{
    if (!m_pending)
        return;
    // exchange clears the pending values before acting, so a nested call finds nothing pending and
    // an entry runs at most once.
    const QuickAction::ID id = *std::exchange(m_pending, std::nullopt);
    const std::optional<QUuid> accountID = std::exchange(m_pendingAccountID, std::nullopt);
    DashboardNavigation *navigation = m_environment.navigation;
    if (const auto *section = std::get_if<DashboardSection>(&id)) {
        // Settings opens through showSettings with no target rather than through showSection.
        if (*section == DashboardSection::Settings) {
            navigation->showSettings(std::nullopt);
            return;
        }
        navigation->showSection(*section);
    } else if (const auto *account = std::get_if<QUuid>(&id)) {
        VurAccountsModel *accounts = m_environment.accounts;
        const QUuid target = *account;
        // The target id is copied into the lambda, so it outlives this call. The selection runs
        // through the navigation's runGuarded.
        if (accounts)
            navigation->runGuarded([accounts, target] { accounts->select(target); });
    } else if (std::holds_alternative<QuickAction::AddExpense>(id)) {
        // Repeats the catalogue's conditions, since privacy, the workspace or the active account
        // may have changed between choosing and closing. If a different account is now active, the
        // expense is dropped.
        if (privacyOn(m_environment) || !m_environment.workspace || !m_environment.workspace->isAvailable()
            || !accountID || activeAccountID(m_environment) != accountID)
            return;
        navigation->showNewExpense(accountID);
    } else if (std::holds_alternative<QuickAction::CustomizeOverview>(id)) {
        navigation->showOverviewCustomization();
    } else if (std::holds_alternative<QuickAction::Privacy>(id)) {
        if (m_environment.privacy)
            m_environment.privacy->toggle();
    }
}

} // namespace zorvik
