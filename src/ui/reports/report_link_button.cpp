#include "ui/reports/report_link_button.h"

#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace zorvik {

ReportLinkButton::ReportLinkButton(const QString &text, qreal textSize, const QString &tooltip, int maximumLines,
                                   QWidget *parent)
    : VessaRowButton(parent), m_label(vessaLabel(text, textSize, VessaTheme::Token::Brand)),
      m_maximumLines(maximumLines)
{
    setText(text);
    setToolTip(tooltip);
    setFocusPolicy(Qt::StrongFocus);
    m_label->setWordWrap(maximumLines > 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_label);
    limitLines();
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            [this] { limitLines(); });
}

void ReportLinkButton::limitLines()
{
    // Longer titles are cut after the last allowed line; the tooltip holds them whole.
    m_label->setMaximumHeight(QFontMetrics(m_label->font()).lineSpacing() * m_maximumLines + 2);
}

} // namespace zorvik
