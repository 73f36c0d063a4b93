#pragma once

#include "core/movements/movement_column_customization.h"
#include "core/movements/movement_sort_order.h"
#include "core/movements/movement_table_density.h"

#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QUrl>
#include <QWidget>

class QMenu;

namespace zorvik {

class MovementBrowser;
class MovementTableDelegate;
class MovementTableModel;
class MovementTableView;
class VessaSensitive;
class VurSyncService;

// The movements table: the browser's rows in eight columns, selection by movement id,
// sorting by header clicks, columns the user moves, resizes and (five of them) hides,
// a context menu and double-click for one movement, the category pop-up per row and
// file drops on the counterparty cell. It keeps no state of the screen's own: what the
// user changes comes back through the signals, and the screen hands values in again.
// Masked whole while privacy mode is on.
class MovementTable : public QWidget {
    Q_OBJECT

public:
    MovementTable(MovementBrowser *browser, VurSyncService *sync, QWidget *parent = nullptr);

    QSet<QString> selection() const { return m_selection; }
    // Selects the rows of these ids; the same set again does nothing.
    void setSelection(const QSet<QString> &ids);
    MovementSortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(const MovementSortOrder &order);
    MovementColumnCustomization customization() const { return m_customization; }
    void setCustomization(const MovementColumnCustomization &customization);
    MovementTableDensity density() const;
    void setDensity(MovementTableDensity density);

    QTableView *view() const;
    MovementTableModel *model() const { return m_model; }
    MovementTableDelegate *delegate() const { return m_delegate; }
    VessaSensitive *privacyCover() const { return m_cover; }

    // The context menu for a right-click on `row` (-1: outside the rows), shown at
    // `globalPos`; nothing when it would have no items.
    QMenu *showContextMenu(int row, const QPoint &globalPos);
    // The header's menu of the optional columns.
    QMenu *showHeaderMenu(const QPoint &globalPos);

Q_SIGNALS:
    void selectionChanged(const QSet<QString> &ids);
    void sortOrderChanged(const zorvik::MovementSortOrder &order);
    void customizationChanged(const zorvik::MovementColumnCustomization &customization);
    void open(const QString &id);
    void createRule(const QString &id);
    void showCounterparty(const QString &id);
    void attach(const QString &id, const QList<QUrl> &urls);
    void openDocuments(const QString &id);

private:
    friend class MovementTableView;

    QString idAt(int row) const;
    void restoreSelection();
    void takeSelection();
    void applyCustomization();
    // The counterparty column takes the width the other columns leave (never less than
    // its own); only shown, never stored.
    void fillWidth();
    // The height the rows are to take now.
    int rowHeight() const;
    // Whether the rows' height changed; the view is not laid out again.
    bool setRowHeight();
    // The same, laying the view out when it changed.
    void applyRowHeight();
    void headerClicked(int section);
    void sectionResized(int section, int oldSize, int newSize);
    void sectionMoved();
    void changeCustomization(const MovementColumnCustomization &customization);
    void primaryAction(int row);

    QPointer<VurSyncService> m_sync;
    MovementTableModel *m_model;
    MovementTableDelegate *m_delegate;
    MovementTableView *m_view;
    VessaSensitive *m_cover = nullptr;
    QSet<QString> m_selection;
    MovementSortOrder m_sortOrder;
    MovementColumnCustomization m_customization;
    // Set while the table itself moves the header or the selection.
    bool m_applying = false;
};

// The table's column header, painted in the theme's colours.
class MovementTableHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit MovementTableHeader(QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// The table view inside: mouse, menu and drop handling over painted cells.
class MovementTableView : public QTableView {
    Q_OBJECT

public:
    explicit MovementTableView(MovementTable *table);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // The row id when `pos` lies on a counterparty cell and the drag brings URLs.
    QString dropTarget(const QPoint &pos, const QMimeData *mime) const;
    void act(const QModelIndex &index, const QPoint &pos);

    MovementTable *m_table;
    QPersistentModelIndex m_pressed;
};

} // namespace zorvik
