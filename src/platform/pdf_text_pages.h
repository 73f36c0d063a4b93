#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace zorvik {

// A4 pages of running text in one column, drawn into a PDF in memory. Every page gets the
// same bold header, a grey rule and a footer ending in the page number. Positions are in
// points from the bottom of the page, as on paper. Needs a QGuiApplication for its fonts.
class PdfTextPages {
public:
    static constexpr double pageWidth = 595;
    static constexpr double pageHeight = 842;
    static constexpr double left = 42;
    static constexpr double lineWidth = pageWidth - 2 * left;
    static constexpr double headerBaseline = 810;
    static constexpr double ruleY = 798;
    static constexpr double footerBaseline = 24;
    static constexpr double topCursor = 778;
    static constexpr double bottomMargin = 48;
    // A block at least this tall is split line by line instead of moving whole.
    static constexpr double keepTogetherLimit = 700;
    static constexpr double headingRoom = 100;

    // Opens the document on its first page; nothing when the writer or its painter will
    // not start. The footer is `footerPrefix` + the page number.
    static std::unique_ptr<PdfTextPages> open(const QString &header, const QString &footerPrefix);
    ~PdfTextPages();

    // Token runs masked, control and format characters dropped except line breaks; each
    // line break starts a new line (an empty one stays as a blank line). Lines are one
    // size + 4 apart, and `gap` follows the block.
    void paragraph(const QString &text, double size, bool bold, double gap);
    // Bold 14 with room above, never as the last thing on a page.
    void heading(const QString &text);

    // Ends the document: its bytes, or nothing when it could not be completed.
    std::optional<QByteArray> finish();

    int pageCount() const;
    double cursor() const;

private:
    struct Private;
    explicit PdfTextPages(std::unique_ptr<Private> d);
    void startPage();

    std::unique_ptr<Private> d;
};

} // namespace zorvik
