/*
 * Builds the bar that picks the work view for the movements table and keeps it in step with the
 * workspace. The constructor places a picker, an unsaved badge, two menu buttons, a scrolling
 * strip of pinned-view buttons and an error line in a content widget, then hands that widget to a
 * VessaSensitive holder. Workspace signals, text-size changes, setChoice and setModified all lead
 * to refresh. refresh refills the picker, both menus and the pinned strip from the workspace's
 * movement views, then arrange chooses between the wide row and the narrow column. A view the user
 * picks goes through write, which stores the choice in the bar and then calls the host's choose
 * callback.
 */
#include "ui/views/movement_view_bar.h"

#include "core/workspace/account_workspace.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/views/view_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// padding is the margin on every side of the content column, and arrange subtracts it twice from
// the bar's width. spacing separates the widgets in every row, in the column and in the pinned
// strip.
constexpr int padding = 12;
constexpr int spacing = 8;

// Menus are replaced, never cleared: the old one may be emitting the very action that
// led here.
QMenu *freshMenu(QToolButton *button)
{
    // The new menu is a child of the button, so Qt destroys it along with the button if it is
    // never replaced.
    auto *menu = new QMenu(button);
    // deleteLater waits until control returns to the event loop, so the old menu outlives the
    // triggered signal that is still running.
    if (QMenu *old = button->menu())
        old->deleteLater();
    button->setMenu(menu);
    return menu;
}

} // namespace

// Every callback in Actions may be empty, and each call site checks it before calling.
MovementViewBar::MovementViewBar(const ViewEnvironment &environment, Actions actions, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_actions(std::move(actions))
{
    vessaSetIdentifier(this, QStringLiteral("movement-work-views"));
    // Made without a parent: the privacy holder below takes its place in the bar.
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);

    // m_main gets no layout here. arrange installs the wide row or the narrow column and places
    // the picker, the badge and both menu buttons in it.
    m_main = new QWidget(m_content);
    column->addWidget(m_main);
    m_picker = new QComboBox(m_main);
    vessaSetIdentifier(m_picker, QStringLiteral("movement-view-picker"), QStringLiteral("Pracovní pohled"));
    m_picker->setMaximumWidth(pickerMaximumWidth);
    // AdjustToContents lets the size hint grow with the longest title, and wideMinimumWidth caps
    // that hint at pickerMaximumWidth.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    VessaTextPreferences::bindFont(m_picker, 13);
    // activated fires for user picks, even when the same entry is picked again. write then leaves
    // the stored choice alone, because setChoice returns early, but the host's choose callback
    // still runs.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        // A copy: writing refills the entries the reference would point into.
        if (index >= 0 && index < m_entries.size())
            write(std::optional<Choice>(m_entries.at(index).choice));
    });
    m_badge = new VessaStatusBadge(QStringLiteral("Neuložené rozložení"), QStringLiteral("info.circle"),
                                   VessaTheme::Token::Warning, m_main);
    // Two short words: a wrapped badge would only look broken.
    m_badge->content()->label()->setWordWrap(false);
    m_pinnedMenu = symbolMenuButton(QStringLiteral("star"), QStringLiteral("Připnuté pohledy"),
                                    QStringLiteral("Použít připnutý pracovní pohled"),
                                    QStringLiteral("movement-pinned-views"), m_main);
    m_actionsButton = symbolMenuButton(QStringLiteral("ellipsis"), QStringLiteral("Možnosti pohledu"),
                                       QStringLiteral("Uložit nebo upravit pracovní pohled"),
                                       QStringLiteral("movement-view-actions"), m_main);

    // The strip holds one row of pinned buttons at its natural width. Because widgetResizable is
    // false, the strip scrolls sideways instead of squeezing the buttons.
    m_strip = new QScrollArea(m_content);
    m_strip->setObjectName(QStringLiteral("movement-pinned-strip"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setWidgetResizable(false);
    m_strip->viewport()->setAutoFillBackground(false);
    // The style sheet makes the scroll area and the row inside its viewport transparent, so the
    // translucent fill from paintEvent shows through.
    m_strip->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(m_strip);

    // The error line starts empty, and refresh sets its text and whether it is shown.
    m_error = accountText(QString(), 12, QFont::Normal, VessaTheme::Token::Warning, m_content);
    vessaSetIdentifier(m_error, QStringLiteral("movement-view-error"));
    column->addWidget(m_error);

    // The holder passes the content's height for a width on, so the bar's own layout
    // gives the wrapped lines and the narrow column their room.
    QWidget *holder = (new VessaSensitive(m_content, false, {}, environment.privacy))->holder();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(holder);

    AccountWorkspace *workspace = environment.workspace;
    // These workspace signals carry no data, so each one rebuilds the whole bar through refresh.
    connect(workspace, &AccountWorkspace::movementViewsChanged, this, &MovementViewBar::refresh);
    connect(workspace, &AccountWorkspace::movementViewsErrorChanged, this, &MovementViewBar::refresh);
    connect(workspace, &AccountWorkspace::isAvailableChanged, this, &MovementViewBar::refresh);
    // Queued, so the fonts bound to the step are already scaled when the row is measured.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, &MovementViewBar::refresh,
            Qt::QueuedConnection);
    // The first refresh fills every control and runs arrange once. That installs the layout in
    // m_main before the bar is ever shown.
    refresh();
}

