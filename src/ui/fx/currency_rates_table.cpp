/*
 * Builds the searchable table of the given currencies and the grid of favourite tiles.
 * CurrencyRatesTable::rebuild fills the rows from CurrencyRateList and the latest CNB rates. It
 * runs after setCodes and whenever the search text, the favourites, the rate packets or the text
 * size change. Star buttons are made lazily by makeStarsInView for the rows inside the viewport,
 * after each rebuild, scroll and viewport resize. CurrencyFavoritesStrip recreates its tiles when
 * the favourites or the rates change and lays them out in as many columns as its width allows; a
 * tile click makes its code the source in the preferences.
 */
#include "ui/fx/currency_rates_table.h"

#include "core/fx/cnb_rate_cache.h"
#include "core/fx/currency_preferences.h"
#include "core/fx/currency_rate_list.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_search_input.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/fx/fx_texts.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// The order matches the four header labels and the table's four columns.
enum Column { favoriteColumn, codeColumn, nameColumn, rateColumn };

// Only the enabled flag is set, so cells cannot be selected or edited.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(alignment);
    return item;
}

} // namespace

CurrencyRatesTable::CurrencyRatesTable(CurrencyPreferences &preferences, const ViewEnvironment &environment,
                                       QWidget *parent)
    : VessaCard(parent)
    , m_preferences(preferences)
    , m_environment(environment)
    , m_search(new VessaSearchInput(QStringLiteral("Hledat měnu nebo název…"), QStringLiteral("Hledat měnu"),
                                    QStringLiteral("currency-search")))
    , m_table(new QTableWidget(0, 4))
    , m_noMatch(fxLabel(CurrencyRateList::noMatch, 12, VessaTheme::Token::SecondaryText))
{
    setTitle(QStringLiteral("Všechny měny"));
    vessaSetIdentifier(m_table, QStringLiteral("currency-rates"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Oblíbená"), QStringLiteral("Kód"), QStringLiteral("Měna"),
                                        QStringLiteral("Kurz za 1 jednotku")});
    // Only the rate header is right-aligned, to match the right-aligned rate cells.
    m_table->horizontalHeaderItem(rateColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(false);
    m_table->verticalHeader()->hide();
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setSortingEnabled(false);
    QHeaderView *header = m_table->horizontalHeader();
    // The star column has a fixed width and the name column takes the width left over.
    header->setSectionResizeMode(favoriteColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(codeColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(rateColumn, QHeaderView::Interactive);
    header->setHighlightSections(false);
    VessaTextPreferences::bindFont(m_table, 13);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VessaCard::spacing);
    column->addWidget(m_search);
    column->addWidget(m_table);
    column->addWidget(m_noMatch);
    column->addWidget(fxLabel(QStringLiteral("Hvězdičkou připneš měnu nahoru. Výběr se ukládá na tomto počítači."), 12,
                              VessaTheme::Token::SecondaryText));
    setContent(content);

    // Each of these sources leads to a full rebuild of the rows.
    connect(m_search, &VessaSearchInput::textChanged, this, &CurrencyRatesTable::rebuild);
    // Scrolling brings rows into view that may still have no star.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &CurrencyRatesTable::makeStarsInView);
    // Resizing the viewport also changes which rows are visible; eventFilter catches it.
    m_table->viewport()->installEventFilter(this);
    connect(&m_preferences, &CurrencyPreferences::favoritesChanged, this, &CurrencyRatesTable::rebuild);
    connect(m_environment.cnbRates, &CNBRateCache::packetsChanged, this, &CurrencyRatesTable::rebuild);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, &CurrencyRatesTable::rebuild);
}

void CurrencyRatesTable::setCodes(const QStringList &codes)
{
    // Returns early only when the codes are the same, the table holds exactly the current rows and
    // at least one row exists. In every other case it rebuilds, including when the current result
    // is empty.
    if (codes == m_codes && m_table->rowCount() == m_rows.size() && !m_rows.isEmpty())
        return;
    m_codes = codes;
    rebuild();
}

void CurrencyRatesTable::rebuild()
{
    // Row i of the table always shows m_rows[i]; makeStar relies on this index match.
    m_rows = CurrencyRateList::rows(m_codes, m_search->text());
    const std::optional<CNBDailyRates> latest = m_environment.cnbRates->latest();
    const qreal factor = VessaTextPreferences::shared().factor();
    // Changing the row count keeps the rows that remain, together with their cell widgets, which
    // is why the loop removes old stars.
    m_table->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const QString &code = m_rows.at(row);
        // A star left from the row's former currency goes; the row gets its own in view.
        if (m_table->cellWidget(row, favoriteColumn))
            m_table->removeCellWidget(row, favoriteColumn);
        m_table->setItem(row, codeColumn, cell(code));
        const QString name = CurrencyRateList::czechName(code);
        QTableWidgetItem *nameItem = cell(name);
        nameItem->setToolTip(name);
        m_table->setItem(row, nameColumn, nameItem);
        m_table->setItem(row, rateColumn,
                         cell(CurrencyRateList::rateText(code, latest), Qt::AlignRight | Qt::AlignVCenter));
        // Heights follow the text factor: at 1.25 a row is qRound(47.5) = 48 pixels.
        m_table->setRowHeight(row, qRound(38 * factor));
    }
    m_table->setColumnWidth(favoriteColumn, qRound(60 * factor));
    m_table->setColumnWidth(codeColumn, qRound(55 * factor));
    m_table->setColumnWidth(rateColumn, qRound(180 * factor));
    m_table->horizontalHeader()->setFixedHeight(qRound(36 * factor));
    // The table gets a fixed height from the row count and the factor, instead of taking one from
    // the layout.
    m_table->setFixedHeight(qRound(CurrencyRateList::tableHeight(int(m_rows.size()), factor)));
    vessaSetShown(m_table, !m_rows.isEmpty());
    vessaSetShown(m_noMatch, m_rows.isEmpty());
    // Stars are made again for the visible rows, because the loop removed the old ones.
    makeStarsInView();
}

