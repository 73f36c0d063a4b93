#pragma once

#include "ui/design/vessa_row_button.h"

class QLabel;
class QTableView;

namespace zorvik {

// A flat button that reads like a link: brand-coloured text that wraps to at most
// `maximumLines` lines, with the row button's hover wash and focus outline. In a selected
// table row it takes the selected-text colour, since the selection is brand-coloured too.
class ReportLinkButton final : public VessaRowButton {
    Q_OBJECT

public:
    ReportLinkButton(const QString &text, qreal textSize, const QString &tooltip, int maximumLines = 1,
                     QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

private:
    void limitLines();

    QLabel *m_label;
    int m_maximumLines;
    bool m_selected = false;
};

// Marks the links placed as index widgets in `column` of `table` as selected where their
// row is.
void markSelectedLinks(const QTableView *table, int column);

} // namespace zorvik
