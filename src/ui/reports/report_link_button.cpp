/*
 * Makes a flat, link-styled row button whose brand-coloured label is capped to a set number of
 * lines. A free helper mirrors a table's row selection onto the links in one of its columns. The
 * constructor puts the label in a small-margin horizontal layout, caps its height, and re-caps it
 * whenever the text size changes. setSelected replaces the label's colour binding so that the
 * chosen colour survives appearance changes. markSelectedLinks walks the rows and calls
 * setSelected from the selection model.
 */
#include "ui/reports/report_link_button.h"

#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>

namespace zorvik {

ReportLinkButton::ReportLinkButton(const QString &text, qreal textSize, const QString &tooltip, int maximumLines,
                                   QWidget *parent)
    : VessaRowButton(parent), m_label(vessaLabel(text, textSize, VessaTheme::Token::Brand)),
      m_maximumLines(maximumLines)
{
    setText(text);
    setToolTip(tooltip);
    setFocusPolicy(Qt::StrongFocus);
    // Wrapping is on only when more than one line is allowed; with a single line, a long title is
    // clipped.
    m_label->setWordWrap(maximumLines > 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_label);
    limitLines();
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            [this] { limitLines(); });
}

void ReportLinkButton::setSelected(bool selected)
{
    // Returns early when the state is unchanged, so the binding is not rebuilt.
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Replaces the label's own colour binding, so a change of appearance keeps the state.
    vessaKeepInStep(m_label, "_vessaForegroundBinding", &VessaTheme::changes(), &VessaThemeChanges::appearanceChanged,
                    [label = m_label, selected] {
                        // Selected links use the active HighlightedText colour of the current
                        // theme; unselected links use the brand colour.
                        const QColor color =
                            selected ? VessaTheme::palette(VessaTheme::current()).color(QPalette::Active,
                                                                                        QPalette::HighlightedText)
                                     : VessaTheme::brand();
                        QPalette palette = label->palette();
                        // Both the Active and Inactive groups are set, so the colour holds when
                        // the window loses focus.
                        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                            palette.setColor(group, QPalette::WindowText, color);
                        label->setPalette(palette);
                    });
}

void markSelectedLinks(const QTableView *table, int column)
{
    const QItemSelectionModel *selection = table->selectionModel();
    // Every row is visited on each call. An unselected row gets false, so a link drops its
    // selected colour when the selection moves away.
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        QWidget *cell = table->indexWidget(table->model()->index(row, column));
        if (!cell)
            continue;
        // The link may be the index widget itself or nested inside a container cell; cells without
        // a link are left alone.
        auto *link = qobject_cast<ReportLinkButton *>(cell);
        if (!link)
            link = cell->findChild<ReportLinkButton *>();
        if (link)
            link->setSelected(selection->isRowSelected(row, QModelIndex()));
    }
}

// The height cap is the line spacing times the allowed lines plus 2 px; for example, 17 px spacing
// with 2 lines gives 36 px. It is recomputed on text-size changes because the font metrics change
// with them.
void ReportLinkButton::limitLines()
{
    // Longer titles are cut after the last allowed line; the tooltip holds them whole.
    m_label->setMaximumHeight(QFontMetrics(m_label->font()).lineSpacing() * m_maximumLines + 2);
}

} // namespace zorvik
