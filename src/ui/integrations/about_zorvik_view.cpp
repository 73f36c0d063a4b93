/*
 * Builds the About window's content as one fixed-size widget: a scroll area holding a column with
 * the mark, the name, the version line, two short statements, a privacy group box and a centred
 * row of three links. The text helpers bind every label to the shared text-size and theme
 * preferences. Larger text therefore makes the column taller, and the vertical scroll bar absorbs
 * that height. Links are opened through QDesktopServices by a connected lambda rather than by the
 * label. paintEvent fills the widget with the theme background, and the scroll viewport and
 * content are left unfilled so that background shows through.
 */
#include "ui/integrations/about_zorvik_view.h"

#include "core/integrations/zorvik_public_info.h"
#include "ui/design/demo_badge.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using Token = VessaTheme::Token;

// Produces a word-wrapped label, centred by default. Only the two privacy paragraphs pass
// Qt::AlignLeft.
QLabel *text(const QString &value, qreal base, QFont::Weight weight, Token color, QWidget *parent,
             Qt::Alignment alignment = Qt::AlignHCenter)
{
    auto *label = new VessaLabel(value, parent);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    VessaTextPreferences::bindFont(label, base, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}

// The system opens the address in the default browser; the view keeps nothing of it.
QLabel *link(const QString &title, const QUrl &url, const QString &identifier, QWidget *parent)
{
    auto *label = new VessaLabel(parent);
    // Both the address and the title are HTML-escaped before going into the anchor, so characters
    // such as & or < in either stay text instead of markup.
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString().toHtmlEscaped(), title.toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening off, a click only emits linkActivated, and the lambda below then opens
    // the captured url rather than the href text.
    label->setOpenExternalLinks(false);
    vessaSetIdentifier(label, identifier, title);
    // The tooltip shows the full address, because the visible text is only the title.
    label->setToolTip(url.toString());
    VessaTextPreferences::bindFont(label, 14);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [url](const QString &) { QDesktopServices::openUrl(url); });
    return label;
}

} // namespace

AboutZorvikView::AboutZorvikView(const QString &versionLine, QWidget *parent) : QWidget(parent)
{
    vessaSetIdentifier(this, QStringLiteral("about-view"));
    // The widget is fixed at 540 by 620. Width is handled by word wrapping, since horizontal
    // scrolling is off.
    setFixedSize(viewWidth, viewHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    // Resizable mode makes the content take the viewport's width, which is what the wrapping
    // labels wrap against.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport is left unfilled so the background painted in paintEvent stays visible behind
    // the content.
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    // The content is created without a parent. setWidget below reparents it into the scroll area,
    // which then owns it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    column->addWidget(new VessaMark(64, content), 0, Qt::AlignHCenter);
    auto *name = new VessaHeadingLabel(content);
    name->setText(QStringLiteral("Zorvik"));
    name->setAlignment(Qt::AlignHCenter);
    VessaTextPreferences::bindFont(name, 26, QFont::Bold);
    VessaTheme::bindForeground(name, Token::Text);
    column->addWidget(name);
    m_version = text(versionLine, 12, QFont::Normal, Token::Muted, content);
    // The identifier carries the version line as its text.
    vessaSetIdentifier(m_version, QStringLiteral("about-version"), versionLine);
    column->addWidget(m_version);
    column->addWidget(text(QStringLiteral("Přehled Vur účtů, pohybů a pravidelných výdajů na tvém počítači."), 14,
                           QFont::Normal, Token::Text, content));
    column->addWidget(text(QStringLiteral("Zorvik je úplně zdarma. Bez nákupů a registrace."), 14, QFont::DemiBold,
                           Token::Income, content));

    auto *privacy = new QGroupBox(QStringLiteral("Soukromí"), content);
    VessaTheme::bindForeground(privacy, Token::Text);
    auto *privacyColumn = new QVBoxLayout(privacy);
    privacyColumn->setContentsMargins(8, 8, 8, 8);
    privacyColumn->setSpacing(12);
    privacyColumn->addWidget(text(
        QStringLiteral("Bankovní údaje putují přímo mezi tvým počítačem a Vur API. Kurzy načítáme přímo od ČNB, bez "
                       "bankovních údajů. Zorvik nemá vlastní server, analytiku ani uživatelskou registraci. Historie a "
                       "nastavení se ukládají místně. Zálohy a exporty se řídí tvým nastavením; připomínky do "
                       "Kalendáře přidáváš sám."),
        12, QFont::Normal, Token::SecondaryText, privacy, Qt::AlignLeft));
    privacyColumn->addWidget(text(
        QStringLiteral("Token ukládáme pouze do Klíčenky na tvém počítači. Při synchronizaci ho posíláme zabezpečeným "
                       "spojením přímo Vur API. Přihlašovací jméno ani heslo do banky sem nezadáváš."),
        12, QFont::Normal, Token::SecondaryText, privacy, Qt::AlignLeft));
    column->addWidget(privacy);

    auto *links = new QHBoxLayout;
    links->setSpacing(20);
    // Stretches on both sides centre the three links in the row.
    links->addStretch(1);
    links->addWidget(link(QStringLiteral("Web aplikace"), ZorvikPublicInfo::website(), QStringLiteral("about-website"),
                          content));
    links->addWidget(link(QStringLiteral("Podpora"), ZorvikPublicInfo::support(), QStringLiteral("about-support"),
                          content));
    links->addWidget(link(QStringLiteral("Soukromí"), ZorvikPublicInfo::privacyPolicy(),
                          QStringLiteral("about-privacy"), content));
    links->addStretch(1);
    column->addLayout(links);
    // The trailing stretch keeps everything at the top when the content is shorter than the
    // viewport.
    column->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);
}

void AboutZorvikView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole rect is filled on every paint, so a theme change shows on the next repaint.
    painter.fillRect(rect(), VessaTheme::background());
}

} // namespace zorvik