// A repeated choice returns here, so a host that echoes back the value it just received from write
// causes no second rebuild.
void MovementViewBar::setChoice(const std::optional<Choice> &choice)
{
    if (m_choice == choice)
        return;
    m_choice = choice;
    refresh();
}

void MovementViewBar::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    refresh();
}

// The bar shows the new choice before the host hears of it. If the host then calls setChoice with
// the same value, nothing more happens.
void MovementViewBar::write(const std::optional<Choice> &choice)
{
    setChoice(choice);
    if (m_actions.choose)
        m_actions.choose(choice);
}

bool MovementViewBar::standardTextSize() const
{
    // Only the Standard size counts as standard. Every other size gives false, and that result
    // feeds the pinned-strip and pinned-menu decisions in MovementViewBarState.
    return VessaTextPreferences::shared().size() == VessaTextSize::Standard;
}

// The fill steps come before arrange because wideMinimumWidth measures the refilled picker and the
// badge, and arrange measures the new strip row. updateGeometry at the end makes the parent layout
// read the bar's size hint again.
void MovementViewBar::refresh()
{
    fillPicker();
    fillActions();
    fillPinned();
    // The error is optional. When there is none, the label gets empty text and is hidden.
    const auto &error = m_environment.workspace->movementViewsError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_badge->setVisible(m_modified);
    arrange();
    updateGeometry();
}

void MovementViewBar::fillPicker()
{
    // The blocker silences the picker for the whole refill and lets go when quiet leaves scope.
    // Without it, clear and setCurrentIndex would emit index changes in the middle of the rebuild.
    const QSignalBlocker quiet(m_picker);
    m_entries = MovementViewBarState::pickerEntries(m_environment.workspace->movementViews());
    m_picker->clear();
    int current = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        m_picker->addItem(m_entries.at(i).title);
        if (m_entries.at(i).choice == m_choice)
            current = i;
    }
    // If no entry matches m_choice, for example a custom view that has since been deleted, current
    // stays -1 and the picker shows no selection.
    m_picker->setCurrentIndex(current);
}

