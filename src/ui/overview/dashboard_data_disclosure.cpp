/*
 * Builds the collapsible note. A checkable tool button with an arrow shows or hides a content
 * widget. The widget holds fixed explanatory paragraphs, the set-aside line for the given summary,
 * an optional empty-month line and a tax disclaimer. The content starts hidden. setExpanded keeps
 * the checked state, the arrow direction and the visibility in agreement, and texts reads the
 * paragraphs back.
 */
#include "ui/overview/dashboard_data_disclosure.h"

#include "core/overview/overview_texts.h"
#include "core/tax/set_aside_summary.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/tax/tax_disclaimer.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

DashboardDataDisclosure::DashboardDataDisclosure(const SetAsideSummary &taxSummary, QWidget *parent)
    : QWidget(parent), m_toggle(new QToolButton), m_content(new QWidget)
{
    vessaSetIdentifier(this, QStringLiteral("dashboard-data-disclosure"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_toggle->setText(QStringLiteral("O datech a výpočtech"));
    m_toggle->setObjectName(QStringLiteral("dashboard-data-disclosure-toggle"));
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setArrowType(Qt::RightArrow);
    VessaTextPreferences::bindFont(m_toggle, 12);
    VessaTheme::bindForeground(m_toggle, VessaTheme::Token::SecondaryText);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);

    auto *texts = new QVBoxLayout(m_content);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(12);
    // Every paragraph goes through add, so all share the same 12-point secondary-text style.
    const auto add = [texts](const QString &text) {
        texts->addWidget(vessaLabel(text, 12, VessaTheme::Token::SecondaryText));
    };
    add(QStringLiteral("Součty a grafy vycházejí jen z historie uložené na tomhle počítači pro vybraný účet. Zvolené "
                       "období nemusí být úplné; nové pohyby načteš synchronizací. Zůstatek je poslední uložený údaj "
                       "z Vur, ne průběžný živý stav."));
    add(QStringLiteral("Příjmy a výdaje sčítáme ve měně účtu, jiné měny nepřevádíme. Převody podle nastavených účtů "
                       "vynecháváme z příjmů, výdajů i odkladu. Rozpoznání převodů je orientační; pohyby bez údajů o "
                       "protiúčtu nemusíme rozpoznat."));
    add(QStringLiteral("Odklad počítáme jen z korunových pohybů za měsíc vybraný u odkladu. Skutečně odloženou částku "
                       "zadáváš ručně v Daních. Bloky označené Ukázka nejsou tvoje bankovní údaje."));
    add(DataDisclosureTexts::setAsideLine(taxSummary));
    // The empty-month line is added only when emptyMonthLine returns non-empty text.
    if (const QString empty = DataDisclosureTexts::emptyMonthLine(taxSummary); !empty.isEmpty())
        add(empty);
    texts->addWidget(new TaxDisclaimer);
    column->addWidget(m_content);
    // The button starts unchecked with a right arrow, so hiding the content here matches the
    // collapsed state.
    m_content->setVisible(false);
    connect(m_toggle, &QToolButton::toggled, this, &DashboardDataDisclosure::setExpanded);
}

bool DashboardDataDisclosure::isExpanded() const
{
    return m_toggle->isChecked();
}

void DashboardDataDisclosure::setExpanded(bool expanded)
{
    // A direct call makes setChecked emit toggled, which re-enters setExpanded with the same
    // value. That inner setChecked finds nothing changed and emits nothing, so the loop stops
    // after one pass.
    m_toggle->setChecked(expanded);
    m_toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(expanded);
}

QStringList DashboardDataDisclosure::texts() const
{
    QStringList out;
    // Only direct QLabel children of the content are collected, in the order they were added;
    // widgets nested deeper are not read.
    for (const QLabel *label : m_content->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        out << label->text();
    return out;
}

} // namespace zorvik
