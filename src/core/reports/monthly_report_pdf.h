#pragma once

#include <QByteArray>
#include <exception>

namespace zorvik {

struct MonthlyReport;

// The PDF could not be started; no text, the caller shows its own sentence.
class ReportPDFError : public std::exception {
public:
    enum class Kind { failed };

    explicit ReportPDFError(Kind kind = Kind::failed) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return "report pdf error"; }

    friend bool operator==(const ReportPDFError &a, const ReportPDFError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

// One monthly report as a printable A4 document: title, account and coverage, fixed notes,
// then totals per currency, category totals and paid services.
class MonthlyReportPDF {
public:
    MonthlyReportPDF() = delete;

    // The document's bytes, whole or not at all: throws ReportPDFError.
    static QByteArray data(const MonthlyReport &report);
};

} // namespace zorvik
