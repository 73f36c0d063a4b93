/*
 * Keeps the monthly report screen's state: the chosen month, a copy of the inputs, and a
 * DerivedValue that recomputes Figures whenever the month or inputs change. refresh captures the
 * inputs, the month and the clock's instant by value, so make runs on its own copies and never
 * reads the model. The save actions read the figures currently held, build every byte, and then
 * hand them to a Saver. The Saver's completion sets the notice only while the model still exists.
 * The package button's state follows the notes model's account and availability together with the
 * inputs' active account.
 */
#include "core/reports/monthly_report_screen_model.h"

#include "core/notes/movement_notes_error.h"
#include "core/notes/movement_notes_model.h"
#include "core/reports/accountant_package.h"
#include "core/reports/comparison_rows.h"
#include "core/reports/monthly_change_insights.h"
#include "core/reports/monthly_report_csv.h"
#include "core/reports/monthly_report_pdf.h"
#include "core/reports/stored_zip.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

namespace zorvik {

MonthlyReportScreenModel::MonthlyReportScreenModel(const Clock *clock, const ReserveMonth &month,
                                                   MovementNotesModel *notes, QObject *parent)
    : QObject(parent), m_clock(clock), m_notes(notes), m_month(month), m_pdf(&MonthlyReportPDF::data)
{
    // The DerivedValue's change signal is forwarded as the model's own figuresChanged.
    connect(&m_figures, &DerivedValueSignals::valueChanged, this, &MonthlyReportScreenModel::figuresChanged);
    if (m_notes) {
        // Either signal can flip the package button, so both re-run the same check.
        connect(m_notes, &MovementNotesModel::accountIDChanged, this, &MonthlyReportScreenModel::updatePackageEnabled);
        connect(m_notes, &MovementNotesModel::isAvailableChanged, this,
                &MonthlyReportScreenModel::updatePackageEnabled);
    }
    // m_packageEnabled starts false, so this emits only when the initial state is enabled.
    updatePackageEnabled();
}

MonthlyReportScreenModel::~MonthlyReportScreenModel()
{
    // The pending computation is given up while every member is still alive.
    m_figures.abandon();
}

void MonthlyReportScreenModel::chooseMonth(const ReserveMonth &month)
{
    // The notice is cleared even when the month is unchanged; setMonth then returns early and
    // skips the recompute.
    setNotice(std::nullopt);
    setMonth(month);
}

void MonthlyReportScreenModel::setMonth(const ReserveMonth &month)
{
    // Choosing the current month again emits nothing and starts no computation.
    if (m_month == month)
        return;
    m_month = month;
    Q_EMIT monthChanged();
    refresh();
}

void MonthlyReportScreenModel::setInputs(Inputs inputs)
{
    // Inputs are replaced as a whole. The package check reads activeAccountID, so it runs before
    // the figures are requested.
    m_inputs = std::move(inputs);
    updatePackageEnabled();
    refresh();
}

void MonthlyReportScreenModel::setScope(const QString &scope, const std::optional<QUuid> &activeAccountID)
{
    // Scope and account are compared as a pair, so the same scope with another account counts as a
    // change.
    const std::pair<QString, std::optional<QUuid>> current(scope, activeAccountID);
    if (m_scope == current)
        return;
    // The first call only records the pair. Later changes clear the notice and return to the month
    // of now; setMonth recomputes only if that month differs from the one shown.
    const bool first = !m_scope;
    m_scope = current;
    if (first)
        return;
    setNotice(std::nullopt);
    setMonth(ReserveMonth(m_clock->now()));
}

void MonthlyReportScreenModel::refresh()
{
    // Inputs, month and now are copied at request time on the main thread. A later setInputs
    // therefore cannot alter a computation already running, and every part of one Figures shares a
    // single now.
    m_figures.request([inputs = m_inputs, month = m_month, now = m_clock->now()] { return make(inputs, month, now); });
}

void MonthlyReportScreenModel::setSynchronous(bool synchronous)
{
    m_figures.setMode(synchronous ? DerivedValue<Figures>::Mode::synchronous : DerivedValue<Figures>::Mode::concurrent);
}

MonthlyReportScreenModel::Figures MonthlyReportScreenModel::make(const Inputs &inputs, const ReserveMonth &month,
                                                                 Instant now)
{
    // Built once and passed to both the report and the insights, so both treat own-account
    // transfers the same way.
    const TransferExclusionSet exclusions(inputs.ownAccounts, inputs.account);
    Figures figures;
    figures.month = month;
    figures.now = now;
    figures.report = MonthlyReport::make(month, inputs.accountLabel, inputs.transactions, inputs.categories,
                                         inputs.subscriptions, inputs.scope, exclusions, inputs.coverage,
                                         inputs.lastSuccess, now);
    const MonthlyChangeInsights insights = MonthlyChangeInsights::make(month, inputs.transactions, inputs.categories,
                                                                       exclusions, inputs.coverage, now);
    // The comparison is taken from the same insights, so the two cards cannot disagree.
    figures.changes = MonthlyChangesView::make(insights, month, inputs.account, now);
    figures.comparison = insights.comparison;
    figures.choices = monthChoices(inputs.transactions, month, now);
    return figures;
}

QList<ReserveMonth> MonthlyReportScreenModel::monthChoices(const QList<VurTransaction> &transactions,
                                                           const ReserveMonth &selected, Instant now)
{
    QList<ReserveMonth> choices = ReserveMonth::choices(transactions, selected, now);
    const Instant current = ReserveMonth(now).start();
    // Drops any month starting after the start of now's month. With now in March, April is removed
    // and March stays.
    choices.removeIf([current](const ReserveMonth &month) { return month.start() > current; });
    return choices;
}

QString MonthlyReportScreenModel::monthTitle(const ReserveMonth &month)
{
    return ReminderDates::text(month.start(), QStringLiteral("LLLL yyyy"));
}

QString MonthlyReportScreenModel::fileName(const ReserveMonth &month, const QString &kind)
{
    // The yyyy-MM key is shared by all kinds; zip gets the package stem, and any other kind
    // becomes Zorvik-report-<key>.<kind>.
    const QString key = ReminderDates::text(month.start(), QStringLiteral("yyyy-MM"));
    if (kind == QLatin1String("zip"))
        return QStringLiteral("Zorvik-podklady-") + key + QStringLiteral(".zip");
    return QStringLiteral("Zorvik-report-") + key + QLatin1Char('.') + kind;
}

bool MonthlyReportScreenModel::packageEnabled() const
{
    return m_packageEnabled;
}

void MonthlyReportScreenModel::updatePackageEnabled()
{
    // Example: if the notes account is A and the active account is A, the button is enabled only
    // while the notes model is available. If the active account is none but the notes account is
    // A, the button is disabled.
    const std::optional<QUuid> notesAccount = m_notes ? m_notes->accountID() : std::nullopt;
    // With neither account the button stays; the package then says why it cannot be made.
    const bool enabled = (!notesAccount && !m_inputs.activeAccountID)
                         || (m_notes && m_notes->isAvailable() && notesAccount == m_inputs.activeAccountID);
    // The signal is sent only on a real change.
    if (enabled == m_packageEnabled)
        return;
    m_packageEnabled = enabled;
    Q_EMIT packageEnabledChanged();
}

void MonthlyReportScreenModel::save(bool pdf)
{
    // Whatever figures the DerivedValue holds right now are used; the report is referenced, not
    // copied.
    const MonthlyReport &report = figures().report;
    QByteArray data;
    if (pdf) {
        // Any exception from the maker leaves only the pdfFailed notice and offers nothing. The
        // CSV path has no catch.
        try {
            data = m_pdf(report);
        } catch (...) {
            setNotice(pdfFailed);
            return;
        }
    } else {
        data = MonthlyReportCSV::data(report);
    }
    // Without a saver, the bytes are built and then dropped, and the notice stays as it was.
    if (!m_saver)
        return;
    // The screen may be gone when the dialog ends; the file is written all the same.
    m_saver(data, fileName(report.month, pdf ? QStringLiteral("pdf") : QStringLiteral("csv")),
            pdf ? QStringLiteral("application/pdf") : QStringLiteral("text/csv"),
            [model = QPointer<MonthlyReportScreenModel>(this)](bool written) {
                // The QPointer is null once the model is destroyed, so the completion then does
                // nothing.
                if (model)
                    model->setNotice(written ? reportSaved : reportNotSaved);
            });
}

void MonthlyReportScreenModel::savePackage()
{
    // Copied, unlike in save, so the report stays fixed while notes are read and the PDF and
    // archive are built.
    const MonthlyReport report = figures().report;
    QByteArray archive;
    try {
        archive = buildPackage(report);
    } catch (const MovementNotesError &error) {
        setNotice(MovementNotesModel::message(error.kind()));
        return;
    } catch (...) {
        // The PDF, the archive's limits and unreadable document files.
        setNotice(packageFailed);
        return;
    }
    if (!m_saver)
        return;
    m_saver(archive, fileName(report.month, QStringLiteral("zip")), QStringLiteral("application/zip"),
            [model = QPointer<MonthlyReportScreenModel>(this)](bool written) {
                if (model)
                    model->setNotice(written ? packageSaved : packageNotSaved);
            });
}

QByteArray MonthlyReportScreenModel::buildPackage(const MonthlyReport &report)
{
    using K = MovementNotesError::Kind;
    const std::optional<QUuid> active = m_inputs.activeAccountID;
    // These conditions match the second branch of updatePackageEnabled. The case with neither
    // account enables the button but throws unavailable here, and savePackage turns that into a
    // message.
    if (!active || !m_notes || m_notes->accountID() != active || !m_notes->isAvailable())
        throw MovementNotesError(K::unavailable);
    QSet<QString> ids;
    // The backup is limited to the ids of the report's own movements.
    ids.reserve(report.transactions.size());
    for (const VurTransaction &movement : report.transactions)
        ids.insert(movement.id);
    const MovementNotesBackup notes = m_notes->store().backup(*active, true, {}, ids);
    // The notes are read before the PDF is made; a failure in either throws before any archive
    // exists.
    const QByteArray pdf = m_pdf(report);
    return StoredZIP::data(AccountantPackage::files(report, notes, pdf));
}

void MonthlyReportScreenModel::setPdfMaker(PdfMaker maker)
{
    // Replaces MonthlyReportPDF::data, which the constructor sets; both save and the package use
    // it.
    m_pdf = std::move(maker);
}

void MonthlyReportScreenModel::setSaver(Saver saver)
{
    m_saver = std::move(saver);
}

void MonthlyReportScreenModel::setNotice(std::optional<QString> notice)
{
    // An equal notice emits nothing; clearing an already empty notice stays silent.
    if (m_notice == notice)
        return;
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}

MovementFilter MonthlyReportScreenModel::movementFilter(const MonthlyReport::CategoryTotal &row,
                                                        const DateInterval &interval, Instant now)
{
    return ComparisonRows::movementFilter(row.categoryID, row.kind, row.currency, interval, now);
}

std::optional<MonthlyReport::CategoryTotal>
MonthlyReportScreenModel::selectedRow(const QList<MonthlyReport::CategoryTotal> &rows, const std::optional<QString> &id)
{
    // No id, or no matching row, gives none. With duplicate ids, the first row wins.
    if (!id)
        return std::nullopt;
    const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                    [&id](const MonthlyReport::CategoryTotal &row) { return row.id() == *id; });
    if (found == rows.cend())
        return std::nullopt;
    return *found;
}

qreal MonthlyReportScreenModel::categoryTableHeight(qsizetype rows)
{
    // Example: 3 rows give 38×3+44 = 158. 7 rows give 310, which is capped to 300.
    return std::min<qreal>(38.0 * qreal(rows) + 44, 300);
}

qreal MonthlyReportScreenModel::servicesTableHeight(qsizetype rows)
{
    // Example: 5 rows give 234. 6 rows give 272, which is capped to 250.
    return std::min<qreal>(38.0 * qreal(rows) + 44, 250);
}

} // namespace zorvik
