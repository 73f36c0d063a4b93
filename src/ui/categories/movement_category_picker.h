#pragma once

#include "core/bank/vur_transaction.h"
#include "core/movements/movement_category_picker_items.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/view_environment.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;
class QPainter;

namespace zorvik {

class VurSyncService;

// The design token of a table or picker text colour.
VessaTheme::Token movementCellToken(MovementCellColor color);

// The pop-up of a movement's categories (never for a split movement): the selected item
// checked, disabled items greyed; a choice of another item assigns it by hand through
// `sync`. The menu deletes itself when closed.
QMenu *movementCategoryMenu(const VurTransaction &movement, VurSyncService *sync, QWidget *parent);

// A symbol drawn once per colour, size and pixel ratio: table cells paint it on every row.
QPixmap movementSymbolPixmap(const QString &symbol, const QColor &color, qreal size, qreal devicePixelRatio);

// The look of the closed pop-up button: the title and the up-down chevron at the end.
void paintMovementCategoryButton(QPainter *painter, const QRect &rect, const QString &title, const QFont &font,
                                 bool enabled);

// The in-place category control of one movement (detail pane, review cards): a pop-up
// button over the fitting categories, or the read-only label of a split. It reads and
// assigns through the environment's synchronisation service; disabled while the local
// history store is unavailable.
class MovementCategoryPicker : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal textSize = 13;
    static constexpr qreal secondarySize = 12;

    MovementCategoryPicker(const VurTransaction &movement, const ViewEnvironment &environment,
                           QWidget *parent = nullptr);

    // The owner hands in the movement again after the service reloaded it.
    void setTransaction(const VurTransaction &movement);
    const VurTransaction &transaction() const { return m_movement; }
    const MovementCategoryPickerContent &content() const { return m_content; }
    QLabel *splitLabel() const { return m_split; }
    QWidget *button() const { return m_button; }
    // Opens the pop-up as a click does; nothing for a split or while disabled.
    QMenu *openMenu();

private:
    void refresh();

    VurTransaction m_movement;
    QPointer<VurSyncService> m_sync;
    MovementCategoryPickerContent m_content;
    QLabel *m_split;
    QWidget *m_button;
};

} // namespace zorvik
