#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/view_environment.h"

class QLabel;

namespace zorvik {

// The wash behind the selected entry of the sidebar.
void paintSidebarSelection(QWidget *widget, qreal cornerRadius);

// The tile behind a sidebar symbol: the section's accent at a faint wash, or white on the
// primary fill while selected. The symbol keeps one size at every text-size step.
class SidebarSymbolTile : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal side = 28;
    static constexpr qreal cornerRadius = 8;
    static constexpr qreal symbolSize = 13;
    static constexpr qreal washOpacity = 0.12;

    SidebarSymbolTile(const QString &symbol, VessaTheme::Token accent, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    VessaTheme::Token m_accent;
    bool m_selected = false;
};

// A count of what waits for the user, in a warning capsule.
class SidebarBadge : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal textSize = 12;

    explicit SidebarBadge(QWidget *parent = nullptr);
    void setCount(int count);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// One section of the sidebar list: its tile, its title and, for review and
// subscriptions, a badge with what waits there. Selected while the navigation shows its
// section. A click asks the sidebar to select it; the row never checks itself.
class DashboardSidebarRow : public VessaRowButton {
    Q_OBJECT

public:
    static constexpr qreal titleSize = 14;
    static constexpr int minimumHeight = 36;

    DashboardSidebarRow(DashboardSection section, const ViewEnvironment &environment, QWidget *parent = nullptr);

    DashboardSection section() const { return m_section; }
    bool isSelected() const { return isChecked(); }
    QLabel *titleLabel() const { return m_title; }
    SidebarSymbolTile *tile() const { return m_tile; }
    // Null for rows that never count anything; hidden while the count is 0.
    SidebarBadge *badge() const { return m_badge; }

Q_SIGNALS:
    // Up (-1) or Down (+1) pressed on the row.
    void stepRequested(int step);

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshSelection();
    void refreshBadge();

    DashboardSection m_section;
    ViewEnvironment m_environment;
    SidebarSymbolTile *m_tile;
    QLabel *m_title;
    SidebarBadge *m_badge = nullptr;
    bool m_selectionShown = false;
};

} // namespace zorvik
