#pragma once

#include "core/shell/dashboard_section.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace zorvik {

class VessaSectionHeading;

// The frame of a main-window screen: the section's heading with the screen's controls on
// its row, an optional status line under it, and the content column 16 apart inside a
// 24 margin, no wider than a readable line and scrolling when it is taller than the
// screen. Screens whose own list or form scrolls take the fixed column instead. Fonts
// follow the text size through the design system; it paints no background of its own.
class ScreenFrame : public QWidget {
    Q_OBJECT

public:
    enum class Column { scrolling, fixed };

    static constexpr int margin = 24;
    static constexpr int spacing = 16;
    static constexpr int accessorySpacing = 12;
    // At the standard text size; wider in step with larger text.
    static constexpr int readableWidth = 1440;

    ScreenFrame(DashboardSection section, const std::optional<QString> &subtitle = std::nullopt,
                Column column = Column::scrolling, QWidget *parent = nullptr);

    VessaSectionHeading *heading() const { return m_heading; }
    // The heading row with its controls and the status line; a screen that greets instead
    // of heading hides them.
    void setHeadingVisible(bool visible);
    bool isHeadingVisible() const;
    // A control on the heading's row, after those added before.
    void addAccessory(QWidget *control);
    // From now on the accessories that no longer fit beside the heading wrap onto a row of
    // their own under it instead of squeezing the title (a screen with many controls).
    void wrapAccessoriesUnderHeading();
    // The heading with its accessories: one row, or two once they wrap.
    QWidget *headingRow() const { return m_headingArea; }
    // The line under the heading (sync state, a notice); the frame takes ownership.
    void setStatusLine(QWidget *line);
    QWidget *statusLine() const { return m_status; }

    // Adds a block below the others; the frame takes ownership.
    void addContent(QWidget *content, int stretch = 0);
    QVBoxLayout *contentLayout() const { return m_column; }
    QWidget *contentArea() const { return m_content; }
    // Null for the fixed column.
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    void applyReadableWidth();

    VessaSectionHeading *m_heading;
    QWidget *m_headingArea;
    QWidget *m_accessories;
    QHBoxLayout *m_accessoryRow;
    QWidget *m_topArea;
    QVBoxLayout *m_top;
    QWidget *m_status = nullptr;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QScrollArea *m_scroll = nullptr;
    bool m_scrolls;
};

} // namespace zorvik
