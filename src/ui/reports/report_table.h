#pragma once

#include "ui/design/vessa_text_preferences.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>

namespace zorvik {

// The look of the monthly report's tables: no sorting, no grid, no row numbers, text
// that follows the text size; only the category table selects (single rows).
inline void styleReportTable(QTableView *table, bool selectsRows)
{
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->setSortingEnabled(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(selectsRows ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setWordWrap(false);
    QHeaderView *header = table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    VessaTextPreferences::bindFont(table, 14);
}

// Rows 38 points high and the header with the frame 44, all scaled with the text size.
inline void sizeReportTable(QTableView *table, qreal height)
{
    const qreal factor = VessaTextPreferences::shared().factor();
    table->verticalHeader()->setDefaultSectionSize(qRound(38 * factor));
    table->horizontalHeader()->setFixedHeight(qRound(44 * factor) - 2 * table->frameWidth());
    table->setFixedHeight(qRound(height * factor));
}

} // namespace zorvik
