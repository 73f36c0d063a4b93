/*
 * Builds a screen's heading: a fixed square tile tinted with the section's accent and carrying its
 * symbol, beside a column with a wrapping bold title and an optional subtitle below it.
 * setSubtitle adds, changes or removes the subtitle label at any time, always at the end of that
 * column.
 */
#include "ui/design/vessa_section_heading.h"

#include "ui/design/dashboard_section_color.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

namespace {

class SectionTile final : public QWidget {
    Q_OBJECT

public:
    explicit SectionTile(DashboardSection section, QWidget *parent)
        : QWidget(parent)
        , m_section(section)
    {
        setObjectName(QStringLiteral("section-heading-tile"));
        // The tile stays 44 square whatever the text size; only the symbol inside it scales.
        setFixedSize(int(VessaSectionHeading::tileSide), int(VessaSectionHeading::tileSide));
        vessaHideFromAccessibility(this);
        // The symbol's side is read from the text preferences at paint time, so a size change
        // needs only a repaint.
        connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = VessaTheme::color(dashboardSectionColor(m_section));
        painter.setPen(Qt::NoPen);
        painter.setBrush(VessaTheme::withOpacity(accent, VessaSectionHeading::tileOpacity));
        painter.drawRoundedRect(QRectF(rect()), VessaSectionHeading::tileRadius, VessaSectionHeading::tileRadius);
        const qreal side = VessaTextPreferences::shared().scaled(VessaSectionHeading::symbolSize);
        // The symbol is centred: at side 16 in a 44 tile, its corner sits at (14, 14).
        const QRectF symbol(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
        VessaSymbols::paint(&painter, symbol, dashboardSectionSymbol(m_section), accent);
    }

private:
    DashboardSection m_section;
};

} // namespace

VessaSectionHeading::VessaSectionHeading(DashboardSection section, const std::optional<QString> &subtitle,
                                         const std::optional<QString> &title, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
    , m_tile(new SectionTile(section, this))
    , m_title(new VessaHeadingLabel(this))
    , m_texts(new QVBoxLayout)
{
    setObjectName(QStringLiteral("section-heading"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_tile, 0, Qt::AlignVCenter);

    m_texts->setSpacing(4);
    m_title->setObjectName(QStringLiteral("section-heading-title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title.value_or(dashboardSectionTitle(section)));
    m_title->setWordWrap(true);
    VessaTextPreferences::bindFont(m_title, titleSize, QFont::Bold);
    VessaTheme::bindForeground(m_title, VessaTheme::Token::Text);
    m_texts->addWidget(m_title);
    // addLayout reparents m_texts to the row, which then owns it; stretch 1 gives the texts the
    // width the tile leaves.
    layout->addLayout(m_texts, 1);
    // Called last so the subtitle label, if any, lands under the title in m_texts.
    setSubtitle(subtitle);
}

void VessaSectionHeading::setSubtitle(const std::optional<QString> &subtitle)
{
    if (!subtitle) {
        // Deleting the label also takes it out of m_texts; the null pointer makes subtitleLabel()
        // report no subtitle and lets a later call rebuild it.
        delete m_subtitle;
        m_subtitle = nullptr;
        return;
    }
    // The label is created once and reused, so repeated calls only change its text.
    if (!m_subtitle) {
        m_subtitle = new VessaLabel(this);
        m_subtitle->setObjectName(QStringLiteral("section-heading-subtitle"));
        m_subtitle->setTextFormat(Qt::PlainText);
        m_subtitle->setWordWrap(true);
        VessaTextPreferences::bindFont(m_subtitle, subtitleSize);
        VessaTheme::bindForeground(m_subtitle, VessaTheme::Token::SecondaryText);
        m_texts->addWidget(m_subtitle);
    }
    m_subtitle->setText(*subtitle);
}

} // namespace zorvik

#include "vessa_section_heading.moc"