void MovementViewBar::fillActions()
{
    const AccountWorkspace &workspace = *m_environment.workspace;
    const QList<MovementViewProfile> &views = workspace.movementViews();
    // A new actions menu is built on every refresh, so the enabled states and entries always match
    // the current views, choice and modified flag.
    QMenu *menu = freshMenu(m_actionsButton);

    QAction *saveNew = menu->addAction(QStringLiteral("Uložit jako nový pohled…"));
    saveNew->setObjectName(QStringLiteral("movement-view-save-new"));
    // Saving as a new view needs only an available workspace. Saving changes also needs the
    // current choice to be a saved view and the layout to be modified.
    saveNew->setEnabled(workspace.isAvailable());
    connect(saveNew, &QAction::triggered, this, [this] {
        if (m_actions.saveNew)
            m_actions.saveNew();
    });

    // chosenView returns a value only when m_choice resolves to one of the saved views. Only then
    // do the update and edit entries appear.
    if (const auto chosen = MovementViewBarState::chosenView(m_choice, views)) {
        QAction *update = menu->addAction(QStringLiteral("Uložit změny pohledu"));
        update->setObjectName(QStringLiteral("movement-view-update"));
        update->setEnabled(workspace.isAvailable() && m_modified);
        connect(update, &QAction::triggered, this, [this] {
            if (m_actions.update)
                m_actions.update();
        });
        QAction *edit = menu->addAction(QStringLiteral("Upravit název a připnutí…"));
        edit->setObjectName(QStringLiteral("movement-view-edit"));
        // The view is captured by value, so the action still edits the right profile after the
        // workspace's list changes.
        connect(edit, &QAction::triggered, this, [this, view = *chosen] {
            if (m_actions.edit)
                m_actions.edit(view);
        });
    }

    // The manage submenu lists every saved view, whether it is chosen or not, and each entry opens
    // the same edit callback for that view.
    if (!views.isEmpty()) {
        QMenu *manage = menu->addMenu(QStringLiteral("Spravovat uložené pohledy"));
        manage->setObjectName(QStringLiteral("movement-view-manage"));
        for (const auto &view : views)
            connect(manage->addAction(view.name), &QAction::triggered, this, [this, view] {
                if (m_actions.edit)
                    m_actions.edit(view);
            });
    }

    // The reset entry exists only while the workspace reports a movement views error.
    if (workspace.movementViewsError()) {
        QAction *reset = menu->addAction(QStringLiteral("Obnovit vlastní pohledy…"));
        reset->setObjectName(QStringLiteral("movement-view-reset"));
        connect(reset, &QAction::triggered, this, [this] {
            if (m_actions.reset)
                m_actions.reset();
        });
    }
}

void MovementViewBar::fillPinned()
{
    const QList<MovementViewProfile> &views = m_environment.workspace->movementViews();
    // The pinned menu and the strip buttons are both built from this one list, so they show the
    // same views in the same order.
    const QList<MovementViewProfile> pinned = MovementViewBarState::pinnedViews(views);

    QMenu *menu = freshMenu(m_pinnedMenu);
    for (const auto &view : pinned)
        connect(menu->addAction(view.name), &QAction::triggered, this,
                [this, id = view.id] { write(Choice::custom(id)); });

    // Later, for the same reason as the menus.
    if (QWidget *old = m_strip->takeWidget())
        old->deleteLater();
    // The old buttons are children of the row taken out above, so they go away with it. Here only
    // the stale pointers are dropped.
    m_pinnedButtons.clear();
    // The row has no parent until setWidget, which gives the scroll area ownership of it.
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Each name stays on one line; the row scrolls instead.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (const auto &view : pinned) {
        auto *button = new VessaSecondaryButton(view.name, row);
        vessaSetIdentifier(button, QStringLiteral("movement-pinned-view"),
                           QStringLiteral("Použít připnutý pohled ") + view.name);
        button->setToolTip(view.name);
        connect(button, &QAbstractButton::clicked, this, [this, id = view.id] { write(Choice::custom(id)); });
        layout->addWidget(button);
        m_pinnedButtons.append(button);
    }
    // With widgetResizable off, the row keeps the size it has when it is set, so it is sized to
    // its buttons first.
    row->adjustSize();
    m_strip->setWidget(row);
    m_strip->setVisible(MovementViewBarState::showsPinnedStrip(standardTextSize(), views));
}

