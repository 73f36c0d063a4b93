/*
 * Lays out one subscription alert as a fixed-height row: the merchant's icon, then a column with
 * the title over the alert's detail. The detail is coloured as a warning for a price change and as
 * info otherwise. The detail also serves as the tooltip and as part of the accessible text, and
 * the whole row is marked sensitive.
 */
#include "ui/overview/subscription_alert_row.h"

#include "ui/design/merchant_icon.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/overview/overview_card_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

SubscriptionAlertRow::SubscriptionAlertRow(const SubscriptionAlert &alert, QWidget *parent)
    : QWidget(parent)
{
    // detail() is read once and reused for the identifier, the tooltip and the label, so all three
    // match.
    const QString detail = alert.detail();
    vessaSetIdentifier(this, QStringLiteral("subscription-alert"), alert.candidate.title + QStringLiteral(", ") + detail);
    setToolTip(detail);
    setFixedHeight(rowHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(new MerchantIcon(alert.candidate.brand, 22), 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    // One line: a long name is cut, the detail says what matters.
    m_title = new ShrinkingText(alert.candidate.title, 16, QFont::DemiBold, VessaTheme::Token::Text, 1.0);
    column->addWidget(m_title);
    m_detail = vessaLabel(detail, 12, alert.isPriceChange() ? VessaTheme::Token::Warning : VessaTheme::Token::Info);
    column->addWidget(m_detail);
    row->addLayout(column, 1);
    row->addSpacing(2);
    vessaSensitive(this);
}

} // namespace zorvik
