#include "ui/design/vessa_screen.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace zorvik {

VessaScreen::VessaScreen(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Whatever lies behind (the window's background) shows through.
    viewport()->setAutoFillBackground(false);
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(spacing);
    // Keeps the column at the top when the screen is taller than its cards.
    m_layout->addStretch(1);
    setWidget(m_content);
    // Set after setWidget(), which turns it on.
    m_content->setAutoFillBackground(false);
}

void VessaScreen::addContent(QWidget *content)
{
    m_layout->insertWidget(m_layout->count() - 1, content);
}

} // namespace zorvik
