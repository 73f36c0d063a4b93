#include "core/bank/vur_account.h"
#include "core/reports/monthly_report.h"
#include "core/reports/monthly_report_pdf.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "report_test_data.h"
#include "support/temp_folder.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>

using namespace zorvik;
using namespace zorvik::reporttest;

namespace {

const Instant monthlyReportPdfNow = pragueAt(QStringLiteral("2026-06-14 10:00"));
const ReserveMonth monthlyReportPdfMay(pragueDay(QStringLiteral("2026-05-01")));
const ReserveMonth monthlyReportPdfJune(pragueDay(QStringLiteral("2026-06-01")));
const QString token(64, u'a');
constexpr double pageHeight = 842;

MonthlyReport monthlyReportPdfReport(const QList<VurTransaction> &movements = {}, const ReserveMonth &month = monthlyReportPdfMay)
{
    return MonthlyReport::make(month, QStringLiteral("Firma"), movements, categories(), {}, scope,
                               TransferExclusionSet({ownIBAN}, std::nullopt),
                               VurDateRange(pragueDay("2026-01-01"), pragueDay("2026-06-14")), std::nullopt, monthlyReportPdfNow);
}

MonthlyReport::CategoryTotal category(const QString &name, CategoryKind kind = CategoryKind::expense,
                                      const char *amount = "1250.5")
{
    MonthlyReport::CategoryTotal t;
    t.key = QStringLiteral("category:") + name;
    t.name = name;
    t.kind = kind;
    t.currency = QStringLiteral("CZK");
    t.amount = dec(amount);
    t.count = 3;
    return t;
}

QList<MonthlyReport::CategoryTotal> manyCategories(int count)
{
    QList<MonthlyReport::CategoryTotal> out;
    for (int i = 0; i < count; ++i)
        out.append(category(QStringLiteral("Kategorie%1").arg(i, 3, 10, QLatin1Char('0'))));
    return out;
}

// The text of each page as Qt PDF reads it back, with white space runs made single spaces.
QStringList pageTexts(const QByteArray &pdf, QList<QSizeF> *sizes = nullptr)
{
    TempFolder folder;
    const QString path = folder.at(QStringLiteral("report.pdf"));
    if (!writePlainFile(path, pdf))
        return {};
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    QStringList out;
    for (int page = 0; page < document.pageCount(); ++page) {
        out.append(document.getAllText(page).text().simplified());
        if (sizes)
            sizes->append(document.pagePointSize(page));
    }
    return out;
}

struct Word {
    int page = 0;
    QString text;
    double xMin = 0;
    double yMax = 0; // from the top of the page, as poppler gives it
};

QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitCode() != 0)
        return "<" + program.toUtf8() + " failed>";
    return process.readAllStandardOutput();
}

// Every word with its box, from `pdftotext -bbox`.
QList<Word> words(const QByteArray &pdf)
{
    TempFolder folder;
    const QString path = folder.at(QStringLiteral("report.pdf"));
    if (!writePlainFile(path, pdf))
        return {};
    const QString html = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path,
                                                                                 QStringLiteral("-")}));
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> out;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        out.append({page, QTextDocumentFragment::fromHtml(match.captured(3)).toPlainText(),
                    match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    return out;
}

std::optional<Word> firstWord(const QList<Word> &all, const QString &text, int page = 0)
{
    for (const Word &w : all) {
        if (w.text == text && (page == 0 || w.page == page))
            return w;
    }
    return std::nullopt;
}

// How far below its baseline poppler puts a word's box, per point of font size: read off the
// footer, whose regular 9 baseline lies 24 points above the bottom.
double descentPerPoint(const QList<Word> &all)
{
    const auto footer = firstWord(all, QStringLiteral("strana"));
    return footer ? (footer->yMax - (pageHeight - 24)) / 9 : 0;
}

// The baseline of a regular word, in points from the bottom of the page.
double baseline(const Word &word, double size, double descent)
{
    return pageHeight - (word.yMax - size * descent);
}

} // namespace

class MonthlyReportPDFTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty month: one A4 page, every section in order with its empty sentence.
    void emptyMonthOnOnePage()
    {
        QList<QSizeF> sizes;
        const QStringList pages = pageTexts(MonthlyReportPDF::data(monthlyReportPdfReport()), &sizes);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(sizes.first(), QSizeF(595, 842));
        // Header and footer come first, as they are drawn when the page opens.
        const QString frame = QStringLiteral("Zorvik | Měsíční report květen 2026 | strana 1 ");
        QVERIFY2(pages.first().startsWith(frame), qPrintable(pages.first()));
        const QString text = pages.first().mid(frame.size());
        const QStringList inOrder{
            QStringLiteral("Květen 2026"),
            QStringLiteral("Účet: Firma"),
            QStringLiteral("Období: 1. 5. 2026 - 31. 5. 2026"),
            QStringLiteral("Měny se nepřepočítávají."),
            QStringLiteral("Příjmy a výdaje"),
            QStringLiteral("V období nejsou uložené pohyby."),
            QStringLiteral("Kategorie"),
            QStringLiteral("V období nejsou zařaditelné příjmy ani výdaje."),
            QStringLiteral("Zaplacené služby"),
            QStringLiteral("Zaplacené částky v období."),
            QStringLiteral("V období nejsou platby nalezeným předplatným."),
            QStringLiteral("Vytvořeno: 14. 6. 2026 10:00 | Zorvik"),
        };
        qsizetype from = 0;
        for (const QString &part : inOrder) {
            const qsizetype at = text.indexOf(part, from);
            QVERIFY2(at >= 0, qPrintable(part + QStringLiteral(" missing or out of order in: ") + text));
            from = at + part.size();
        }
        QVERIFY(text.endsWith(QStringLiteral("| Zorvik")));
        QVERIFY(!text.contains(QStringLiteral("Rozpracovaný měsíc")));
    }

    void partialMonthLine_data()
    {
        QTest::addColumn<bool>("partial");
        QTest::newRow("past month") << false;
        QTest::newRow("month of now") << true;
    }

    void partialMonthLine()
    {
        QFETCH(bool, partial);
        const MonthlyReport r = monthlyReportPdfReport({}, partial ? monthlyReportPdfJune : monthlyReportPdfMay);
        QCOMPARE(r.isPartial, partial);
        const QString text = pageTexts(MonthlyReportPDF::data(r)).join(u' ');
        const QString line = QStringLiteral("Rozpracovaný měsíc: pouze dosud uložené platby, včetně dneška.");
        QCOMPARE(text.contains(line), partial);
        if (partial)
            QVERIFY(text.indexOf(line) > text.indexOf(r.coverageMessage.simplified()));
    }

    // Each currency: its code, then income, expenses, difference and transfers in Czech money.
    void totalsPerCurrency()
    {
        const QString text = pageTexts(MonthlyReportPDF::data(monthlyReportPdfReport(
            {movement("1", "-1249.5", "2026-05-02"), movement("2", "30000", "2026-05-03"),
             movement("3", "-20", "2026-05-04", QStringLiteral("EUR"))}))).join(u' ');
        const QString nbsp(QChar(0xA0));
        const QString czk = QStringLiteral("CZK Příjmy: 30 000,00 Kč Výdaje: 1 249,50 Kč Rozdíl: 28 750,50 Kč "
                                           "Převody (součet absolutních částek): 0,00 Kč");
        const QString eur = QStringLiteral("EUR Příjmy: 0,00 € Výdaje: 20,00 € Rozdíl: -20,00 € "
                                           "Převody (součet absolutních částek): 0,00 €");
        // The locale's spaces inside amounts may come back as plain or non-breaking ones.
        QString plain = text;
        plain.replace(nbsp, QStringLiteral(" ")).replace(QChar(0x202F), QStringLiteral(" "));
        plain.replace(QChar(0x2212), QStringLiteral("-"));
        QVERIFY2(plain.contains(czk), qPrintable(plain));
        QVERIFY2(plain.contains(eur), qPrintable(plain));
        QVERIFY(plain.indexOf(czk) < plain.indexOf(eur));
    }

    // Names are drawn masked and without control characters; every line break starts a line.
    void textOfNames_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("linesApart");
        QTest::newRow("line feed") << QStringLiteral("\n") << 1;
        QTest::newRow("CR LF leaves a blank line") << QStringLiteral("\r\n") << 2;
        QTest::newRow("empty line") << QStringLiteral("\n\n") << 2;
        QTest::newRow("line separator") << QStringLiteral("\u2028") << 1;
        QTest::newRow("tab dropped") << QStringLiteral("\t") << 0;
        QTest::newRow("zero-width space dropped") << QStringLiteral("\u200B") << 0;
        QTest::newRow("bell dropped") << QStringLiteral("\a") << 0;
    }

    void textOfNames()
    {
        QFETCH(QString, separator);
        QFETCH(int, linesApart);
        MonthlyReport r = monthlyReportPdfReport();
        r.accountLabel = QStringLiteral("Alfa") + separator + QStringLiteral("Beta");
        r.categories = {category(QStringLiteral("Nákup ") + token + QStringLiteral(" hotově"))};
        const QByteArray pdf = MonthlyReportPDF::data(r);
        const QString text = pageTexts(pdf).join(u' ');
        QVERIFY(text.contains(QStringLiteral("Výdaje | Nákup ***TOKEN*** hotově | 1 250,50")));
        QVERIFY(!text.contains(token));

        const QList<Word> all = words(pdf);
        if (linesApart == 0) {
            QVERIFY(firstWord(all, QStringLiteral("AlfaBeta")));
            return;
        }
        const auto first = firstWord(all, QStringLiteral("Alfa"));
        const auto second = firstWord(all, QStringLiteral("Beta"));
        QVERIFY(first && second);
        // Size 11: lines 15 points apart, all starting at the left margin.
        QCOMPARE(second->yMax - first->yMax, 15.0 * linesApart);
        QCOMPARE(second->xMin, 42.0);
    }

    // A long list runs on: every page repeats header and footer, and page 2 starts one
    // line height below the cursor under the rule.
    void longListRunsOntoNextPage()
    {
        MonthlyReport r = monthlyReportPdfReport();
        r.categories = manyCategories(40);
        QList<QSizeF> sizes;
        const QByteArray pdf = MonthlyReportPDF::data(r);
        const QStringList pages = pageTexts(pdf, &sizes);
        QCOMPARE(pages.size(), 2);
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(sizes.at(i), QSizeF(595, 842));
            QVERIFY(pages.at(i).startsWith(QStringLiteral("Zorvik | Měsíční report květen 2026 | strana %1 ")
                                               .arg(i + 1)));
        }

        const QList<Word> all = words(pdf);
        const double descent = descentPerPoint(all);
        QVERIFY(descent > 0);
        // The topmost word of page 2 below the rule is a category line's first word.
        std::optional<Word> top;
        for (const Word &w : all) {
            if (w.page == 2 && w.yMax > pageHeight - 798 && (!top || w.yMax < top->yMax))
                top = w;
        }
        QVERIFY(top);
        QCOMPARE(top->text, QStringLiteral("Výdaje"));
        QVERIFY(qAbs(baseline(*top, 11, descent) - (778 - 15)) < 0.01);
        // Nothing drawn below the bottom margin except the footer.
        for (const Word &w : all) {
            if (w.yMax < pageHeight - 24 - 9)
                QVERIFY2(baseline(w, 11, descent) >= 48 - 0.01, qPrintable(w.text));
        }
    }

    // However the list ends, the next heading never sits near a page's bottom: it has at
    // least 100 points of room when it starts, so its baseline is at least 74 up.
    void headingsKeepRoom()
    {
        for (int count = 30; count <= 64; ++count) {
            MonthlyReport r = monthlyReportPdfReport();
            r.categories = manyCategories(count);
            const QList<Word> all = words(MonthlyReportPDF::data(r));
            const double descent = descentPerPoint(all);
            const auto heading = firstWord(all, QStringLiteral("Zaplacené"));
            QVERIFY(heading);
            QVERIFY2(baseline(*heading, 14, descent) >= 100 - 8 - 18 - 0.01, qPrintable(QString::number(count)));
        }
    }

    // A wrapped piece that would cross the bottom moves whole to the next page, unless it
    // is 700 points tall or more.
    void wrappedPieceKeptTogether_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("split");
        QTest::newRow("about ten lines moves whole") << 120 << false;
        QTest::newRow("over 46 lines splits") << 600 << true;
    }

    void wrappedPieceKeptTogether()
    {
        QFETCH(int, words);
        QFETCH(bool, split);
        MonthlyReport r = monthlyReportPdfReport();
        // 18 single-line categories leave 157 points above the bottom of page 1.
        r.categories = manyCategories(18);
        QStringList text;
        for (int i = 0; i < words; ++i)
            text.append(QStringLiteral("slovo%1").arg(i));
        r.categories.append(category(text.join(u' ')));
        const QList<Word> all = ::words(MonthlyReportPDF::data(r));
        const auto lastShort = firstWord(all, QStringLiteral("Kategorie017"));
        const auto start = firstWord(all, QStringLiteral("slovo0"));
        const auto end = firstWord(all, QStringLiteral("slovo%1").arg(words - 1));
        QVERIFY(lastShort && start && end);
        QCOMPARE(lastShort->page, 1);
        QCOMPARE(start->page, split ? 1 : 2);
        QVERIFY(end->page >= 2);
    }

    void embedsDejaVuSans()
    {
        TempFolder folder;
        const QString path = folder.at(QStringLiteral("report.pdf"));
        QVERIFY(writePlainFile(path, MonthlyReportPDF::data(monthlyReportPdfReport())));
        const QStringList lines = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path})).split(u'\n');
        bool regular = false;
        bool bold = false;
        for (const QString &line : lines.mid(2)) {
            const QStringList cells = line.simplified().split(u' ');
            if (cells.size() < 5)
                continue;
            // name type [encoding] emb sub uni object id
            const bool embedded = cells.at(cells.size() - 5) == QLatin1String("yes");
            QVERIFY2(embedded, qPrintable(line));
            // A subset may carry a "ABCDEF+" prefix.
            const QString name = cells.first().section(u'+', -1);
            regular = regular || name == QLatin1String("DejaVuSans");
            bold = bold || name == QLatin1String("DejaVuSans-Bold");
        }
        QVERIFY(regular);
        QVERIFY(bold);
    }
};

QTEST_MAIN(MonthlyReportPDFTest)
#include "tst_monthly_report_pdf.moc"
