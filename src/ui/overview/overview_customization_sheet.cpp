/*
 * Builds a modal editor over an OverviewCustomizationDraft copied from the saved configuration: a
 * default-period combo, a list with one visibility checkbox per card in the draft's order, move
 * buttons with a position label, and reset, cancel and apply buttons. Every control writes only to
 * the draft. rebuildList recreates the rows from the draft's order and restores its selection, and
 * refresh copies the draft's period, movability and position text back into the controls. The
 * draft reaches the save callback only through apply. m_rebuilding stops the list's own row
 * signals, raised while rows are recreated, from overwriting the draft's selection.
 */
#include "ui/overview/overview_customization_sheet.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/overview/overview_card_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

OverviewCustomizationSheet::OverviewCustomizationSheet(const ViewEnvironment &, const OverviewConfiguration &saved,
                                                       std::function<void(const OverviewConfiguration &)> save,
                                                       QWidget *parent)
    : SheetFrame(QStringLiteral("Přizpůsobit Přehled"), parent, Lifetime::keptByPresenter)
    , m_draft(saved)
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("overview-customization"));
    // Holds the sheet at the class's 580 by 600 size.
    keepSize(sheetWidth, sheetHeight);
    setConfirmsOnEnter(true);
    VessaTextPreferences::bindFont(this, 14);
    VessaTheme::bindForeground(this, VessaTheme::Token::Text);
    QVBoxLayout *column = this->column();

    auto *explanation = overviewLabel(
        QStringLiteral("Zaškrtni viditelné karty. Pro změnu pořadí vyber název karty a použij Nahoru nebo Dolů. "
                       "Volba platí na tomto počítači pro všechny účty."),
        12, VessaTheme::Token::SecondaryText);
    explanation->setWordWrap(true);
    column->addWidget(explanation);

    auto *periodRow = new QHBoxLayout;
    periodRow->setSpacing(12);
    auto *periodLabel = overviewLabel(QStringLiteral("Výchozí období"), 14, VessaTheme::Token::Text);
    m_period = new QComboBox;
    vessaSetIdentifier(m_period, QStringLiteral("overview-default-period"), QStringLiteral("Výchozí období"));
    // Each item stores the period's enum value as its data, so both the handler below and refresh
    // map through item data and never through the row index.
    for (DashboardPeriod period : allDashboardPeriods())
        m_period->addItem(dashboardPeriodLabel(period), int(period));
    periodLabel->setBuddy(m_period);
    periodRow->addWidget(periodLabel);
    periodRow->addWidget(m_period);
    periodRow->addStretch(1);
    column->addLayout(periodRow);
    // activated fires only on a user's choice and not on the setCurrentIndex call in refresh, so
    // refresh never writes back into the draft.
    connect(m_period, &QComboBox::activated, this, [this](int index) {
        m_draft.draft.defaultPeriod = DashboardPeriod(m_period->itemData(index).toInt());
    });

    m_list = new QListWidget;
    m_list->setAccessibleName(QStringLiteral("Karty Přehledu"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    // The rows' titles carry the text token; the list lies on the surface and marks the
    // chosen row with a soft brand wash, so they stay readable in both appearances.
    const auto paintList = [this] {
        QPalette palette = m_list->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Base, VessaTheme::surface());
            palette.setColor(group, QPalette::Highlight, VessaTheme::color(VessaTheme::Token::BrandSoft));
            palette.setColor(group, QPalette::HighlightedText, VessaTheme::color(VessaTheme::Token::Text));
        }
        m_list->setPalette(palette);
    };
    paintList();
    // Reapplies the palette when the appearance changes; with m_list as the context, the
    // connection ends with the list.
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, m_list, paintList);
    column->addWidget(m_list, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // clear() and setCurrentRow in rebuildList both emit this signal; without the guard,
        // clearing would report row -1 and erase the draft's selected card.
        if (m_rebuilding)
            return;
        // QList::value gives a default card for a row outside the order rather than failing;
        // refresh then updates the move buttons and position text for the new selection.
        m_draft.selectedCard = row >= 0 ? std::optional(m_draft.draft.order.value(row)) : std::nullopt;
        refresh();
    });

    auto *moveRow = new QHBoxLayout;
    moveRow->setSpacing(12);
    m_up = new VessaSecondaryButton(QStringLiteral("Nahoru"));
    m_up->setSymbol(QStringLiteral("arrow.up"));
    m_up->setToolTip(QStringLiteral("Posunout vybranou kartu nahoru"));
    vessaSetIdentifier(m_up, QStringLiteral("overview-move-up"), QStringLiteral("Nahoru"));
    m_down = new VessaSecondaryButton(QStringLiteral("Dolů"));
    m_down->setSymbol(QStringLiteral("arrow.down"));
    m_down->setToolTip(QStringLiteral("Posunout vybranou kartu dolů"));
    vessaSetIdentifier(m_down, QStringLiteral("overview-move-down"), QStringLiteral("Dolů"));
    m_position = overviewLabel({}, 14, VessaTheme::Token::SecondaryText);
    m_position->setObjectName(QStringLiteral("overview-position"));
    moveRow->addWidget(m_up);
    moveRow->addWidget(m_down);
    moveRow->addStretch(1);
    moveRow->addWidget(m_position);
    column->addLayout(moveRow);
    // Moving changes the order, so the rows are rebuilt; rebuildList selects the draft's selected
    // index again, so the highlight follows the moved card.
    connect(m_up, &QAbstractButton::clicked, this, [this] {
        m_draft.moveUp();
        rebuildList();
    });
    connect(m_down, &QAbstractButton::clicked, this, [this] {
        m_draft.moveDown();
        rebuildList();
    });

    m_reset = new VessaSecondaryButton(QStringLiteral("Obnovit výchozí"));
    vessaSetIdentifier(m_reset, QStringLiteral("overview-reset"), QStringLiteral("Obnovit výchozí"));
    m_cancel = new VessaSecondaryButton(QStringLiteral("Zrušit"));
    m_apply = new VessaPrimaryButton(QStringLiteral("Použít"));
    vessaSetIdentifier(m_apply, QStringLiteral("overview-apply"), QStringLiteral("Použít"));
    setButtons(m_cancel, m_apply);
    // Resetting sits apart, at the row's start.
    buttonRow()->insertWidget(0, m_reset);
    // Reset replaces the whole draft, so the rebuild and its refresh also bring the period combo
    // back.
    connect(m_reset, &QAbstractButton::clicked, this, [this] {
        m_draft.reset();
        rebuildList();
    });
    connect(m_apply, &QAbstractButton::clicked, this, &OverviewCustomizationSheet::apply);

    rebuildList();
}

