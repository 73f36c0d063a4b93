#pragma once

#include "core/reports/stored_zip.h"

#include <QByteArray>
#include <QList>

namespace zorvik {

struct MonthlyReport;
struct MovementNotesBackup;

// One month's files for an accountant: a read-me, the report as CSV and PDF, the tables
// tying movements to notes and documents, and one copy of each document.
class AccountantPackage {
public:
    AccountantPackage() = delete;

    static constexpr qsizetype maxMovements = 10'000;
    static constexpr qint64 maxTitleBytes = 16'777'216;

    // The archive's entries, whole or not at all: throws StoredZIP::Error for too many
    // movements or too much title text, and MovementNotesError for notes that do not hold
    // together with their documents' bytes.
    static QList<StoredZIP::Entry> files(const MonthlyReport &report, const MovementNotesBackup &notes,
                                         const QByteArray &pdf);
};

} // namespace zorvik
