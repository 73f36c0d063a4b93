#pragma once

#include "ui/design/vessa_row_button.h"

class QLabel;

namespace zorvik {

// A flat button that reads like a link: brand-coloured text that wraps to at most
// `maximumLines` lines, with the row button's hover wash and focus outline.
class ReportLinkButton final : public VessaRowButton {
    Q_OBJECT

public:
    ReportLinkButton(const QString &text, qreal textSize, const QString &tooltip, int maximumLines = 1,
                     QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

private:
    void limitLines();

    QLabel *m_label;
    int m_maximumLines;
};

} // namespace zorvik
