/*
 * Assembles the tax screen inside a ScreenFrame: header accessories, notices, a card with the
 * progress tile beside a figures column, the controls card and the explanation. The figure labels
 * are not kept as members but found by the object name "tax-figure-<name>". refresh asks the sync
 * service for the summary of the settings' month and hands it to the QR action, the tile and the
 * figures. It runs once at construction and again on each change that refreshOnSetAsideChanges
 * reports. One privacy cover spans the whole frame.
 */
#include "ui/tax/tax_set_aside_screen.h"

#include "core/accounts/vur_sync_service.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/tax/tax_views.h"
#include "ui/accounts/sync_status_banner.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/integrations/ecosystem_link_button.h"
#include "ui/kit/screen_frame.h"
#include "ui/tax/set_aside_refresh.h"
#include "ui/tax/tax_controls.h"
#include "ui/tax/tax_disclaimer.h"
#include "ui/tax/tax_progress_tile.h"
#include "ui/tax/tax_qr_payment_action.h"
#include "ui/workspace/workspace_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {


QLabel *figureLabel(const QString &name, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal)
{
    QLabel *label = vessaLabel(QString(), size, color, weight);
    // figure() looks labels up by this same prefix, so the two must change together.
    label->setObjectName(QStringLiteral("tax-figure-") + name);
    return label;
}

// Label, space, value: one amount row of the figures column.
QWidget *amountRow(const QString &name, VessaTheme::Token labelColor, QLayout *into)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // For name "income" the label is named "tax-figure-income-label" and the value
    // "tax-figure-income", so both can be found by figure().
    QLabel *label = figureLabel(name + QStringLiteral("-label"), 14, labelColor);
    // Both texts stay on one line, so the stretch between them pushes the value to the right edge.
    label->setWordWrap(false);
    layout->addWidget(label);
    layout->addStretch();
    QLabel *value = figureLabel(name, 14, VessaTheme::Token::Text);
    value->setWordWrap(false);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(value);
    into->addWidget(row);
    return row;
}

void setLine(QLabel *label, const std::optional<QString> &text)
{
    // An absent text empties the label and hides it, so a missing note leaves no blank gap in the
    // column.
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

} // namespace

