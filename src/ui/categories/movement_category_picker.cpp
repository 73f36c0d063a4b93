/*
 * Shows a movement's category either as a button with a chevron or, when the content reports a
 * split, as a wrapped, coloured label. MovementCategoryPickerContent::of derives the items, the
 * selection and the split from the movement and the service's categories. refresh rebuilds that
 * content on setTransaction, on category changes and on local-store availability changes. The
 * button sizes and paints itself from the picker's cached title. A click or a key calls openMenu,
 * which builds a fresh, self-deleting menu whose items assign a category through the service.
 */
#include "ui/categories/movement_category_picker.h"

#include "core/accounts/vur_sync_service.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"

#include <QActionGroup>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace zorvik {

namespace {

// Chevron size before VessaTextPreferences::scaled is applied.
constexpr qreal chevronSize = 12;
// Pixel gap used between the text and the chevron, and counted three times in the size hint.
constexpr int gap = 4;

class CategoryButton final : public QWidget {
    Q_OBJECT

public:
    // The picker is both the parent and the source of the title, so the button always shows the
    // picker's current content.
    explicit CategoryButton(MovementCategoryPicker *picker) : QWidget(picker), m_picker(picker)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        VessaTextPreferences::bindFont(this, MovementCategoryPicker::textSize);
        connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { update(); });
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int chevron = qRound(VessaTextPreferences::shared().scaled(chevronSize));
        // Width is the title's advance, plus the scaled chevron, three gaps, and the 4px inset on
        // each side. A title of 80 with a chevron of 12 gives 80+12+12+8 = 112. Height is the font
        // height plus 8.
        return {metrics.horizontalAdvance(m_picker->content().title()) + chevron + 3 * gap + 8, metrics.height() + 8};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keyboard focus is shown by filling the button with the hover colour.
        if (hasFocus())
            painter.fillRect(rect(), VessaTheme::hover());
        // The 4px inset on each side matches the 8 added in sizeHint.
        paintMovementCategoryButton(&painter, rect().adjusted(4, 0, -4, 0), m_picker->content().title(), font(),
                                    isEnabled());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The menu opens only when the release happens inside the button, so dragging off the
        // button does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_picker->openMenu();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Other keys go to QWidget, so keys such as Tab still move focus.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Down)
            m_picker->openMenu();
        else
            QWidget::keyPressEvent(event);
    }

private:
    MovementCategoryPicker *m_picker;
};

} // namespace

// MovementCellColor::text, and any value the switch does not return for, maps to the text token.
VessaTheme::Token movementCellToken(MovementCellColor color)
{
    using T = VessaTheme::Token;
    switch (color) {
    case MovementCellColor::secondaryText: return T::SecondaryText;
    case MovementCellColor::link: return T::Blue;
    case MovementCellColor::steel: return T::Steel;
    case MovementCellColor::expense: return T::Expense;
    case MovementCellColor::income: return T::Income;
    case MovementCellColor::warning: return T::Warning;
    case MovementCellColor::text: break;
    }
    return T::Text;
}

QMenu *movementCategoryMenu(const VurTransaction &movement, VurSyncService *sync, QWidget *parent)
{
    // With no service, the content is built from an empty category list.
    const auto content = MovementCategoryPickerContent::of(movement, sync ? sync->categories() : CategoryValueList());
    // A split movement has no single category, so no menu is built and the caller gets nullptr.
    if (content.split)
        return nullptr;
    auto *menu = new QMenu(parent);
    // The menu deletes itself when it closes, so the returned pointer must not be kept after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("movement-category-menu"));
    // A QActionGroup is exclusive by default, so only one item shows as checked at a time.
    auto *group = new QActionGroup(menu);
    for (int i = 0; i < content.items.size(); ++i) {
        const MovementCategoryPickerItem &item = content.items[i];
        QAction *action = menu->addAction(item.title);
        action->setCheckable(true);
        action->setChecked(i == content.selected);
        action->setEnabled(item.enabled);
        group->addAction(action);
        // The current selection gets no handler, so choosing it again changes nothing.
        if (i == content.selected)
            continue;
        // The service is held through a QPointer, and the id and item are copied. A trigger after
        // the service is gone does nothing.
        QObject::connect(action, &QAction::triggered, menu, [sync = QPointer(sync), id = movement.id, item] {
            if (sync)
                sync->assignCategory(id, item.categoryID, true);
        });
    }
    return menu;
}