bool CurrencyRatesTable::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts only to the viewport's resize and passes every event on to the base class.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        makeStarsInView();
    return VessaCard::eventFilter(watched, event);
}

void CurrencyRatesTable::makeStarsInView()
{
    // rowAt returns -1 where no row lies at that height, which the checks below handle.
    if (m_rows.isEmpty())
        return;
    // The first row at the top edge of the viewport. Without one there is nothing to decorate.
    const int first = m_table->rowAt(0);
    if (first < 0)
        return;
    // The row at the bottom pixel. It is -1 when the rows end above that pixel, and then the rest
    // of the rows is visible. With 3 rows in a tall viewport, first is 0 and last becomes 2.
    int last = m_table->rowAt(m_table->viewport()->height() - 1);
    if (last < 0)
        last = m_table->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        // A row that already has a star keeps it, so each visible row gets only one.
        if (!m_table->cellWidget(row, favoriteColumn))
            makeStar(row);
    }
}

void CurrencyRatesTable::makeStar(int row)
{
    // The code is copied, so the lambda below keeps its own value even after m_rows changes.
    const QString code = m_rows.at(row);
    // The star shows the favourites as they are when it is made. Any later change of favourites
    // rebuilds the table, which removes and remakes the stars.
    const bool favorite = m_preferences.favorites().contains(code);
    auto *star = new VessaButton;
    star->setSymbol(favorite ? QStringLiteral("star.fill") : QStringLiteral("star"));
    star->setCheckable(true);
    // Checked before the toggled connection exists, so setting the first state writes nothing back
    // to the preferences.
    star->setChecked(favorite);
    vessaSetIdentifier(star, QStringLiteral("currency-favorite-") + code, QStringLiteral("Oblíbená měna ") + code);
    // Toggling writes the favourite. The preferences then emit favoritesChanged, which rebuilds
    // the table and replaces this star.
    connect(star, &QAbstractButton::toggled, this, [this, code](bool on) { m_preferences.setFavorite(on, code); });
    // The holder centres the star inside its cell; the table shows the holder, not the bare
    // button.
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(star, 0, Qt::AlignCenter);
    m_table->setCellWidget(row, favoriteColumn, holder);
}

CurrencyFavoriteTile::CurrencyFavoriteTile(const QString &code, const QString &rateText, QWidget *parent)
    : QAbstractButton(parent)
    , m_code(code)
    , m_rate(rateText)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    VessaTextPreferences::bindFont(this, 14);
    vessaSetIdentifier(this, QStringLiteral("favorite-rate-") + code,
                       code + QStringLiteral(", kurz za jednu jednotku. Použít v převodníku"));
    setAccessibleDescription(rateText);
    setToolTip(QStringLiteral("1 %1 · %2. Kliknutím vybereš zdrojovou měnu převodníku.")
                   .arg(code, CurrencyRateList::czechName(code)));
    // Colours are read while painting, so a change of appearance only needs a repaint.
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { update(); });
}

