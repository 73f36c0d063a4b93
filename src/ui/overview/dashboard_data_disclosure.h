#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace zorvik {

struct SetAsideSummary;

// The collapsed note under the overview's cards: where the figures come from, what they
// leave out, and the tax set-aside of the month chosen for it.
class DashboardDataDisclosure : public QWidget {
    Q_OBJECT

public:
    explicit DashboardDataDisclosure(const SetAsideSummary &taxSummary, QWidget *parent = nullptr);

    QToolButton *toggle() const { return m_toggle; }
    QWidget *content() const { return m_content; }
    bool isExpanded() const;
    void setExpanded(bool expanded);
    // Every text of the content, in order.
    QStringList texts() const;

private:
    QToolButton *m_toggle;
    QWidget *m_content;
};

} // namespace zorvik
