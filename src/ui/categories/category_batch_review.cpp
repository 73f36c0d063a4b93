/*
 * Builds the review sheet for a previewed category batch and applies it through the sync service.
 * The sheet shows the counts, an optional untouched note and an explanation, then either an
 * empty-state label or a table of the changes drawn by ChangeDelegate, then an error line and a
 * warning when there is no undo manager. refresh recomputes the error line and whether Apply is
 * enabled, and it runs again whenever the sync state or the category error changes. When the
 * stored history switches to another account key, the sheet is rejected. apply calls the callback
 * and accepts only after the service reports success.
 */
#include "ui/categories/category_batch_review.h"

#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_batch_texts.h"
#include "core/kit/undo_manager.h"
#include "ui/categories/categories_labels.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_style.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Sizes passed to VessaTextPreferences::font: one for the movement title, one for the detail line
// and the assignment columns.
constexpr qreal titleSize = 14;
constexpr qreal smallSize = 12;
// Inset in pixels on every side of each cell, applied before any text is laid out.
constexpr int cellPadding = 6;

// The movement's title on up to two lines, its date and amount below in the secondary
// colour; the assignment columns are one small line each.
class ChangeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFont small = VessaTextPreferences::shared().font(smallSize);
        const QFontMetrics smallMetrics(small);
        const QRect area = option.rect.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
        painter->save();
        // Clipping to the cell keeps wrapped or oversized text out of neighbouring cells. Every
        // exit restores the painter saved above.
        painter->setClipRect(option.rect);
        // Columns other than the first draw only their DisplayRole text, wrapped and vertically
        // centred.
        if (index.column() != 0) {
            painter->setFont(small);
            painter->setPen(VessaTheme::text());
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                              index.data(Qt::DisplayRole).toString());
            painter->restore();
            return;
        }
        const QFont main = VessaTextPreferences::shared().font(titleSize);
        const QFontMetrics mainMetrics(main);
        const int detailHeight = smallMetrics.height();
        // Counts the title lines that fit after the detail line and the 2px gap, clamped to 1..2.
        // With a height of 60, a detail line of 16 and a line spacing of 20, (60-16-2)/20 gives 2.
        // With a height of 40, it gives 22/20 = 1. Any smaller or negative result becomes 1.
        const int room = qBound(1, (area.height() - detailHeight - 2) / mainMetrics.lineSpacing(), 2);
        const QString title = index.data(Qt::DisplayRole).toString();
        // The title wraps only when two lines fit and it is wider than the cell. In every other
        // case it is elided to one line.
        const bool wraps = room == 2 && mainMetrics.horizontalAdvance(title) > area.width();
        const int titleHeight = (wraps ? 2 : 1) * mainMetrics.lineSpacing();
        // The two lines sit together, centred in the row like the other columns.
        const int top = area.top() + qMax(0, (area.height() - titleHeight - 2 - detailHeight) / 2);
        painter->setFont(main);
        painter->setPen(VessaTheme::text());
        painter->drawText(QRect(area.left(), top, area.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          wraps ? title : mainMetrics.elidedText(title, Qt::ElideRight, area.width()));
        painter->setFont(small);
        painter->setPen(VessaTheme::secondaryText());
        // The detail line sits 2px below the title block. It reads
        // CategoryBatchChangesModel::DetailRole and is elided to the cell width.
        painter->drawText(QRect(area.left(), top + titleHeight + 2, area.width(), detailHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(index.data(CategoryBatchChangesModel::DetailRole).toString(),
                                                  Qt::ElideRight, area.width()));
        painter->restore();
    }
};

} // namespace