QSize CurrencyFavoriteTile::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width hint is the strip's minimum tile width. The height is one line of text plus 12
    // pixels above and below, matching the inset in paintEvent.
    return {CurrencyFavoritesStrip::minimumTileWidth, metrics.height() + 24};
}

void CurrencyFavoriteTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(underMouse() ? VessaTheme::hover() : VessaTheme::surface());
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    // Text is inset 12 pixels on every side of the rounded background.
    const QRect inner = rect().adjusted(12, 12, -12, -12);
    QFont codeFont = font();
    codeFont.setWeight(QFont::DemiBold);
    painter.setFont(codeFont);
    painter.setPen(VessaTheme::text());
    const int codeWidth = QFontMetrics(codeFont).horizontalAdvance(m_code);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, m_code);
    // The rate shrinks to 80 % before it is cut.
    QFont rateFont = font();
    // The space right of the code, less an 8-pixel gap. It can be negative on a very narrow tile.
    const int room = inner.width() - codeWidth - 8;
    const qreal natural = QFontMetricsF(rateFont).horizontalAdvance(m_rate);
    // The natural > 0 test keeps room / natural from dividing by zero. With room 80 and natural
    // 100 the scale is 0.8, so a 15-pixel font becomes 12 pixels. With room 50 the scale is still
    // held at 0.8, and elidedText then cuts the text to 50 pixels.
    if (natural > room && natural > 0)
        rateFont.setPixelSize(qMax(1, qRound(VessaTextPreferences::pixelSize(rateFont) * qMax(0.8, room / natural))));
    painter.setFont(rateFont);
    // qMax keeps the elision width from going negative when the code alone fills the tile.
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter,
                     QFontMetrics(rateFont).elidedText(m_rate, Qt::ElideRight, qMax(0, room)));
}

CurrencyFavoritesStrip::CurrencyFavoritesStrip(CurrencyPreferences &preferences, const ViewEnvironment &environment,
                                               QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_environment(environment)
    , m_grid(new QGridLayout(this))
{
    vessaSetIdentifier(this, QStringLiteral("currency-favorites"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    // The same spacing is used by arrange to count the columns.
    m_grid->setHorizontalSpacing(spacing);
    m_grid->setVerticalSpacing(8);
    connect(&m_preferences, &CurrencyPreferences::favoritesChanged, this, &CurrencyFavoritesStrip::rebuild);
    connect(m_environment.cnbRates, &CNBRateCache::packetsChanged, this, &CurrencyFavoritesStrip::rebuild);
    rebuild();
}

void CurrencyFavoritesStrip::rebuild()
{
    // Every rebuild deletes and recreates the tiles; a deleted widget leaves the grid by itself.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    const std::optional<CNBDailyRates> latest = m_environment.cnbRates->latest();
    for (const QString &code : CurrencyRateList::favoriteTiles(m_preferences.favorites())) {
        auto *tile = new CurrencyFavoriteTile(code, CurrencyRateList::rateText(code, latest), this);
        // The code is captured by value, so each tile sets its own currency as the source.
        connect(tile, &QAbstractButton::clicked, this, [this, code] { m_preferences.setSource(code); });
        m_tiles.append(tile);
    }
    // The strip hides itself when there are no favourites.
    vessaSetShown(this, !m_tiles.isEmpty());
    // Resets the column count so that arrange cannot return early and places the new tiles.
    m_columns = 0;
    arrange();
}

void CurrencyFavoritesStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void CurrencyFavoritesStrip::arrange()
{
    // Width 600 gives (600 + 12) / (190 + 12) = 3 columns. A width under 190 gives 0, which qMax
    // raises to 1.
    const int columns = qMax(1, (width() + spacing) / (minimumTileWidth + spacing));
    // An unchanged column count leaves the layout as it is, so most resizes do no work.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // The tiles are taken out and put back in row-major order: tile i goes to row i / columns and
    // column i % columns.
    for (CurrencyFavoriteTile *tile : std::as_const(m_tiles))
        m_grid->removeWidget(tile);
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles.at(i), i / columns, i % columns);
    // After narrowing, the grid can report more columns than are now used. Those get stretch 0, so
    // the used columns share the width equally.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

} // namespace zorvik