// Gives the width the wide row needs. For example, a picker hint of 400 is capped at 330; adding
// spacing 8 and an actions button of 32 gives 370. When modified, a badge of 150 adds 158, giving
// 528. The pinned menu adds its width only when showsPinnedMenu allows it in the wide arrangement.
int MovementViewBar::wideMinimumWidth() const
{
    int width = std::min(m_picker->sizeHint().width(), pickerMaximumWidth) + spacing
                + m_actionsButton->sizeHint().width();
    if (m_modified)
        width += spacing + m_badge->sizeHint().width();
    const auto &views = m_environment.workspace->movementViews();
    if (MovementViewBarState::showsPinnedMenu(standardTextSize(), Arrangement::wide, views))
        width += spacing + m_pinnedMenu->sizeHint().width();
    return width;
}

void MovementViewBar::arrange()
{
    // Before the first layout pass there is no width to measure; the wide row is tried first.
    const int available = width() > 0 ? width() - 2 * padding : wideMinimumWidth();
    // MovementViewBarState picks the arrangement from the available room and the wide row's
    // minimum.
    const Arrangement arrangement = MovementViewBarState::arrangement(available, wideMinimumWidth());
    // m_main has no layout before the first call, so the layout is built then, even though
    // m_arrangement already starts as wide.
    const bool first = m_main->layout() == nullptr;
    if (first || arrangement != m_arrangement) {
        m_arrangement = arrangement;
        // Deleting a layout leaves its widgets alive as children of m_main, and the new layout
        // adds them again.
        delete m_main->layout();
        if (arrangement == Arrangement::wide) {
            auto *row = new QHBoxLayout(m_main);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(spacing);
            row->addWidget(m_picker, 0, Qt::AlignVCenter);
            row->addWidget(m_badge, 0, Qt::AlignVCenter);
            // The stretch pushes the pinned menu and the actions button to the right end of the
            // row.
            row->addStretch(1);
            row->addWidget(m_pinnedMenu, 0, Qt::AlignVCenter);
            row->addWidget(m_actionsButton, 0, Qt::AlignVCenter);
        } else {
            auto *stack = new QVBoxLayout(m_main);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(spacing);
            stack->addWidget(m_picker, 0, Qt::AlignLeft);
            // This inner row has no parent until addLayout makes the stack its owner.
            auto *row = new QHBoxLayout;
            row->setSpacing(spacing);
            row->addWidget(m_badge, 0, Qt::AlignVCenter);
            row->addStretch(1);
            row->addWidget(m_pinnedMenu, 0, Qt::AlignVCenter);
            row->addWidget(m_actionsButton, 0, Qt::AlignVCenter);
            stack->addLayout(row);
        }
        // The content column is invalidated so the holder and the bar measure the new size hint of
        // m_main.
        m_content->layout()->invalidate();
        updateGeometry();
    }
    // The bar may always shrink to the narrow column; the wide row is only used when it fits.
    const int badge = m_modified ? m_badge->minimumSizeHint().width() + spacing : 0;
    const int narrowMinimum =
        std::max(m_picker->minimumSizeHint().width(), badge + m_actionsButton->minimumSizeHint().width());
    m_main->setMinimumWidth(narrowMinimum);
    // This runs after the arrangement is known, because the pinned menu's visibility depends on
    // it.
    m_pinnedMenu->setVisible(MovementViewBarState::showsPinnedMenu(standardTextSize(), m_arrangement,
                                                                   m_environment.workspace->movementViews()));
    // Room for the scroll bar only while the buttons are wider than the bar.
    if (QWidget *row = m_strip->widget()) {
        row->adjustSize();
        // For example, a 600-wide row in 476 of available room scrolls, so the strip's height adds
        // the scroll bar's height.
        const bool scrolls = row->width() > available;
        m_strip->setFixedHeight(row->height() + (scrolls ? m_strip->horizontalScrollBar()->sizeHint().height() : 0));
    }
}

// Each resize runs arrange again, which switches between the row and the column as the width
// crosses the wide minimum.
void MovementViewBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Fills the bar with a rounded rectangle of radius 12 in the brand-soft color at half its own
// alpha; for example, an alpha of 1.0 becomes 0.5.
void MovementViewBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = VessaTheme::brandSoft();
    fill.setAlphaF(fill.alphaF() * 0.5);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, fill);
}

} // namespace zorvik
