/*
 * Builds the gallery section that shows the blocks screens are made of, in two equal columns. The
 * left column holds a card with section headings, a period picker and a search field, and an empty
 * state with one button below it. The right column holds a card with one status message of each
 * kind, three status badges and a grid of every merchant icon. Each card helper fills a body
 * widget with a zero-margin layout and hands it to vessaCard. The section function only arranges
 * the results.
 */
#include "screen_blocks.h"

#include "ui/design/merchant_icon.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_period_picker.h"
#include "ui/design/vessa_search_input.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_status_message.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using T = VessaTheme::Token;
using K = VessaStatusMessage::Kind;

// The Overview heading shares a row with the period picker. Stretch 1 on the heading pushes the
// picker to the right edge, where it sits vertically centred. The Settings heading is given no
// subtitle, so the gallery shows both forms.
QWidget *headingsCard()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    // Zero margins, so the body's edges are the ones the card gives it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *top = new QHBoxLayout;
    top->addWidget(new VessaSectionHeading(DashboardSection::Overview, QStringLiteral("1. 3. 2026 – 31. 3. 2026")), 1);
    top->addWidget(new VessaPeriodPicker(DashboardPeriod::Month), 0, Qt::AlignVCenter);
    layout->addLayout(top);
    layout->addWidget(new VessaSectionHeading(DashboardSection::Budgets,
                                              QStringLiteral("Limity výdajů podle kategorií pro březen 2026")));
    layout->addWidget(new VessaSectionHeading(DashboardSection::Settings));
    auto *search = new VessaSearchInput(QStringLiteral("Hledat předplatné…"), QStringLiteral("Hledat předplatné"),
                                        QStringLiteral("gallery-search"));
    layout->addWidget(search);
    return vessaCard(body);
}

// Each of the four message kinds appears once. The error text is long enough to show how a message
// wraps.
QWidget *statusCard()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new VessaStatusMessage(QStringLiteral("Token se ukládá jen na tomto počítači."), K::Information));
    layout->addWidget(new VessaStatusMessage(QStringLiteral("Synchronizace proběhla v pořádku."), K::Success));
    layout->addWidget(new VessaStatusMessage(QStringLiteral("Poslední záloha je starší než 30 dní."), K::Warning));
    layout->addWidget(new VessaStatusMessage(
        QStringLiteral("Token se nepodařilo ověřit, protože banka odpověděla chybou. Zkuste to znovu za chvíli."),
        K::Error));
    auto *badges = new QHBoxLayout;
    badges->setSpacing(8);
    badges->addWidget(new VessaStatusBadge(QStringLiteral("Aktivní"), QStringLiteral("checkmark.circle.fill"), T::Income));
    badges->addWidget(new VessaStatusBadge(QStringLiteral("Ke kontrole"), QStringLiteral("exclamationmark.triangle.fill"),
                                           T::Warning));
    badges->addWidget(new VessaStatusBadge(QStringLiteral("Měsíčně"), QStringLiteral("repeat"), T::Blue));
    // The trailing stretch keeps the badges at their natural width at the left, instead of
    // spreading them over the row.
    badges->addStretch(1);
    layout->addLayout(badges);

    auto *icons = new QGridLayout;
    icons->setSpacing(8);
    // The running index lays the icons out eleven to a row: row i / 11, column i % 11. The twelfth
    // brand (i = 11) starts row 1 at column 0.
    int i = 0;
    for (MerchantBrand brand : allMerchantBrands()) {
        icons->addWidget(new MerchantIcon(brand, 32), i / 11, i % 11);
        ++i;
    }
    layout->addLayout(icons);
    return vessaCard(body);
}

} // namespace

// Both columns get stretch 1, so they share the width equally.
QWidget *screenBlocksSection()
{
    auto *section = new QWidget;
    auto *layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *left = new QVBoxLayout;
    left->setSpacing(16);
    left->addWidget(headingsCard());
    left->addWidget(new VessaEmptyState(QStringLiteral("creditcard"),
                                        QStringLiteral("Zatím tu nejsou žádné platby. Stáhněte výpis nebo upravte "
                                                       "filtr."),
                                        QStringLiteral("Žádné pohyby"), T::Steel, 220,
                                        {new VessaButton(QStringLiteral("Stáhnout výpis"))}));
    // The stretch at the bottom keeps these cards at the top when the other column is taller; the
    // right column does the same.
    left->addStretch(1);
    layout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(statusCard());
    right->addStretch(1);
    layout->addLayout(right, 1);
    return section;
}

} // namespace zorvik
