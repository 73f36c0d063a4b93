/*
 * Builds a tile that places a fixed-size ring, with the amount and its unit stacked over it,
 * beside a text column, under a title, and adds a caption and disclaimer only when calculation
 * details are asked for. All wording, the filled share and the state come from
 * TaxViews::progressTile; setSummary only places them. It also joins every non-empty text into one
 * accessible description on the body. The constructor must create every child, including the
 * optional caption, before its closing setSummary call, because setSummary reads m_caption to
 * decide what to fill and speak.
 */
#include "ui/tax/tax_progress_tile.h"

#include "core/tax/tax_views.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_fitting_label.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/tax/tax_disclaimer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

// The labels start empty; the setSummary call at the end fills them, so construction and later
// updates go through one path.
TaxProgressTile::TaxProgressTile(const SetAsideSummary &summary, bool showsCalculationDetails,
                                 PrivacyPreferences *privacy, QWidget *parent)
    : QWidget(parent)
    , m_body(new QWidget)
    , m_ringArea(new QWidget)
    , m_ring(new VessaDonutRing)
    , m_center(new VessaFittingLabel(16, QFont::DemiBold, 0.5))
    , m_title(vessaLabel(QString(), 16, VessaTheme::Token::Text, QFont::DemiBold))
    , m_headline(vessaLabel(QString(), 14, VessaTheme::Token::Text, QFont::DemiBold))
    , m_detail(vessaLabel(QString(), 12, VessaTheme::Token::Muted))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_title);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QWidget *ringArea = m_ringArea;
    // The ring area is a square of ringSide (84) on each side, so the ring keeps its size whatever
    // the text column needs.
    ringArea->setFixedSize(ringSide, ringSide);
    // The texts beside the ring say all it shows.
    vessaHideFromAccessibility(ringArea);
    // One grid cell, 0,0, holds both the ring and the centre column, which puts the amount on top
    // of the ring.
    auto *stack = new QGridLayout(ringArea);
    stack->setContentsMargins(0, 0, 0, 0);
    m_ring->setInnerRadiusRatio(ringInnerRadius);
    m_ring->setAngularInset(ringInset);
    stack->addWidget(m_ring, 0, 0);
    auto *centre = new QWidget;
    // A fixed width of 56, less than the ring's side of 84, lets the fitting label shrink a long
    // amount instead of widening the ring area.
    centre->setFixedWidth(56);
    auto *centreColumn = new QVBoxLayout(centre);
    centreColumn->setContentsMargins(0, 0, 0, 0);
    centreColumn->setSpacing(0);
    m_center->setAlignment(Qt::AlignCenter);
    m_center->setObjectName(QStringLiteral("tax-progress-center"));
    centreColumn->addWidget(m_center);
    QLabel *unit = vessaLabel(QStringLiteral("Kč"), 12, VessaTheme::Token::Muted);
    unit->setAlignment(Qt::AlignCenter);
    centreColumn->addWidget(unit);
    stack->addWidget(centre, 0, 0, Qt::AlignCenter);
    row->addWidget(ringArea, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(m_headline);
    texts->addWidget(m_detail);
    texts->addStretch();
    // Stretch factor 1 gives the text column all the width the fixed ring area leaves.
    row->addLayout(texts, 1);
    column->addLayout(row);

    // Without details m_caption and m_disclaimer stay null, and setSummary skips the caption
    // because of that.
    if (showsCalculationDetails) {
        m_caption = vessaLabel(QString(), 12, VessaTheme::Token::Muted);
        column->addWidget(m_caption);
        m_disclaimer = new TaxDisclaimer;
        column->addWidget(m_disclaimer);
    }
    // The body, not the tile, carries the texts, so the cover silences them too.
    m_cover = new VessaSensitive(m_body, false, {}, privacy);
    // Runs last because it reads m_caption, which is set only in the branch above.
    setSummary(summary);
}

void TaxProgressTile::setSummary(const SetAsideSummary &summary)
{
    using State = TaxViews::ProgressTile::State;
    const TaxViews::ProgressTile tile = TaxViews::progressTile(summary);
    m_title->setText(tile.title);
    m_center->setFullText(tile.center);
    // The two segments add up to 1: with a share of 0.25 the warning segment gets 0.25 and the
    // inset segment 0.75.
    m_ring->setSegments({{tile.share, VessaTheme::Token::Warning}, {1 - tile.share, VessaTheme::Token::Inset}});
    const bool ratio = tile.state == State::partlySaved || tile.state == State::targetReached;
    // The share is the headline of a tile that has one; the target is a plain line.
    vessaStyleLabel(m_headline, ratio ? 26 : 14, VessaTheme::Token::Text, QFont::DemiBold);
    m_headline->setText(tile.headline);
    // With an empty headline the label is hidden, and the detail below takes the Text colour so it
    // reads as the main line.
    m_headline->setVisible(!tile.headline.isEmpty());
    vessaStyleLabel(m_detail, 12, tile.headline.isEmpty() ? VessaTheme::Token::Text : VessaTheme::Token::Muted);
    m_detail->setText(tile.detail);

    // The texts are spoken in their visual order: title, headline, detail, then the caption and
    // the disclaimer when shown.
    QStringList spoken{tile.title, tile.headline, tile.detail};
    if (m_caption) {
        m_caption->setText(summary.caption());
        spoken << summary.caption() << TaxDisclaimer::text;
    }
    // Drops empty entries so the join leaves no stray separators: with title "A", headline empty
    // and detail "B" the result is "A, B".
    spoken.removeAll(QString());
    // The description goes on the body, the element assistive tools meet, and is rewritten on
    // every summary.
    vessaSetIdentifier(m_body, QStringLiteral("live-tax-progress"), spoken.join(QStringLiteral(", ")));
}

} // namespace zorvik
