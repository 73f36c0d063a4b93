#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace zorvik {

// A column of rows, each as wide as the stack and as tall as it asks for that width. Unlike
// a box layout it remembers every row's height and measures again only the rows that
// changed, so a change to one row of a long list costs one row, not the list.
class VessaRowStack : public QWidget {
    Q_OBJECT
public:
    explicit VessaRowStack(QWidget *parent = nullptr);

    // The rows top to bottom; the stack becomes their parent. Rows left out are hidden and
    // handed back to the caller, who deletes them.
    void setRows(const QList<QWidget *> &rows);
    // Puts `fresh` where `old` was; `old` is hidden and left to the caller.
    void replaceRow(QWidget *old, QWidget *fresh);
    QList<QWidget *> rows() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Measure {
        int width = -1;
        int height = 0;
        int minimumWidth = -1;
    };
    void adopt(QWidget *row);
    void release(QWidget *row);
    void changed(QWidget *row);
    // Places the rows on the next turn of the event loop, once for any number of changes.
    void schedulePlacing();
    void placeRows();

    struct Row {
        QPointer<QWidget> widget;
        Measure measure;
    };
    Row *find(const QWidget *widget);
    int rowHeight(Row &row, int width) const;

    void forgetTotal() const { m_total = {}; }

    mutable QList<Row> m_rows;
    // Parent layouts ask for the whole height several times a pass.
    mutable Measure m_total;
};

} // namespace zorvik
