/*
 * Builds the ČNB rates card. CNBFixingTile shows one currency's rate for one unit, either as a
 * rounded inset tile or as a flat table row. CurrenciesCard stacks an optional balance and head
 * line, the euro and dollar tiles, a source line and an FX disclaimer inside a VessaCard. The card
 * rebuilds that whole body in refresh, which runs once from the constructor. It runs again
 * whenever the rate cache reports changed packets or the sync service reports a changed account.
 */
#include "ui/overview/currencies_card.h"

#include "core/accounts/vur_sync_service.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/overview/overview_texts.h"
#include "foundation/money_format.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/fx/fx_disclaimer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zorvik {

CNBFixingTile::CNBFixingTile(const QString &code, const std::optional<CNBDailyRates> &packet, bool isRow,
                             QWidget *parent)
    : QWidget(parent), m_value(CurrenciesCardTexts::tileValue(code, packet)), m_isRow(isRow)
{
    // The caption reads "1 CODE =", and the accessible text joins it with the value so the tile is
    // announced as one phrase. The identifier lowercases the code, so "EUR" gives "cnb-tile-eur".
    const QString label = QStringLiteral("1 ") + code + QStringLiteral(" =");
    vessaSetIdentifier(this, QStringLiteral("cnb-tile-") + code.toLower(), label + u' ' + m_value);
    QLabel *caption = vessaLabel(label, 12, VessaTheme::Token::SecondaryText);
    m_valueLabel = vessaLabel(m_value, 16, VessaTheme::Token::Text, QFont::DemiBold);
    m_valueLabel->setWordWrap(false);
    // In the row form the caption sits left and the value sits right in a fixed 120-pixel column,
    // so values in stacked rows line up. The tile form puts the caption above the value inside
    // 16-pixel padding.
    if (isRow) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(caption, 0, Qt::AlignVCenter);
        row->addStretch(1);
        m_valueLabel->setFixedWidth(120);
        m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(m_valueLabel, 0, Qt::AlignVCenter);
        setMinimumHeight(52);
    } else {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(8);
        column->addWidget(caption);
        column->addWidget(m_valueLabel);
    }
}

void CNBFixingTile::paintEvent(QPaintEvent *)
{
    // Rows paint no background of their own; only the tile form gets the inset fill with 14-pixel
    // rounded corners.
    if (m_isRow)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(shape, VessaTheme::inset());
}

CurrenciesCard::CurrenciesCard(const ViewEnvironment &environment, bool isWide, bool showBalance, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_showBalance(showBalance), m_card(new VessaCard)
{
    vessaSetIdentifier(this, QStringLiteral("overview-currencies"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card->setTitle(QStringLiteral("Měny a kurzy ČNB"));
    m_card->setMinimumCardHeight(isWide ? 220 : 432);
    layout->addWidget(m_card);
    // The rate cache is optional, and without it the card never hears of new rates. The sync
    // service is used unconditionally here and in refresh, so the environment must carry one.
    if (environment.cnbRates)
        connect(environment.cnbRates, &CNBRateCache::packetsChanged, this, &CurrenciesCard::refresh);
    connect(environment.sync, &VurSyncService::accountChanged, this, &CurrenciesCard::refresh);
    refresh();
}

void CurrenciesCard::refresh()
{
    // Each refresh builds a new body and hands it to the card through setContent. The tile, source
    // and head pointers are reassigned to the new widgets. m_head is reset first because one
    // branch adds no head line.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_head = nullptr;
    const std::optional<VurAccount> account = m_environment.sync->account();
    // There are three cases. With a loaded account and the balance wanted, the card shows the
    // balance plus a head line. With no account it shows a hint line. With an account but
    // showBalance off, m_head stays null.
    if (m_showBalance && account) {
        QLabel *balance = vessaLabel(formatMoney(account->closingBalance, account->currency), 26, VessaTheme::Token::Text,
                                     QFont::Bold);
        balance->setObjectName(QStringLiteral("currencies-balance"));
        column->addWidget(balance);
        // Only the balance label is passed to vessaSensitive; the rate tiles are not.
        vessaSensitive(balance);
        m_head = vessaLabel(QStringLiteral("Právě načtený účet · ") + account->currency
                                + QStringLiteral(". Další měnové zůstatky nepředpokládáme."),
                            12, VessaTheme::Token::Muted);
        column->addWidget(m_head);
    } else if (!account) {
        m_head = vessaLabel(QStringLiteral("Účet ještě nemáš načtený."), 12, VessaTheme::Token::Muted);
        column->addWidget(m_head);
    }
    // latest is empty both when there is no cache and when the cache returns nothing. Both tiles
    // and the source line then receive the empty optional, and the source line switches from the
    // steel colour to the muted one.
    const std::optional<CNBDailyRates> latest =
        m_environment.cnbRates ? m_environment.cnbRates->latest() : std::optional<CNBDailyRates>();
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    m_euro = new CNBFixingTile(QStringLiteral("EUR"), latest, false);
    m_dollar = new CNBFixingTile(QStringLiteral("USD"), latest, false);
    // The equal stretch factors split the row's width evenly between the two tiles.
    tiles->addWidget(m_euro, 1);
    tiles->addWidget(m_dollar, 1);
    column->addLayout(tiles);
    m_source = vessaLabel(CurrenciesCardTexts::sourceLine(latest), 12,
                          latest ? VessaTheme::Token::Steel : VessaTheme::Token::Muted);
    m_source->setObjectName(QStringLiteral("currencies-source"));
    column->addWidget(m_source);
    column->addWidget(new FXDisclaimer);
    m_card->setContent(body);
}

} // namespace zorvik
