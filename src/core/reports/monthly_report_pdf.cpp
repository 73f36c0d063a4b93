/*
 * Turns a MonthlyReport into PDF bytes by driving a PdfTextPages writer from top to bottom. The
 * order is: a capitalised month title, the account and period, the coverage message, a note shown
 * only for a partial month, fixed notes, then sections for per-currency totals, category totals
 * and paid services, and a creation-time line. The writer is opened with two texts, the second
 * built from the month name. A failure either to open or to finish becomes ReportPDFError, so
 * callers get the whole document or an exception.
 */
#include "core/reports/monthly_report_pdf.h"

#include "core/reports/monthly_report.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"
#include "platform/pdf_text_pages.h"

namespace zorvik {

QByteArray MonthlyReportPDF::data(const MonthlyReport &report)
{
    // Formatted once, because both the writer's second opening text and the title use it.
    const QString monthName = ReminderDates::text(report.month.start(), QStringLiteral("LLLL yyyy"));
    const auto pages = PdfTextPages::open(QStringLiteral("Zorvik | Měsíční report"),
                                          monthName + QStringLiteral(" | strana "));
    // Nothing has been laid out yet, so a failed open throws before any work is done.
    if (!pages)
        throw ReportPDFError(ReportPDFError::Kind::failed);
    PdfTextPages &p = *pages;

    QString title = monthName;
    // Only the first character is raised, because the formatted name may start in lower case; the
    // empty check keeps front() off an empty string.
    if (!title.isEmpty())
        title.front() = title.front().toUpper();
    p.paragraph(title, 24, true, 12);
    p.paragraph(QStringLiteral("Účet: ") + report.accountLabel + QStringLiteral("\nObdobí: ")
                    + MonthlyReport::rangeTitle(report.interval),
                11, false, 7);
    p.paragraph(report.coverageMessage, 10, false, 7);
    if (report.isPartial)
        p.paragraph(QStringLiteral("Rozpracovaný měsíc: pouze dosud uložené platby, včetně dneška."), 10, true, 7);
    p.paragraph(QStringLiteral("Měny se nepřepočítávají. Převody mezi vlastními účty jsou mimo příjmy a výdaje. "
                               "Podklad z místních dat, nikoli daňové přiznání nebo výpočet DPH."),
                10, false, 7);

    p.heading(QStringLiteral("Příjmy a výdaje"));
    // An empty list gets one sentence instead of a bare heading; the loop below then runs zero
    // times.
    if (report.totals.isEmpty())
        p.paragraph(QStringLiteral("V období nejsou uložené pohyby."), 11, false, 7);
    for (const MovementResultsSummary &total : report.totals) {
        p.paragraph(total.currency, 11, true, 7);
        // The difference is computed here per currency, never across currencies. For example,
        // income 1000 and expenses 400 give 600. Transfers are printed separately and are not part
        // of that difference.
        p.paragraph(QStringLiteral("Příjmy: ") + formatMoney(total.income, total.currency)
                        + QStringLiteral("\nVýdaje: ") + formatMoney(total.expenses, total.currency)
                        + QStringLiteral("\nRozdíl: ") + formatMoney(total.income - total.expenses, total.currency)
                        + QStringLiteral("\nPřevody (součet absolutních částek): ")
                        + formatMoney(total.transfers, total.currency),
                    11, false, 7);
    }

    p.heading(QStringLiteral("Kategorie"));
    if (report.categories.isEmpty())
        p.paragraph(QStringLiteral("V období nejsou zařaditelné příjmy ani výdaje."), 11, false, 7);
    for (const MonthlyReport::CategoryTotal &total : report.categories) {
        // Any kind other than income is labelled as expenses.
        p.paragraph((total.kind == CategoryKind::income ? QStringLiteral("Příjmy") : QStringLiteral("Výdaje"))
                        + QStringLiteral(" | ") + total.name + QStringLiteral(" | ")
                        + formatMoney(total.amount, total.currency) + QStringLiteral(" | platby: ")
                        + QString::number(total.count),
                    11, false, 7);
    }

    p.heading(QStringLiteral("Zaplacené služby"));
    p.paragraph(QStringLiteral("Zaplacené částky v období. Stav služby odpovídá dnešnímu nastavení; není to "
                               "historický stav ani odhad budoucích nákladů."),
                10, false, 7);
    if (report.services.isEmpty())
        p.paragraph(QStringLiteral("V období nejsou platby nalezeným předplatným."), 11, false, 7);
    for (const MonthlyReport::PaidService &service : report.services) {
        p.paragraph(service.title + QStringLiteral(" | ") + formatMoney(service.paid, service.currency)
                        + QStringLiteral(" | platby: ") + QString::number(service.count)
                        + QStringLiteral("\nAktuální stav: ") + service.status,
                    11, false, 7);
    }

    // The time comes from the report's generatedAt, not from a clock, so the same report always
    // prints the same line.
    p.paragraph(QStringLiteral("Vytvořeno: ") + ReminderDates::text(report.generatedAt, QStringLiteral("d. M. yyyy H:mm"))
                    + QStringLiteral(" | Zorvik"),
                9, false, 7);

    // Bytes are returned only when finish succeeds; a failure throws the same error as a failed
    // open.
    const std::optional<QByteArray> bytes = p.finish();
    if (!bytes)
        throw ReportPDFError(ReportPDFError::Kind::failed);
    return *bytes;
}

} // namespace zorvik