// m_accountKey is initialised by calling accountKey(), which reads m_sync. This works only because
// the header declares m_sync before m_accountKey. The key stays fixed for the sheet's lifetime and
// is compared on every history change.
CategoryBatchReview::CategoryBatchReview(const ViewEnvironment &environment, const CategoryBatch &batch, UndoManager *undoManager,
                                         std::function<void()> onApplied, QWidget *parent)
    : SheetFrame(batch.title, parent)
    , m_sync(environment.sync)
    , m_batch(batch)
    , m_undoManager(undoManager)
    , m_onApplied(std::move(onApplied))
    , m_accountKey(accountKey())
    , m_counts(categoriesLabel(14, VessaTheme::Token::Text, CategoryBatchTexts::countsText(batch)))
    , m_untouched(categoriesLabel(14, VessaTheme::Token::SecondaryText, CategoryBatchTexts::untouchedText(batch)))
    , m_explanation(categoriesLabel(smallSize, VessaTheme::Token::SecondaryText, CategoryBatchTexts::explanation))
    , m_empty(categoriesLabel(14, VessaTheme::Token::Text, CategoryBatchTexts::noChanges))
    , m_error(categoriesLabel(14, VessaTheme::Token::Warning))
    , m_noUndo(categoriesLabel(14, VessaTheme::Token::Warning, CategoryBatchTexts::noUndoManager))
    , m_cancel(new VessaButton(QStringLiteral("Zrušit")))
    , m_apply(new VessaPrimaryButton(CategoryBatchTexts::applyLabel(batch)))
{
    vessaSetIdentifier(this, QStringLiteral("batch-review"));
    keepSize(sheetWidth);
    coverWhenPrivate();
    QVBoxLayout *column = this->column();
    column->addWidget(m_counts);
    // The untouched note takes no space when CategoryBatchTexts has nothing to say for this batch.
    m_untouched->setVisible(!m_untouched->text().isEmpty());
    column->addWidget(m_untouched);
    column->addWidget(m_explanation);
    // With no changes, the empty label replaces the table, and m_table stays nullptr.
    if (batch.changes.isEmpty()) {
        column->addWidget(m_empty);
    } else {
        m_empty->hide();
        m_table = new QTableView;
        // The model and the delegate are parented to the table, so they go with it.
        m_table->setModel(new CategoryBatchChangesModel(batch, m_table));
        m_table->setItemDelegate(new ChangeDelegate(m_table));
        m_table->setSelectionMode(QAbstractItemView::NoSelection);
        m_table->setFocusPolicy(Qt::NoFocus);
        m_table->setWordWrap(true);
        m_table->setShowGrid(false);
        m_table->setCornerButtonEnabled(false);
        m_table->verticalHeader()->hide();
        m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Fixed sizes: nothing is measured per row, so a huge batch opens at once.
        m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        QHeaderView *header = m_table->horizontalHeader();
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setSectionResizeMode(1, QHeaderView::Fixed);
        header->setSectionResizeMode(2, QHeaderView::Fixed);
        header->setHighlightSections(false);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        vessaSetIdentifier(m_table, QStringLiteral("batch-changes"));
        // The change count is captured by value, so the table height always uses the batch as it
        // was when the sheet opened.
        const qsizetype changes = batch.changes.size();
        // Each time the text size changes, the row height, header height, column widths and table
        // height are rescaled. Columns 1 and 2 get 190 scaled points each, and column 0 stretches
        // over the rest.
        vessaKeepInStep(m_table, "_tableSize", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                        [this, changes] {
                            const VessaTextPreferences &text = VessaTextPreferences::shared();
                            m_table->verticalHeader()->setDefaultSectionSize(
                                qRound(text.scaled(CategoryBatchTexts::rowHeight)));
                            // The header height subtracts the table frame on both sides. A scaled
                            // tableChrome of 40 with a 1px frame gives a 38px header.
                            m_table->horizontalHeader()->setFixedHeight(
                                qRound(text.scaled(CategoryBatchTexts::tableChrome)) - 2 * m_table->frameWidth());
                            m_table->horizontalHeader()->resizeSection(1, qRound(text.scaled(190)));
                            m_table->horizontalHeader()->resizeSection(2, qRound(text.scaled(190)));
                            m_table->setFixedHeight(qRound(text.scaled(CategoryBatchTexts::tableHeight(changes))));
                            // Grows with the text so the buttons stay inside the sheet.
                            layout()->activate();
                            const int sheetWidth = width();
                            // The sheet takes the height the layout wants for its current width,
                            // or its size hint when the layout has no height-for-width.
                            resize(sheetWidth, hasHeightForWidth() ? heightForWidth(sheetWidth) : sizeHint().height());
                        });
        column->addWidget(m_table);
    }
    vessaSetIdentifier(m_error, QStringLiteral("batch-error"));
    column->addWidget(m_error);
    column->addWidget(m_noUndo);
    // The no-undo warning shows only when the sheet received no undo manager.
    m_noUndo->setVisible(!undoManager);
    column->addStretch();

    vessaSetIdentifier(m_cancel, QStringLiteral("batch-cancel"), m_cancel->text());
    vessaSetIdentifier(m_apply, QStringLiteral("batch-apply"), m_apply->text());
    setButtons(m_cancel, m_apply);

    connect(m_apply, &QAbstractButton::clicked, this, &CategoryBatchReview::apply);
    connect(environment.sync, &VurSyncService::isSyncRunningChanged, this, &CategoryBatchReview::refresh);
    connect(environment.sync, &VurSyncService::categoryErrorChanged, this, &CategoryBatchReview::refresh);
    // A history reload for the same account keeps the sheet open. Any other account key closes it
    // without applying.
    connect(environment.sync, &VurSyncService::storedHistoryChanged, this, [this] {
        if (accountKey() != m_accountKey)
            reject();
    });
    // The first refresh fills the error line and sets Apply before the sheet is shown.
    refresh();
}

// A history without an account key counts as "demo". Two keyless histories therefore compare equal
// and do not close the sheet.
QString CategoryBatchReview::accountKey() const
{
    return m_sync->storedHistory().accountKey.value_or(QStringLiteral("demo"));
}

void CategoryBatchReview::refresh()
{
    // The error line holds the service's category error and is hidden whenever there is none.
    const OptionalText error = m_sync->categoryError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(bool(error));
    // m_undoManager is a QPointer, so a destroyed manager counts as absent here.
    m_apply->setEnabled(CategoryBatchTexts::canApply(m_batch, bool(m_undoManager), m_sync->isSyncRunning()));
}

void CategoryBatchReview::apply()
{
    // On failure the sheet stays open and the callback is not called.
    if (!m_sync->applyCategoryBatch(m_batch, m_undoManager))
        return;
    // The callback is optional, and it runs before the sheet is accepted.
    if (m_onApplied)
        m_onApplied();
    accept();
}

} // namespace zorvik
