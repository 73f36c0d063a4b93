/*
 * Paints running text into a PDF held in memory: a QPainter draws on a QPdfWriter, which writes
 * through a QBuffer into a QByteArray kept in Private. open() sets up the writer and painter and
 * draws the first page. paragraph() and heading() then move a cursor downwards in points from the
 * page bottom, and call startPage() whenever the room below runs out. startPage() draws the
 * header, footer, rule and page number again and resets the cursor. finish() ends the painter and
 * hands back the bytes.
 */
#include "platform/pdf_text_pages.h"

#include "foundation/text_rules.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <unicode/uchar.h>

namespace zorvik {

namespace {

// U+000A to U+000D, NEL and the two Unicode separators.
bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// ICU's control and format categories are dropped, so a tab or a zero-width character vanishes
// rather than drawing a glyph.
bool isDropped(char32_t c)
{
    const int8_t type = u_charType(UChar32(c));
    return (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) && !isLineBreak(c);
}

// The drawable pieces of a text, one per line it asks for.
QStringList pieces(const QString &text)
{
    QStringList out;
    QString piece;
    // Each line break closes the current piece, so "a\n\nb" gives "a", "" and "b".
    for (const char32_t c : QStringView(replacingTokenRuns(text)).toUcs4()) {
        if (isLineBreak(c)) {
            out.append(piece);
            piece.clear();
        } else if (!isDropped(c)) {
            piece.append(QStringView(QChar::fromUcs4(c)));
        }
    }
    // The last piece is always added, so text with no break gives one piece and empty text gives
    // one blank piece.
    out.append(piece);
    for (QString &p : out) {
        if (p.isEmpty())
            p = QStringLiteral(" ");
    }
    return out;
}

// Paper counts y upwards from the bottom, the painter downwards from the top.
double painterY(double y)
{
    // For example, the header baseline at 810 becomes 32 points from the painter's top.
    return PdfTextPages::pageHeight - y;
}

} // namespace

struct PdfTextPages::Private {
    QString header;
    QString footerPrefix;
    // bytes is declared before buffer and writer before painter, so on destruction the painter
    // goes first, then the writer, then the buffer that the writer still uses.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    int pageCount = 0;
    // Paper y of the last drawn baseline, or of the top of the text area on a fresh page.
    double cursor = topCursor;

    QFont font(double size, bool bold) const
    {
        // One bundled family by name, so lines break the same on every machine.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(size);
        f.setBold(bold);
        // Without hinting, glyph advances are not snapped to a pixel grid, so measured widths do
        // not depend on the device.
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

    void drawSingleLine(const QString &text, double size, bool bold, double baseline)
    {
        painter.setFont(font(size, bold));
        painter.drawText(QPointF(left, painterY(baseline)), text);
    }
};

std::unique_ptr<PdfTextPages> PdfTextPages::open(const QString &header, const QString &footerPrefix)
{
    // Fonts and the PDF engine need the GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    auto d = std::make_unique<Private>();
    d->header = header;
    d->footerPrefix = footerPrefix;
    if (!d->buffer.open(QIODevice::WriteOnly))
        return nullptr;
    d->writer = std::make_unique<QPdfWriter>(&d->buffer);
    // 72 dots an inch: painter units are points.
    d->writer->setResolution(72);
    d->writer->setPageSize(QPageSize(QPageSize::A4));
    d->writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    d->writer->setTitle(QString());
    d->writer->setCreator(QString());
    // If begin() fails, d is destroyed here and no object is handed out.
    if (!d->painter.begin(d->writer.get()))
        return nullptr;
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<PdfTextPages> pages(new PdfTextPages(std::move(d)));
    // After open() the first page is already drawn and pageCount() is 1.
    pages->startPage();
    return pages;
}

PdfTextPages::PdfTextPages(std::unique_ptr<Private> d) : d(std::move(d)) {}

PdfTextPages::~PdfTextPages()
{
    // After a successful finish() the painter is no longer active, so this ends it only when
    // finish() was not called or did not run.
    if (d->painter.isActive())
        d->painter.end();
}

int PdfTextPages::pageCount() const
{
    return d->pageCount;
}

double PdfTextPages::cursor() const
{
    return d->cursor;
}

void PdfTextPages::startPage()
{
    // The writer already starts on a page, so only the second and later pages need newPage().
    if (d->pageCount > 0)
        d->writer->newPage();
    ++d->pageCount;
    QPainter &p = d->painter;
    p.fillRect(QRectF(0, 0, pageWidth, pageHeight), Qt::white);
    p.setPen(Qt::black);
    d->drawSingleLine(d->header, 10, true, headerBaseline);
    d->drawSingleLine(d->footerPrefix + QString::number(d->pageCount), 9, false, footerBaseline);
    p.setPen(QPen(QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3), 0.5));
    p.drawLine(QPointF(left, painterY(ruleY)), QPointF(pageWidth - left, painterY(ruleY)));
    p.setPen(Qt::black);
    // Text starts 20 points under the rule at 798.
    d->cursor = topCursor;
}

void PdfTextPages::paragraph(const QString &text, double size, bool bold, double gap)
{
    const QFont font = d->font(size, bold);
    const double lineHeight = size + 4;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &piece : pieces(text)) {
        // Measured on the writer, so widths are in its points and not the screen's pixels.
        QTextLayout layout(piece, font, d->writer.get());
        layout.setTextOption(option);
        layout.beginLayout();
        // Every line is 511 points wide (595 - 2 × 42); a word wider than that is broken anywhere
        // instead of running off the page.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(lineWidth);
        layout.endLayout();

        const double height = layout.lineCount() * lineHeight;
        // A block shorter than the limit moves whole to a new page when it does not fit. For
        // example, five lines at size 10 are 70 high; with the cursor at 100, 100 - 70 = 30 < 48
        // starts a new page.
        if (height < keepTogetherLimit && d->cursor - height < bottomMargin)
            startPage();
        d->painter.setFont(font);
        for (int i = 0; i < layout.lineCount(); ++i) {
            // Each line is checked as well, so a block too tall to keep together breaks wherever
            // its lines run out of room. For example, with the cursor at 60 and size 10, 60 - 15 =
            // 45 < 48.
            if (d->cursor - size - 5 < bottomMargin)
                startPage();
            d->cursor -= lineHeight;
            const QTextLine line = layout.lineAt(i);
            // A line is placed by its top; the baseline lies one ascent below it.
            line.draw(&d->painter, QPointF(left - line.x(), painterY(d->cursor) - line.y() - line.ascent()));
        }
    }
    d->cursor -= gap;
}

void PdfTextPages::heading(const QString &text)
{
    // A heading starting with less than 100 points left would have little room for the text after
    // it, so it opens a new page instead.
    if (d->cursor < headingRoom)
        startPage();
    d->cursor -= 8;
    paragraph(text, 14, true, 9);
}

std::optional<QByteArray> PdfTextPages::finish()
{
    // If the painter cannot end, the document is incomplete and no bytes are returned.
    if (!d->painter.end())
        return std::nullopt;
    d->buffer.close();
    return d->bytes;
}

} // namespace zorvik
