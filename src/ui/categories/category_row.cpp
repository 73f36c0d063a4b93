/*
 * Draws a category's coloured dot and builds its list row: the dot, the bold elided name, an
 * "Archiv" tag for archived categories, and an options button. The button's menu holds rename and
 * archive actions, and its label switches to restore for archived categories. Icons are recoloured
 * whenever the theme's appearance changes. The actions only emit signals that carry the row's copy
 * of the category, leaving the work to whoever listens.
 */
#include "ui/categories/category_row.h"

#include "ui/accounts/account_texts.h"
#include "ui/design/category_palette.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace zorvik {

CategoryDot::CategoryDot(VessaTheme::Token color, QWidget *parent) : QWidget(parent), m_color(color)
{
    // The fixed square size makes the ellipse painted below a circle of side pixels.
    setFixedSize(side, side);
    vessaHideFromAccessibility(this);
}

void CategoryDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::color(m_color));
    // The ellipse fills the whole widget with the token's current colour, which is looked up on
    // each paint.
    painter.drawEllipse(QRectF(rect()));
}

CategoryRow::CategoryRow(const CategoryValue &category, QWidget *parent)
    : QWidget(parent)
    , m_category(category)
    , m_dot(new CategoryDot(CategoryPalette::color(category.position)))
    , m_name(new ElidedLabel(category.name))
    , m_menuButton(new QToolButton)
{
    vessaSetIdentifier(this, QStringLiteral("category-row"), category.name);
    // The label carries its own tooltip only while it cuts the name; the row's shows it whole.
    setToolTip(category.name);
    // A fixed vertical policy keeps the label from stretching the row beyond its minimum height.
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(minimumRowHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    VessaTextPreferences::bindFont(m_name, 16, QFont::DemiBold);
    layout->addWidget(m_name);
    // Only archived categories get the tag. Otherwise m_tag stays nullptr and archivedTag()
    // returns it.
    if (category.isArchived) {
        m_tag = new VessaLabel(QStringLiteral("Archiv"));
        VessaTextPreferences::bindFont(m_tag, 12);
        VessaTheme::bindForeground(m_tag, VessaTheme::Token::Muted);
        layout->addWidget(m_tag);
    }
    layout->addStretch(1);

    const QString menuLabel = QStringLiteral("Možnosti kategorie");
    vessaSetIdentifier(m_menuButton, QStringLiteral("category-options"), menuLabel);
    m_menuButton->setToolTip(menuLabel + QLatin1Char(' ') + category.name);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setFixedWidth(24);
    // The ellipsis is the whole button; the style's arrow would only crowd it.
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto *menu = new QMenu(m_menuButton);
    m_rename = menu->addAction(QStringLiteral("Přejmenovat"));
    // For an archived category the same action is labelled as restore. Either way it emits
    // archiveRequested.
    m_archive = menu->addAction(category.isArchived ? QStringLiteral("Obnovit") : QStringLiteral("Archivovat"));
    m_menuButton->setMenu(menu);
    // The ellipsis uses the muted colour, while the menu items use the text colour. All three
    // icons are rebuilt on each appearance change.
    vessaKeepInStep(this, "_rowSymbols", &VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, [this] {
        const QColor muted = VessaTheme::muted();
        m_menuButton->setIcon(VessaSymbols::icon(QStringLiteral("ellipsis"), muted));
        m_rename->setIcon(VessaSymbols::icon(QStringLiteral("pencil"), VessaTheme::text()));
        m_archive->setIcon(VessaSymbols::icon(QStringLiteral("archivebox"), VessaTheme::text()));
    });
    layout->addWidget(m_menuButton, 0, Qt::AlignVCenter);

    // m_category is never updated after construction, so both signals always carry the category as
    // the row was built.
    connect(m_rename, &QAction::triggered, this, [this] { Q_EMIT renameRequested(m_category); });
    connect(m_archive, &QAction::triggered, this, [this] { Q_EMIT archiveRequested(m_category); });
}

} // namespace zorvik
