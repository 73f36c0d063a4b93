/*
 * Draws the sidebar's section rows and their parts: a coloured symbol tile, an attention badge
 * with a count, and the selected-row background shared with the settings entry. Each row listens
 * to the navigation's selection and, for sections that have a badge, to the attention counts. It
 * turns Up and Down keys into stepRequested, leaving the move of focus and selection to the
 * sidebar.
 */
#include "ui/shell/dashboard_sidebar_row.h"

#include "core/shell/dashboard_navigation.h"
#include "core/shell/sidebar_attention.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/dashboard_section_color.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QtMath>

namespace zorvik {

// Fills the widget's whole rectangle with a rounded soft brand colour; callers paint this before
// their base class so the contents land on top.
void paintSidebarSelection(QWidget *widget, qreal cornerRadius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::brandSoft());
    painter.drawRoundedRect(QRectF(widget->rect()), cornerRadius, cornerRadius);
}

SidebarSymbolTile::SidebarSymbolTile(const QString &symbol, VessaTheme::Token accent, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_accent(accent)
{
    vessaHideFromAccessibility(this);
    // A fixed square, so every row's title starts at the same position.
    setFixedSize(int(side), int(side));
}

void SidebarSymbolTile::setSelected(bool selected)
{
    // Skips the repaint when the state is unchanged.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void SidebarSymbolTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = VessaTheme::color(m_accent);
    painter.setPen(Qt::NoPen);
    // Selected tiles use the primary fill with a white symbol; the others use the accent washed to
    // washOpacity with the symbol in full accent.
    painter.setBrush(m_selected ? VessaTheme::primaryFill() : VessaTheme::withOpacity(accent, washOpacity));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The symbol is centred: both offsets are (side - symbolSize) / 2.
    const QRectF symbol((side - symbolSize) / 2, (side - symbolSize) / 2, symbolSize, symbolSize);
    VessaSymbols::paint(&painter, symbol, m_symbol, m_selected ? QColor(Qt::white) : accent);
}

SidebarBadge::SidebarBadge(QWidget *parent) : QWidget(parent)
{
    VessaTextPreferences::bindFont(this, textSize, QFont::DemiBold);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SidebarBadge::setCount(int count)
{
    // Formatted for the current locale, so large counts get its grouping; the geometry is updated
    // because the width depends on the text.
    m_text = QLocale().toString(count);
    updateGeometry();
    update();
}

QSize SidebarBadge::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Text width plus 12 and line height plus 4: text 7 wide with a 14-pixel line gives a 19 by 18
    // badge.
    return QSize(qCeil(metrics.horizontalAdvance(m_text) + 12), qCeil(metrics.height() + 4));
}

void SidebarBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::warningSoft());
    // A radius of half the height gives the badge round ends.
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(VessaTheme::warning());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

DashboardSidebarRow::DashboardSidebarRow(DashboardSection section, const ViewEnvironment &environment,
                                         QWidget *parent)
    : VessaRowButton(parent), m_section(section), m_environment(environment)
{
    vessaSetIdentifier(this, QStringLiteral("nav-") + dashboardSectionRawValue(section), dashboardSectionTitle(section));
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(minimumHeight);
    VessaTextPreferences::bindFont(this, titleSize);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(8);
    m_tile = new SidebarSymbolTile(dashboardSectionSymbol(section), dashboardSectionColor(section), this);
    layout->addWidget(m_tile);
    // Cut rather than widen the column at the largest text size.
    m_title = new ElidedLabel(dashboardSectionTitle(section), this);
    VessaTheme::bindForeground(m_title, VessaTheme::Token::Text);
    layout->addWidget(m_title, 1);
    // Only sections that hasBadge() reports get a badge, and the signal is connected only when an
    // attention service exists.
    if (SidebarAttention::hasBadge(section)) {
        m_badge = new SidebarBadge(this);
        layout->addWidget(m_badge);
        if (m_environment.attention) {
            connect(m_environment.attention, &SidebarAttention::countChanged, this,
                    [this](DashboardSection changed) {
                        if (changed == m_section)
                            refreshBadge();
                    });
        }
        refreshBadge();
    }
    connect(m_environment.navigation, &DashboardNavigation::selectionChanged, this,
            &DashboardSidebarRow::refreshSelection);
    refreshSelection();
}

void DashboardSidebarRow::refreshSelection()
{
    const bool selected = m_environment.navigation->selection() == m_section;
    // Every row hears each change of section: only the two it moves between repaint.
    if (m_selectionShown && selected == isChecked())
        return;
    m_selectionShown = true;
    setChecked(selected);
    m_tile->setSelected(selected);
    // The title's font follows the text size; only its weight follows the selection.
    vessaKeepInStep(m_title, "_sidebarTitleFont", &VessaTextPreferences::shared(),
                    &VessaTextPreferences::sizeChanged, [this, selected] {
                        m_title->setFont(VessaTextPreferences::shared().font(
                            titleSize, selected ? QFont::DemiBold : QFont::Medium));
                    });
    update();
}

void DashboardSidebarRow::refreshBadge()
{
    // With no attention service the count is 0 and the badge stays hidden.
    const int count = m_environment.attention ? m_environment.attention->count(m_section) : 0;
    m_badge->setCount(count);
    m_badge->setAccessibleName(SidebarAttention::badgeAccessibleLabel(m_section, count));
    m_badge->setVisible(count > 0);
}

void DashboardSidebarRow::paintEvent(QPaintEvent *event)
{
    if (isChecked())
        paintSidebarSelection(this, cornerRadius);
    VessaRowButton::paintEvent(event);
}

void DashboardSidebarRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Up steps -1 and Down +1; the key is not passed to the base class, so the sidebar alone
        // handles the move.
        Q_EMIT stepRequested(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    VessaRowButton::keyPressEvent(event);
}

} // namespace zorvik
