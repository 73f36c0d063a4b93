/*
 * Draws a merchant's icon. A static table gives each listed brand its letters and theme token.
 * paintEvent fills a circle in that token's colour and writes the letters in white, or draws a
 * muted card symbol on an inset circle when the brand has no entry. The tooltip follows the
 * brand's display name. setBrand updates the tooltip and repaints, and theme appearance changes
 * also trigger a repaint, because colours are read only at paint time.
 */
#include "ui/design/merchant_icon.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"

#include <QList>
#include <QPainter>
#include <QtMath>

namespace zorvik {

std::optional<MerchantIcon::Monogram> MerchantIcon::monogram(MerchantBrand brand)
{
    using B = MerchantBrand;
    using T = VessaTheme::Token;
    struct Entry {
        B brand;
        Monogram mark;
    };
    // Built once on the first call. Letters repeat across brands, for example "G", "S" and "N";
    // only the brand field is the lookup key.
    static const QList<Entry> table{
        {B::ChatGPT, {QStringLiteral("AI"), T::Teal}},       {B::Claude, {QStringLiteral("Cl"), T::Warning}},
        {B::Cursor, {QStringLiteral("Cu"), T::Steel}},       {B::Grok, {QStringLiteral("G"), T::Steel}},
        {B::Gemini, {QStringLiteral("Ge"), T::Blue}},        {B::ElevenLabs, {QStringLiteral("11"), T::Steel}},
        {B::Apple, {QStringLiteral("A"), T::Steel}},         {B::Stripe, {QStringLiteral("S"), T::Brand}},
        {B::Cloudflare, {QStringLiteral("Cf"), T::Warning}}, {B::Canva, {QStringLiteral("Ca"), T::Cyan}},
        {B::Proton, {QStringLiteral("P"), T::Brand}},        {B::Superapp, {QStringLiteral("Sa"), T::ChartPink}},
        {B::OpenCode, {QStringLiteral("OC"), T::Steel}},     {B::Microsoft, {QStringLiteral("M"), T::Blue}},
        {B::GitHub, {QStringLiteral("GH"), T::Steel}},       {B::Midjourney, {QStringLiteral("Mj"), T::Steel}},
        {B::Notion, {QStringLiteral("N"), T::Steel}},        {B::Figma, {QStringLiteral("F"), T::ChartPink}},
        {B::Adobe, {QStringLiteral("Ad"), T::Expense}},      {B::Zoom, {QStringLiteral("Z"), T::Blue}},
        {B::GoogleWorkspace, {QStringLiteral("G"), T::Blue}}, {B::Hosting, {QStringLiteral("H"), T::Teal}},
        {B::Resend, {QStringLiteral("R"), T::Steel}},        {B::Mailchimp, {QStringLiteral("Mc"), T::Warning}},
        {B::Ecomail, {QStringLiteral("E"), T::Income}},      {B::Lovable, {QStringLiteral("L"), T::ChartPink}},
        {B::Vercel, {QStringLiteral("V"), T::Steel}},        {B::Netlify, {QStringLiteral("Nf"), T::Teal}},
        {B::Render, {QStringLiteral("Re"), T::Brand}},       {B::Spotify, {QStringLiteral("S"), T::Income}},
        {B::YouTube, {QStringLiteral("YT"), T::Expense}},    {B::Netflix, {QStringLiteral("N"), T::Expense}},
    };
    // A linear scan. A brand listed twice would return its first entry, and a brand not listed
    // gives nullopt, which paintEvent draws as the card fallback.
    for (const Entry &entry : table)
        if (entry.brand == brand)
            return entry.mark;
    return std::nullopt;
}

MerchantIcon::MerchantIcon(MerchantBrand brand, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_brand(brand)
    , m_size(size)
{
    setObjectName(QStringLiteral("merchant-icon"));
    // Rounded up to whole pixels. The circle is then centred in any spare fraction.
    setFixedSize(qCeil(size), qCeil(size));
    setToolTip(merchantBrandDisplayName(brand));
    // Hidden from assistive tools; the brand is still named in the tooltip.
    vessaHideFromAccessibility(this);
    // Colours come from the theme at paint time, so a repaint is all an appearance change needs.
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { update(); });
}

void MerchantIcon::setBrand(MerchantBrand brand)
{
    // There is no check for an unchanged brand; the tooltip and repaint happen every time.
    m_brand = brand;
    setToolTip(merchantBrandDisplayName(brand));
    update();
}

void MerchantIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The circle is centred in the widget. For example, size 27.5 makes a 28-pixel widget with the
    // circle offset by 0.25 on each side.
    const QRectF circle((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    const std::optional<Monogram> mark = monogram(m_brand);
    if (!mark) {
        painter.setBrush(VessaTheme::inset());
        painter.drawEllipse(circle);
        // The fallback card symbol takes 48% of the circle's diameter.
        const qreal side = m_size * 0.48;
        VessaSymbols::paint(&painter, QRectF(circle.center() - QPointF(side, side) / 2, QSizeF(side, side)),
                            QStringLiteral("creditcard"), VessaTheme::muted());
        return;
    }
    painter.setBrush(VessaTheme::color(mark->color));
    painter.drawEllipse(circle);
    // Two letters need a smaller face than one to stay inside the circle.
    const qreal factor = mark->letters.size() > 1 ? 0.36 : 0.46;
    // The font size scales with the icon. At size 32, two letters get 32 × 0.36 = 11.52 and one
    // letter gets 14.72.
    painter.setFont(VessaTextPreferences::fixedFont(m_size * factor, QFont::Bold));
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, mark->letters);
}

} // namespace zorvik