TaxSetAsideScreen::TaxSetAsideScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_frame(new ScreenFrame(DashboardSection::Taxes, QStringLiteral("Odklad na daň")))
{
    vessaSetIdentifier(this, QStringLiteral("screen-taxes"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // This summary seeds only the widgets created below; refresh computes a new one each time.
    const SetAsideSummary summary = environment.sync->setAside(environment.taxSettings->month(), *environment.taxSettings);
    m_deadlineLink = new EcosystemLinkButton(environment, EcosystemApp::tidewatch);
    m_frame->addAccessory(m_deadlineLink);
    m_qrAction = new TaxQRPaymentAction(summary, environment);
    m_frame->addAccessory(m_qrAction);
    m_frame->addContent(new TaxDisclaimer);
    m_frame->addContent(new SyncStatusBanner(environment, true));
    m_frame->addContent(new TransferExclusionNotice(environment));

    auto *pair = new QWidget;
    auto *columns = new QHBoxLayout(pair);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(24);
    // true asks the tile for its caption and disclaimer, since the screen is where the calculation
    // is explained.
    m_tile = new TaxProgressTile(summary, true, environment.privacy);
    columns->addWidget(m_tile, 1, Qt::AlignTop);
    m_figures = new QWidget;
    auto *figures = new QVBoxLayout(m_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(12);
    // The heading, amounts, count and notes start empty and are filled by the first refresh.
    figures->addWidget(figureLabel(QStringLiteral("heading"), 16, VessaTheme::Token::Text, QFont::DemiBold));
    amountRow(QStringLiteral("income"), VessaTheme::Token::Income, figures);
    amountRow(QStringLiteral("expenses"), VessaTheme::Token::Expense, figures);
    amountRow(QStringLiteral("base"), VessaTheme::Token::Muted, figures);
    figures->addWidget(figureLabel(QStringLiteral("count"), 12, VessaTheme::Token::Muted));
    figures->addWidget(figureLabel(QStringLiteral("transfers"), 12, VessaTheme::Token::SecondaryText));
    figures->addWidget(figureLabel(QStringLiteral("currencies"), 12, VessaTheme::Token::Warning));
    figures->addWidget(figureLabel(QStringLiteral("negative-base"), 12, VessaTheme::Token::Steel));
    QLabel *history = figureLabel(QStringLiteral("history"), 12, VessaTheme::Token::Muted);
    // The history note is the one figure with fixed text, so it is set here and refresh never
    // touches it.
    history->setText(QStringLiteral("Počítáme jen z uložené historie. Měsíc nemusí být úplný; datum posledního Sync "
                                    "vidíš výše."));
    figures->addWidget(history);
    figures->addStretch();
    columns->addWidget(m_figures, 1, Qt::AlignTop);
    m_frame->addContent(vessaCard(pair));

    m_controls = new TaxControls(environment);
    auto *controlsCard = vessaCard(m_controls);
    controlsCard->setTitle(QStringLiteral("Tvůj měsíční odklad"));
    m_frame->addContent(controlsCard);

    m_explanation = new VessaDisclosureGroup(QStringLiteral("Jak odklad funguje"));
    m_explanation->setContent(vessaLabel(QStringLiteral("Jde o tvoje procento × zvolený základ, zaokrouhlené na celé Kč. "
                                                        "Nejde o skutečnou daňovou povinnost. Sociální ani zdravotní "
                                                        "pojištění, paušál ani DPH nepočítáme."),
                                         12, VessaTheme::Token::SecondaryText));
    m_frame->addContent(m_explanation);
    // The stretch holds the cards at the top when the frame is taller than its content.
    m_frame->contentLayout()->addStretch();
    // Every figure here is personal; the cover cannot be lifted from the screen.
    m_cover = new VessaSensitive(m_frame, false, {}, environment.privacy);

    // The subscription is made before the first refresh, and both run the same method.
    refreshOnSetAsideChanges(this, environment, [this] { refresh(); });
    refresh();
}

QLabel *TaxSetAsideScreen::figure(const QString &name) const
{
    // findChild searches every level below m_figures, so values nested in the amount-row widgets
    // are found as well.
    return m_figures->findChild<QLabel *>(QStringLiteral("tax-figure-") + name);
}

void TaxSetAsideScreen::refresh()
{
    const TaxSetAsideSettings &settings = *m_environment.taxSettings;
    const SetAsideSummary summary = m_environment.sync->setAside(settings.month(), settings);
    m_qrAction->setSummary(summary);
    m_tile->setSummary(summary);
    // The figures depend on the settings' basis as well as on the summary.
    const TaxViews::Figures f = TaxViews::figures(summary, settings.basis());
    figure(QStringLiteral("heading"))->setText(f.heading);
    // The income and expense labels are fixed; the base label comes from TaxViews, which can vary
    // it with the basis.
    figure(QStringLiteral("income-label"))->setText(QStringLiteral("Příjmy"));
    figure(QStringLiteral("income"))->setText(f.income);
    figure(QStringLiteral("expenses-label"))->setText(QStringLiteral("Výdaje"));
    figure(QStringLiteral("expenses"))->setText(f.expenses);
    figure(QStringLiteral("base-label"))->setText(f.baseLabel);
    figure(QStringLiteral("base"))->setText(f.base);
    figure(QStringLiteral("count"))->setText(f.count);
    // The three notes are optional and appear only when TaxViews supplies a text for them.
    setLine(figure(QStringLiteral("transfers")), f.transfers);
    setLine(figure(QStringLiteral("currencies")), f.currencies);
    setLine(figure(QStringLiteral("negative-base")), f.negativeBase);
}

} // namespace zorvik
