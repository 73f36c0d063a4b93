/*
 * Shows the state of the daily rate cache reached through the environment: a progress indicator
 * and a stop button while it loads, the date line of the latest ticket, and an optional status
 * line coloured as a warning when the status asks for it. refresh rebuilds every part from the
 * cache and the clock. It runs once at construction, on each of the cache's change signals, and on
 * a repeating timer, so time-dependent text keeps ageing while the cache is quiet. The info button
 * opens a popover of detail lines that refresh refills while it is open. Closing the popover
 * deletes it, and the guarded pointer then reads empty.
 */
#include "ui/fx/currency_freshness_card.h"

#include "core/fx/cnb_rate_cache.h"
#include "core/fx/currency_freshness.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/fx/fx_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace zorvik {

CurrencyFreshnessCard::CurrencyFreshnessCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_progress(fxProgressIndicator(this))
    , m_rateDate(fxLabel(QString(), 14, VessaTheme::Token::Text, QFont::Medium, this))
    , m_status(fxLabel(QString(), 12, VessaTheme::Token::SecondaryText, QFont::Normal, this))
    , m_stop(new VessaButton(QStringLiteral("Zastavit"), VessaButton::Kind::Secondary, this))
    , m_info(new VessaButton(QString(), VessaButton::Kind::Secondary, this))
    , m_timeline(new QTimer(this))
{
    vessaSetIdentifier(this, QStringLiteral("currency-freshness"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    vessaSetIdentifier(m_rateDate, QStringLiteral("currency-rate-date"));
    m_info->setSymbol(QStringLiteral("info"));
    m_info->setToolTip(QStringLiteral("Podrobnosti obnovování"));
    vessaSetIdentifier(m_info, QStringLiteral("currency-refresh-info"), QStringLiteral("Podrobnosti obnovování"));
    vessaSetIdentifier(m_stop, QStringLiteral("currency-refresh-stop"), QStringLiteral("Zastavit"));

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    lines->addWidget(m_rateDate);
    lines->addWidget(m_status);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(m_progress, 0, Qt::AlignVCenter);
    row->addLayout(lines, 1);
    row->addWidget(m_stop, 0, Qt::AlignVCenter);
    row->addWidget(m_info, 0, Qt::AlignVCenter);

    // The button only asks the cache to stop, and sets the flag only when it is not already set;
    // refresh then disables the button for as long as the cache reports stopping.
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (!m_environment.cnbRates->isStopping())
            m_environment.cnbRates->setStopping(true);
    });
    connect(m_info, &QAbstractButton::clicked, this, &CurrencyFreshnessCard::toggleDetails);
    CNBRateCache *rates = m_environment.cnbRates;
    // All six cache signals lead to the same refresh, so a change to packets, attempts, failures,
    // loading, stopping or message redraws the whole card at once.
    for (auto signal : {&CNBRateCache::packetsChanged, &CNBRateCache::attemptsChanged, &CNBRateCache::failuresChanged,
                        &CNBRateCache::isLoadingChanged, &CNBRateCache::isStoppingChanged,
                        &CNBRateCache::messageChanged})
        connect(rates, signal, this, &CurrencyFreshnessCard::refresh);
    connect(m_timeline, &QTimer::timeout, this, &CurrencyFreshnessCard::refresh);
    // A theme change needs only a repaint, because paintEvent reads the surface colour each time
    // it paints.
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { update(); });
    // With timelineMs at 15000 the status is recomputed every 15 seconds against the clock, even
    // with no cache signal.
    m_timeline->start(timelineMs);
    refresh();
}

void CurrencyFreshnessCard::refresh()
{
    const CNBRateCache &rates = *m_environment.cnbRates;
    const Instant now = m_environment.clock->now();
    vessaSetShown(m_progress, rates.isLoading());
    m_rateDate->setText(CurrencyFreshness::rateDateLine(rates.latest()));
    const std::optional<CurrencyFreshness::StatusLine> status = CurrencyFreshness::statusLine(rates, now);
    vessaSetShown(m_status, bool(status));
    if (status) {
        m_status->setText(status->text);
        VessaTheme::bindForeground(m_status, status->isWarning ? VessaTheme::Token::Warning
                                                                : VessaTheme::Token::SecondaryText);
        // The object name is set only for a warning and cleared otherwise, so a lookup by that
        // name finds the label only while it warns.
        m_status->setObjectName(status->isWarning ? QStringLiteral("currency-status") : QString());
    }
    vessaSetShown(m_stop, rates.isLoading());
    m_stop->setEnabled(!rates.isStopping());
    // The open details follow the same moment.
    if (m_details)
        fillDetails(m_details);
}

void CurrencyFreshnessCard::fillDetails(VessaPopover *popover) const
{
    QLayout *layout = popover->contentLayout();
    // takeAt(0) returns null once the layout is empty, which ends the loop; each old label and its
    // item are deleted, so a refill does not stack new labels under old ones.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList texts = detailTexts();
    for (int i = 0; i < texts.size(); ++i) {
        // The first text is the title and gets the larger, bolder font. With detailsWidth at 370,
        // each label is 330 wide, which matches the popover padding of 20 on each side.
        auto *label = i == 0 ? fxLabel(texts.at(i), 16, VessaTheme::Token::Text, QFont::DemiBold, popover)
                             : fxLabel(texts.at(i), 14, VessaTheme::Token::Text, QFont::Normal, popover);
        // A top-level window does not ask its labels' height for its width; fixing the
        // width lets each wrap exactly once.
        label->setFixedWidth(detailsWidth - 40);
        label->setFixedHeight(label->heightForWidth(detailsWidth - 40));
        layout->addWidget(label);
    }
    // Resizes the popover to the new label heights, since the number and length of the lines
    // change between moments.
    popover->adjustSize();
}

QStringList CurrencyFreshnessCard::detailTexts() const
{
    return QStringList{CurrencyFreshness::detailsTitle}
           + CurrencyFreshness::detailLines(*m_environment.cnbRates, m_environment.clock->now());
}

void CurrencyFreshnessCard::toggleDetails()
{
    // A second click closes the popover; WA_DeleteOnClose then deletes it and the QPointer clears
    // itself, so the next click builds a fresh one.
    if (m_details) {
        m_details->close();
        return;
    }
    auto *popover = new VessaPopover(this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    vessaSetIdentifier(popover, QStringLiteral("currency-refresh-details"));
    popover->setPadding(20);
    popover->contentLayout()->setSpacing(12);
    popover->setSurfaceWidth(detailsWidth);
    fillDetails(popover);
    m_details = popover;
    popover->showBelow(this);
}

void CurrencyFreshnessCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::surface());
    // Fills the whole widget with the surface colour in a rectangle with 8-pixel rounded corners
    // and no outline.
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace zorvik