QPixmap movementSymbolPixmap(const QString &symbol, const QColor &color, qreal size, qreal devicePixelRatio)
{
    // Entries are never removed. Each distinct key stays cached for the life of the process.
    static QHash<QString, QPixmap> cache;
    // The key joins the symbol, the colour as "#AARRGGBB", the size, '@' and the pixel ratio, so
    // size 12 at ratio 2 ends in "12@2".
    const QString key = symbol + color.name(QColor::HexArgb) + QString::number(size) + QLatin1Char('@')
                        + QString::number(devicePixelRatio);
    auto known = cache.constFind(key);
    if (known == cache.constEnd())
        known = cache.insert(key, VessaSymbols::pixmap(symbol, color, size, devicePixelRatio));
    return *known;
}

void paintMovementCategoryButton(QPainter *painter, const QRect &rect, const QString &title, const QFont &font,
                                 bool enabled)
{
    const qreal chevron = VessaTextPreferences::shared().scaled(chevronSize);
    // Disabled buttons draw in the secondary colour at 60% opacity.
    const QColor color = enabled ? VessaTheme::text() : VessaTheme::withOpacity(VessaTheme::secondaryText(), 0.6);
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    const QFontMetrics metrics(font);
    // Space left for text after the chevron and gap, never negative. A rect of 100 with a chevron
    // of 12 leaves 84.
    const int textWidth = qMax(0, rect.width() - int(chevron) - gap);
    const QString shown = metrics.elidedText(title, Qt::ElideRight, textWidth);
    // The text rect is exactly as wide as the shown text, so the chevron sits right after the
    // title rather than at the right edge.
    const QRect textRect(rect.left(), rect.top(), metrics.horizontalAdvance(shown), rect.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    // The chevron is vertically centred on the rect and shifted 1px down.
    const QRectF icon(textRect.right() + gap, rect.center().y() - chevron / 2 + 1, chevron, chevron);
    painter->drawPixmap(icon.topLeft(), movementSymbolPixmap(QStringLiteral("chevron.up.chevron.down"),
                                                            VessaTheme::secondaryText(), chevron,
                                                            painter->device()->devicePixelRatioF()));
    painter->restore();
}

MovementCategoryPicker::MovementCategoryPicker(const VurTransaction &movement, const ViewEnvironment &environment,
                                               QWidget *parent)
    : QWidget(parent), m_movement(movement), m_sync(environment.sync), m_split(new VessaLabel(this)), m_button(new CategoryButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);
    layout->addWidget(m_button);
    m_split->setWordWrap(true);
    m_split->setToolTip(MovementCategoryPickerContent::splitHint);
    VessaTextPreferences::bindFont(m_split, secondarySize);
    // Without a service nothing is connected, and refresh then leaves the whole picker disabled.
    if (VurSyncService *sync = environment.sync) {
        connect(sync, &VurSyncService::categoriesChanged, this, &MovementCategoryPicker::refresh);
        connect(sync, &VurSyncService::localStoreAvailableChanged, this, &MovementCategoryPicker::refresh);
    }
    refresh();
}

void MovementCategoryPicker::setTransaction(const VurTransaction &movement)
{
    m_movement = movement;
    refresh();
}

void MovementCategoryPicker::refresh()
{
    m_content = MovementCategoryPickerContent::of(m_movement, m_sync ? m_sync->categories() : CategoryValueList());
    const bool split = m_content.split.has_value();
    // Exactly one of the split label and the button is visible.
    m_split->setVisible(split);
    m_button->setVisible(!split);
    if (split) {
        m_split->setText(m_content.split->text);
        VessaTheme::bindForeground(m_split, movementCellToken(m_content.split->color));
        vessaSetIdentifier(m_split, QStringLiteral("movement-category-split"), m_content.split->text);
    }
    // The picker is enabled only while a service exists and its local store is available.
    setEnabled(m_sync && m_sync->localStoreAvailable());
    vessaSetIdentifier(m_button, QStringLiteral("movement-category-picker"),
                       MovementCategoryPickerContent::accessibleName(m_movement));
    // The title length changes the button's size hint, so the layout is told to ask for it again.
    m_button->updateGeometry();
    m_button->update();
}

// Returns nullptr when the picker is disabled or the movement is split. Otherwise the menu pops up
// at the button's bottom-left corner.
QMenu *MovementCategoryPicker::openMenu()
{
    if (!isEnabled() || m_content.split)
        return nullptr;
    QMenu *menu = movementCategoryMenu(m_movement, m_sync, this);
    if (menu)
        menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
    return menu;
}

} // namespace zorvik

#include "movement_category_picker.moc"
