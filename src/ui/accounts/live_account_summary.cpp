/*
 * Shows a card with the account balance and a column of detail lines: account, saved, count and,
 * when there were transfers, a transfer line. All texts come from one call that takes the fixed
 * account data and the last successful sync time, and refresh repeats it when that time changes.
 * The compact card uses theme colours and an accent, while the full one draws white text on the
 * balance background. arrange measures the content and places the balance and details side by side
 * or stacked, and it runs again on every resize.
 */
#include "ui/accounts/live_account_summary.h"

#include "core/accounts/vur_sync_service.h"
#include "core/overview/live_account_summary_texts.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"

#include <QBoxLayout>
#include <QLabel>

namespace zorvik {

namespace {

// The space between the balance block and the details in one row; both it and the minimum gap
// count toward the width a single row needs.
constexpr int rowSpacing = 24;
constexpr int minimumGap = 16;

// White at 82 % on the balance gradient, which looks the same in every appearance; the
// theme's colours on the plain card.
QLabel *summaryText(const QString &text, qreal base, QFont::Weight weight, bool compact, bool secondary,
                    QWidget *parent)
{
    auto *label = new VessaLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, base, weight);
    if (compact) {
        VessaTheme::bindForeground(label, secondary ? VessaTheme::Token::SecondaryText : VessaTheme::Token::Text);
    } else {
        QPalette palette = label->palette();
        // Alpha 209 of 255 gives the 82 % named above.
        palette.setColor(QPalette::WindowText, secondary ? QColor(255, 255, 255, 209) : QColor(Qt::white));
        label->setPalette(palette);
    }
    return label;
}

} // namespace

LiveAccountSummary::LiveAccountSummary(const VurAccount &account, qsizetype transactionCount, bool isCompact,
                                       const std::optional<DashboardTotals> &periodTotals,
                                       const ViewEnvironment &environment, QWidget *parent)
    : VessaCard(parent), m_accountValue(account), m_transactionCount(transactionCount), m_totals(periodTotals),
      m_environment(environment), m_compact(isCompact)
{
    setObjectName(QStringLiteral("live-account-summary"));
    // The full card draws on the balance background, and the compact one gets the brand accent
    // instead.
    setBalance(!isCompact);
    if (isCompact)
        setAccent(VessaTheme::Token::Brand);

    auto *content = new QWidget;
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, content);
    m_row->setContentsMargins(0, 0, 0, 0);

    m_balanceBlock = new QWidget(content);
    auto *balance = new QVBoxLayout(m_balanceBlock);
    balance->setContentsMargins(0, 0, 0, 0);
    balance->setSpacing(8);
    balance->addWidget(summaryText(LiveAccountSummaryTexts::balanceCaption, 14, QFont::Medium, isCompact, true,
                                   m_balanceBlock));
    m_balance = summaryText(QString(), isCompact ? 26 : 32, QFont::DemiBold, isCompact, false, m_balanceBlock);
    m_balance->setWordWrap(false);
    m_balance->setObjectName(QStringLiteral("balance-amount"));
    balance->addWidget(m_balance, 0, Qt::AlignLeft);

    m_details = new QWidget(content);
    vessaSetIdentifier(m_details, QStringLiteral("balance-transfer-summary"));
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(5);
    m_account = summaryText(QString(), 14, QFont::DemiBold, isCompact, false, m_details);
    m_saved = summaryText(QString(), 12, QFont::Normal, isCompact, true, m_details);
    m_count = summaryText(QString(), 12, QFont::Normal, isCompact, true, m_details);
    for (QLabel *label : {m_account, m_saved, m_count})
        details->addWidget(label);
    // The transfer line exists only when the totals hold at least one transfer; otherwise it stays
    // null and every loop over the labels skips it.
    if (periodTotals && periodTotals->transferCount >= 1) {
        m_transfer = summaryText(QString(), 12, QFont::Normal, isCompact, true, m_details);
        m_transfer->setToolTip(LiveAccountSummaryTexts::transferHelp);
        details->addWidget(m_transfer);
    }
    setContent(content);

    // The balance, account and transfer lines are masked in privacy mode, but the saved and count
    // lines are not.
    for (QLabel *masked : {m_balance, m_account, m_transfer}) {
        if (masked)
            new VessaSensitive(masked, false, {}, environment.privacy);
    }
    if (environment.sync)
        connect(environment.sync, &VurSyncService::lastSuccessChanged, this, &LiveAccountSummary::refresh);
    refresh();
    arrange();
}

void LiveAccountSummary::refresh()
{
    // The texts depend on the last successful sync, which is why a change of it refreshes them;
    // the account, count and totals stay as given at construction.
    const auto texts = LiveAccountSummaryTexts::make(
        m_accountValue, m_transactionCount, m_totals,
        m_environment.sync ? m_environment.sync->lastSuccess() : std::optional<Instant>());
    m_balance->setText(texts.balance);
    m_account->setText(texts.accountLine);
    m_saved->setText(texts.savedLine);
    m_count->setText(texts.countLine);
    if (m_transfer)
        m_transfer->setText(texts.transferLine.value_or(QString()));
}

bool LiveAccountSummary::isOneRow() const
{
    return m_row->direction() == QBoxLayout::LeftToRight;
}

void LiveAccountSummary::arrange()
{
    // Measures the widest details line as a single line, ignoring wrap.
    int detailsWidth = 0;
    for (QLabel *label : {m_account, m_saved, m_count, m_transfer}) {
        if (label)
            detailsWidth = std::max(detailsWidth, QFontMetrics(label->font()).horizontalAdvance(label->text()));
    }
    // For example, a balance block of 180, details of 200 and 24 plus 16 between them need 420. A
    // card whose width minus both paddings is 420 keeps one row, and one of 419 stacks.
    const int needed = m_balanceBlock->sizeHint().width() + rowSpacing + minimumGap + detailsWidth;
    const int available = width() - 2 * int(padding);
    const bool oneRow = needed <= available;
    const Qt::Alignment textAlignment = oneRow ? Qt::AlignRight : Qt::AlignLeft;
    for (QLabel *label : {m_account, m_saved, m_count, m_transfer}) {
        if (label)
            label->setAlignment(textAlignment | Qt::AlignTop);
    }
    // Side by side the details keep each line whole; stacked they take the card's width
    // and wrap only when it is narrower than a line.
    m_details->setMinimumWidth(oneRow ? detailsWidth + 2 : 0);
    // The layout is rebuilt only when the direction must change, or on the first call while it
    // holds nothing yet.
    if (oneRow == isOneRow() && m_row->count() > 0)
        return;
    while (m_row->count() > 0)
        delete m_row->takeAt(0);
    if (oneRow) {
        m_row->setDirection(QBoxLayout::LeftToRight);
        m_row->setSpacing(rowSpacing);
        m_row->addWidget(m_balanceBlock, 0, Qt::AlignVCenter);
        m_row->addStretch(1);
        m_row->addWidget(m_details, 0, Qt::AlignVCenter | Qt::AlignRight);
    } else {
        m_row->setDirection(QBoxLayout::TopToBottom);
        m_row->setSpacing(16);
        m_row->addWidget(m_balanceBlock);
        m_row->addWidget(m_details);
    }
}

void LiveAccountSummary::resizeEvent(QResizeEvent *event)
{
    VessaCard::resizeEvent(event);
    // Each resize decides again between one row and stacked.
    arrange();
}

} // namespace zorvik
