/*
 * Shows the synced account's closing balance in the sidebar beside the "Uloženo" caption. The
 * amount shrinks to fit its width; when even its smallest size would not fit beside the caption,
 * it moves below it. SidebarBalanceSummary refreshes the text on the sync service's accountChanged
 * and rearranges on resize and text-size changes. FittedAmountLabel works out its scaled font and
 * elided text at paint time from its current width. An accessibility factory presents the row as
 * one static-text element whose value is the balance.
 */
#include "ui/shell/sidebar_balance_summary.h"

#include "core/accounts/vur_sync_service.h"
#include "foundation/money_format.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QtMath>

namespace zorvik {

namespace {

// The row that assistive tools hear as one element: its label and the balance as value.
class BalanceRow final : public QWidget {
    Q_OBJECT
public:
    // The summary is also the row's parent, so this pointer stays valid for the row's whole life.
    BalanceRow(const SidebarBalanceSummary *summary, QWidget *parent) : QWidget(parent), m_summary(summary) {}
    const SidebarBalanceSummary *summary() const { return m_summary; }

private:
    const SidebarBalanceSummary *m_summary;
};

class BalanceRowAccessible final : public QAccessibleWidget {
public:
    explicit BalanceRowAccessible(BalanceRow *row) : QAccessibleWidget(row, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        // The static_cast holds because balanceRowFactory creates this interface only for
        // BalanceRow objects.
        const auto *row = static_cast<BalanceRow *>(widget());
        if (kind == QAccessible::Name)
            return SidebarBalanceSummary::accessibleLabel;
        if (kind == QAccessible::Value)
            return row->summary()->accessibleValue();
        return QAccessibleWidget::text(kind);
    }
    // Reporting no children keeps the caption and amount labels from being read separately, so
    // only the name and value are heard.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

// Returns null for every other object, leaving those to Qt's other factories.
QAccessibleInterface *balanceRowFactory(const QString &, QObject *object)
{
    if (auto *row = qobject_cast<BalanceRow *>(object))
        return new BalanceRowAccessible(row);
    return nullptr;
}

constexpr qreal amountSize = 14;
constexpr qreal captionSize = 12;

} // namespace

FittedAmountLabel::FittedAmountLabel(QWidget *parent) : QWidget(parent)
{
    // The font follows the text-size preferences; the vertical policy is fixed to one text line.
    VessaTextPreferences::bindFont(this, amountSize, QFont::DemiBold);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittedAmountLabel::setText(const QString &text)
{
    // Unchanged text skips the relayout and repaint.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

qreal FittedAmountLabel::shownScale() const
{
    // The scale is the label width over the full text width, floored at minimumScale. For example,
    // text 120 pixels wide in a 90-pixel label gives 0.75. Empty text returns 1, which avoids
    // dividing by zero.
    const qreal full = QFontMetricsF(font()).horizontalAdvance(m_text);
    if (full <= width() || full <= 0)
        return 1.0;
    return qMax(minimumScale, width() / full);
}

QFont FittedAmountLabel::shownFont() const
{
    QFont shown = font();
    // The pixel size is floored and kept at least 1. For example, an 18-pixel font at scale 0.75
    // becomes 13.
    shown.setPixelSize(qMax(1, qFloor(VessaTextPreferences::pixelSize(font()) * shownScale())));
    return shown;
}

QString FittedAmountLabel::shownText() const
{
    // Elides only what still overflows at the smallest scale.
    return QFontMetrics(shownFont()).elidedText(m_text, Qt::ElideRight, width());
}

QSize FittedAmountLabel::sizeHint() const
{
    // The hint uses the unscaled font, so the layout asks for the full width. minimumSizeHint's
    // zero width then lets it shrink, and the shrinking happens at paint time.
    const QFontMetricsF metrics(font());
    return QSize(qCeil(metrics.horizontalAdvance(m_text)), qCeil(metrics.height()));
}

QSize FittedAmountLabel::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void FittedAmountLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(shownFont());
    painter.setPen(VessaTheme::text());
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, shownText());
}

SidebarBalanceSummary::SidebarBalanceSummary(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    // The function-local static installs the factory once per process, at the first construction.
    static const bool accessible = [] {
        QAccessible::installFactory(balanceRowFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    vessaSetIdentifier(this, QStringLiteral("sidebar-balance"));

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new BalanceRow(this, this);
    // A QBoxLayout rather than a QHBoxLayout, so arrange can switch its direction.
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, m_content);
    m_row = row;
    row->setContentsMargins(0, 0, 0, 6);
    row->setSpacing(4);
    m_caption = new VessaLabel(QStringLiteral("Uloženo"), m_content);
    VessaTextPreferences::bindFont(m_caption, captionSize);
    VessaTheme::bindForeground(m_caption, VessaTheme::Token::SecondaryText);
    row->addWidget(m_caption, 0, Qt::AlignBottom);
    row->addStretch(0);
    m_amount = new FittedAmountLabel(m_content);
    // Stretch 1 gives the amount all spare width; it draws its text right-aligned within it.
    row->addWidget(m_amount, 1, Qt::AlignBottom);
    outer->addWidget(m_content);
    m_mask = vessaSensitive(m_content, false);

    // Without a sync service, the balance stays noBalanceText.
    if (m_environment.sync)
        connect(m_environment.sync, &VurSyncService::accountChanged, this, &SidebarBalanceSummary::refresh);
    // Rearranges on the shared text preferences' size changes, the same object the labels' fonts
    // are bound to.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, &SidebarBalanceSummary::arrange);
    refresh();
}

QString SidebarBalanceSummary::balanceText() const
{
    const auto account = m_environment.sync ? m_environment.sync->account() : std::nullopt;
    if (!account)
        return noBalanceText;
    return formatMoney(account->closingBalance, account->currency);
}

QString SidebarBalanceSummary::accessibleValue() const
{
    const auto account = m_environment.sync ? m_environment.sync->account() : std::nullopt;
    // With no account, assistive tools hear noBalanceValue rather than the visible placeholder.
    return account ? balanceText() : noBalanceValue;
}

bool SidebarBalanceSummary::isStacked() const
{
    return m_row->direction() == QBoxLayout::TopToBottom;
}

void SidebarBalanceSummary::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void SidebarBalanceSummary::arrange()
{
    // At the largest text a long balance does not fit beside "Uloženo" even shrunk: it
    // goes under it rather than being cut.
    const qreal amount = QFontMetricsF(m_amount->font()).horizontalAdvance(m_amount->text()) * FittedAmountLabel::minimumScale;
    const qreal caption = QFontMetricsF(m_caption->font()).horizontalAdvance(m_caption->text()) + m_row->spacing();
    const bool stack = caption + amount > width();
    const auto direction = stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Returning when the direction is unchanged keeps resizeEvent from triggering updateGeometry
    // again and again.
    if (m_row->direction() == direction)
        return;
    m_row->setDirection(direction);
    // Stacked, the caption sits at the left. The amount takes no alignment, so it spans the full
    // width and its right-aligned text ends at the right edge.
    m_row->setAlignment(m_caption, stack ? Qt::Alignment(Qt::AlignLeft) : Qt::AlignBottom);
    m_row->setAlignment(m_amount, stack ? Qt::Alignment() : Qt::AlignBottom);
    updateGeometry();
}

void SidebarBalanceSummary::refresh()
{
    m_amount->setText(balanceText());
    arrange();
    m_content->setAccessibleName(accessibleLabel);
    // The value-change event is built and sent only while assistive technology is active.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(m_content, accessibleValue());
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace zorvik

#include "sidebar_balance_summary.moc"