void OverviewCustomizationSheet::rebuildList()
{
    m_rebuilding = true;
    m_list->clear();
    // The old checkboxes belong to the rows the clear removes, so the map is emptied and refilled
    // below.
    m_boxes.clear();
    for (OverviewCard card : m_draft.draft.order) {
        auto *item = new QListWidgetItem(m_list);
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(12);
        auto *box = new QCheckBox;
        vessaSetIdentifier(box, QStringLiteral("overview-visible-") + overviewCardRawValue(card),
                           QStringLiteral("Zobrazit: ") + overviewCardTitle(card));
        // A card is shown as checked unless the draft's hidden set contains it.
        box->setChecked(!m_draft.draft.hidden.contains(card));
        m_boxes.insert(card, box);
        // The card is captured by value; toggling edits the draft directly and needs no rebuild,
        // because the row stays where it is.
        connect(box, &QCheckBox::toggled, this, [this, card](bool checked) { m_draft.setVisible(card, checked); });
        line->addWidget(box);
        auto *title = overviewLabel(overviewCardTitle(card), 14, VessaTheme::Token::Text);
        line->addWidget(title, 1);
        // The list sizes each row from its widget, as the item itself shows no text.
        item->setSizeHint(row->sizeHint());
        item->setText(QString());
        // The title is painted by the row's label, so the item's text stays empty and only the
        // accessible text names the card.
        item->setData(Qt::AccessibleTextRole, overviewCardTitle(card));
        m_list->setItemWidget(item, row);
    }
    const auto index = m_draft.selectedIndex();
    // With no selected card the current row is cleared to -1.
    m_list->setCurrentRow(index ? int(*index) : -1);
    // The guard is lowered before refresh so the buttons and position label reflect the restored
    // selection.
    m_rebuilding = false;
    refresh();
}

void OverviewCustomizationSheet::refresh()
{
    // findData turns the draft's period back into its combo index; a period missing from the list
    // gives -1, which leaves the combo with no current item.
    m_period->setCurrentIndex(m_period->findData(int(m_draft.draft.defaultPeriod)));
    m_up->setEnabled(m_draft.canMoveUp());
    m_down->setEnabled(m_draft.canMoveDown());
    m_position->setText(m_draft.positionText());
}

void OverviewCustomizationSheet::selectCard(OverviewCard card)
{
    // indexOf gives -1 for a card missing from the order, which clears the selection; otherwise
    // the row signal updates the draft's selection and refreshes the controls.
    const qsizetype row = m_draft.draft.order.indexOf(card);
    m_list->setCurrentRow(int(row));
}

QCheckBox *OverviewCustomizationSheet::visibilityBox(OverviewCard card) const
{
    // Null for a card that has no row in the list.
    return m_boxes.value(card);
}

void OverviewCustomizationSheet::apply()
{
    // Without a callback the draft is discarded, but the sheet still closes as accepted.
    if (m_save)
        m_save(m_draft.draft);
    accept();
}


} // namespace zorvik
