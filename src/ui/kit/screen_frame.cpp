#include "ui/kit/screen_frame.h"

#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvik {

ScreenFrame::ScreenFrame(DashboardSection section, const std::optional<QString> &subtitle, Column column,
                         QWidget *parent)
    : QWidget(parent)
    , m_heading(new VessaSectionHeading(section, subtitle))
    , m_headingArea(new QWidget)
    , m_accessories(new QWidget)
    , m_accessoryRow(new QHBoxLayout(m_accessories))
    , m_topArea(new QWidget)
    , m_top(new QVBoxLayout(m_topArea))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
    , m_scrolls(column == Column::scrolling)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Heading and status line stay in place while the column scrolls.
    m_top->setContentsMargins(margin, margin, margin, 0);
    m_top->setSpacing(spacing);
    m_accessoryRow->setContentsMargins(0, 0, 0, 0);
    m_accessoryRow->setSpacing(accessorySpacing);
    // Shown with the first accessory, so a bare heading keeps the whole row.
    m_accessories->hide();
    auto *row = new QHBoxLayout(m_headingArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(accessorySpacing);
    row->addWidget(m_heading, 1, Qt::AlignVCenter);
    row->addWidget(m_accessories, 0, Qt::AlignVCenter);
    m_top->addWidget(m_headingArea);
    outer->addWidget(m_topArea);

    m_column->setContentsMargins(margin, spacing, margin, margin);
    m_column->setSpacing(spacing);
    m_content->setAutoFillBackground(false);
    if (m_scrolls) {
        // Keeps the column at the top when the screen is taller than its blocks.
        m_column->addStretch(1);
        m_scroll = new QScrollArea;
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Whatever lies behind (the window's background) shows through.
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setWidget(m_content);
        // Set after setWidget(), which turns it on.
        m_content->setAutoFillBackground(false);
        outer->addWidget(m_scroll, 1);
    } else {
        outer->addWidget(m_content, 1);
    }
    vessaKeepInStep(this, "_screenReadableWidth", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { applyReadableWidth(); });
}

void ScreenFrame::setHeadingVisible(bool visible)
{
    m_topArea->setVisible(visible);
}

bool ScreenFrame::isHeadingVisible() const
{
    return !m_topArea->isHidden();
}

void ScreenFrame::addAccessory(QWidget *control)
{
    m_accessoryRow->addWidget(control, 0, Qt::AlignVCenter);
    m_accessories->show();
}

void ScreenFrame::wrapAccessoriesUnderHeading()
{
    if (dynamic_cast<VessaFittingLayout *>(m_headingArea->layout()))
        return;
    // The widgets stay children of the area; only the layout placing them changes.
    delete m_headingArea->layout();
    new VessaFittingLayout(m_heading, m_accessories, VessaFittingLayout::Shape{spacing, accessorySpacing, true, false},
                           m_headingArea);
}

void ScreenFrame::setStatusLine(QWidget *line)
{
    delete m_status;
    m_status = line;
    if (line)
        m_top->addWidget(line);
}

void ScreenFrame::addContent(QWidget *content, int stretch)
{
    if (m_scrolls)
        m_column->insertWidget(m_column->count() - 1, content, stretch);
    else
        m_column->addWidget(content, stretch);
}

void ScreenFrame::applyReadableWidth()
{
    // A very wide window leaves the lines at a length the eye can follow; the column
    // stays on the left under the heading.
    const int width = qRound(VessaTextPreferences::shared().scaled(readableWidth)) + 2 * margin;
    m_topArea->setMaximumWidth(width);
    m_content->setMaximumWidth(width);
}

} // namespace zorvik
