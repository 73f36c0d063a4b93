/*
 * A collapsible section: a tool button header toggles the expanded flag, and applyState keeps the
 * chevron icon and the visibility of the content's holder in step with it. setContent wraps the
 * content in a holder widget that carries the top spacing, and theme appearance changes redraw the
 * chevron in the title colour.
 */
#include "ui/design/vessa_disclosure_group.h"

#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

VessaDisclosureGroup::VessaDisclosureGroup(const QString &title, qreal titleSize, VessaTheme::Token titleColor,
                                           QWidget *parent)
    : QWidget(parent), m_header(new QToolButton(this)), m_layout(new QVBoxLayout(this)), m_titleColor(titleColor)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_header->setText(title);
    m_header->setAutoRaise(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setIconSize(QSize(int(chevronSize), int(chevronSize)));
    m_header->setAccessibleName(title);
    VessaTextPreferences::bindFont(m_header, titleSize);
    VessaTheme::bindForeground(m_header, titleColor);
    m_layout->addWidget(m_header, 0, Qt::AlignLeft);
    // Not a checkable button: a checked one would be drawn pressed.
    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    vessaKeepInStep(this, "_vessaDisclosureChevron", &VessaTheme::changes(), &VessaThemeChanges::appearanceChanged,
                    [this] { applyState(); });
}

void VessaDisclosureGroup::setContent(QWidget *content, int topSpacing)
{
    // Deleting the previous content also removes its holder, through the destroyed connection made
    // below.
    delete m_content;
    m_content = content;
    if (!content)
        return;
    auto *holder = new QWidget(this);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, topSpacing, 0, 0);
    layout->addWidget(content);
    // The holder goes with its content.
    connect(content, &QObject::destroyed, holder, &QObject::deleteLater);
    m_layout->addWidget(holder);
    // Applied at once so the new holder's visibility matches the current expanded state.
    applyState();
}

void VessaDisclosureGroup::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    applyState();
    // Emitted only on a real change, after the icon and visibility are updated.
    Q_EMIT expandedChanged(expanded);
}

void VessaDisclosureGroup::applyState()
{
    m_header->setIcon(VessaSymbols::icon(m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                                         VessaTheme::color(m_titleColor), chevronSize));
    // The content's parent is its holder, since the holder's layout reparents it; hiding the
    // holder hides the top spacing together with the content.
    if (m_content && m_content->parentWidget())
        m_content->parentWidget()->setVisible(m_expanded);
}

} // namespace zorvik
