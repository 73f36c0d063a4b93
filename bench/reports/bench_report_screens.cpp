// The cards of the report screens and of the overview, made from the whole history each
// time an input changes. 100 000 movements over ten years in CZK and EUR, newest first as
// the service holds them, some to own accounts. Targets (medians): the month-changes
// card's figures (comparison, insights, rows and texts; made on a worker) <= 50 ms;
// applying them to the card on the main thread, laid out and painted, <= 5 ms. The monthly report screen's
// figures (report, comparison, insights, month choices; on a worker, subscription
// entries made beforehand) <= 60 ms; applying them to the screen on the main thread,
// painted, <= 10 ms; the accountant package of a 2 000-movement month with 20 documents (about
// 20 MB, read from the notes folder) built <= 500 ms. The annual screen's figures (the
// year's report, year choices, offered currencies; on a worker) <= 350 ms; applying them
// (12 month cards, two category lists, 20 services) on the main thread, painted, <= 16 ms.
#include "bench_timing.h"
#include "core/accounts/vur_sync_service.h"
#include "core/notes/movement_notes_model.h"
#include "core/notes/movement_notes_store.h"
#include "core/reports/annual_report_screen_model.h"
#include "core/reports/monthly_changes_view.h"
#include "core/reports/monthly_report_screen_model.h"
#include "core/subscriptions/subscription_detector.h"
#include "support/screen_service_host.h"
#include "support/temp_folder.h"
#include "ui/reports/annual_report_screen.h"
#include "ui/reports/monthly_report_screen.h"
#include "core/shell/dashboard_navigation.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "platform/heap_tuning.h"
#include "ui/kit/view_environment.h"
#include "ui/reports/monthly_changes_card.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

using namespace zorvik;

namespace {

const QStringList ownIBANs{QStringLiteral("CZ4308000000190000123456")};
const QStringList expenseIDs{QStringLiteral("food"), QStringLiteral("home"), QStringLiteral("car"),
                             QStringLiteral("fun"), QStringLiteral("travel"), QStringLiteral("tools")};

QList<CategoryValue> categories()
{
    QList<CategoryValue> list;
    // Seven categories are built: the six expense ids, then "salary" as the only income kind,
    // which history() assigns to every income row.
    for (const QString &id : expenseIDs + QStringList{QStringLiteral("salary")}) {
        CategoryValue c;
        c.id = id;
        c.name = QStringLiteral("Kategorie ") + id;
        c.kind = id == QStringLiteral("salary") ? CategoryKind::income : CategoryKind::expense;
        list.append(c);
    }
    return list;
}

// Builds `count` movements spread evenly over `days` days from `first`, then returns them newest
// first.
QList<VurTransaction> history(int count, Instant first, int days)
{
    QList<VurTransaction> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        VurTransaction t;
        t.id = QString::number(80000000 + i);
        // The day offset is computed in 64 bits, so a larger count times days cannot overflow int.
        // For 100 000 rows over 3650 days, row 50 000 lands on day 1825.
        t.date = PragueCalendar::addingDays(first, int(qint64(i) * days / count));
        // Every seventh row is income. For example, i = 14 gives "1214.14". A row such as i = 15
        // is an expense and gives "-45.15".
        const bool income = i % 7 == 0;
        t.amount = *Decimal::parse(income ? QStringLiteral("%1.%2").arg(1200 + i % 4000).arg(i % 100)
                                          : QStringLiteral("-%1.%2").arg(30 + i % 2500).arg(i % 100));
        // About one row in nine is in EUR (i % 9 == 4); the rest are CZK.
        t.currency = i % 9 == 4 ? QStringLiteral("EUR") : QStringLiteral("CZK");
        // Only 250 counterpart names exist, so names repeat every 250 rows.
        t.counterpart = QStringLiteral("Protistrana %1").arg(i % 250);
        // Rows with i % 11 == 3 keep no category. Other expenses take expenseIDs.at(i % 6), so
        // they cycle through the six expense ids.
        if (i % 11 != 3)
            t.categoryID = income ? QStringLiteral("salary") : expenseIDs.at(i % expenseIDs.size());
        // Account 19-123456 at bank 0800 is the account inside the own IBAN. This makes every
        // thirtieth row a transfer to an own account.
        if (i % 30 == 0) {
            t.contraAccount = QStringLiteral("19-123456");
            t.contraBankCode = QStringLiteral("0800");
        }
        rows.append(t);
    }
    // Dates were generated oldest first, so this sort reverses them. std::sort is not stable, so
    // rows of the same day may come out in any order.
    std::sort(rows.begin(), rows.end(), [](const VurTransaction &a, const VurTransaction &b) { return a.date > b.date; });
    return rows;
}

// Subscription entries for the first `count` counterparts, as the detector names them.
QList<SubscriptionEntry> entries(const QList<VurTransaction> &movements, const QString &scope, int count)
{
    // The list holds the first `count` distinct names of outgoing payments, in the order given,
    // which is newest first.
    QList<SubscriptionEntry> list;
    QSet<QString> seen;
    for (const VurTransaction &t : movements) {
        const QString name = t.counterpart.value_or(QString());
        // Incomes and zero amounts are skipped, as are names already taken. Once the list is full,
        // every remaining row is skipped. Rows without a counterpart all share the empty name, so
        // they yield at most one entry.
        if (list.size() >= count || t.amount.signum() >= 0 || seen.contains(name))
            continue;
        seen.insert(name);
        SubscriptionEntry e;
        // The id comes from the detector's key of this movement and the given scope. A report made
        // with a different scope would not match these entries.
        e.id = SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(t), scope);
        e.title = name;
        e.currency = t.currency;
        e.lastAmount = t.amount.abs();
        e.decision = SubscriptionDecision::Confirmed;
        list.append(e);
    }
    return list;
}

// A PNG of noise, so nothing shrinks it: about 0.9 MB.
QByteArray noisePNG(quint32 seed)
{
    // The image has 560 × 560 pixels at 3 colour bytes each, which is 940 800 bytes of random
    // data. PNG cannot compress it, which gives the file its size.
    QImage image(560, 560, QImage::Format_RGB32);
    // A fixed seed makes each image the same on every run. Different seeds give different images,
    // and so different digests.
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// The ten years as the report screens read them, with 40 confirmed services.
MonthlyReportScreenModel::Inputs screenInputs(const MonthlyChangesView::Inputs &history)
{
    MonthlyReportScreenModel::Inputs inputs;
    inputs.transactions = history.transactions;
    inputs.categories = history.categories;
    inputs.ownAccounts = history.ownAccounts;
    inputs.coverage = history.coverage;
    inputs.account = VurAccount();
    inputs.account->currency = QStringLiteral("CZK");
    // The scope must match the one passed to entries() on the next line, because the subscription
    // ids are built from it.
    inputs.scope = QStringLiteral("bench-key");
    inputs.subscriptions = entries(inputs.transactions, inputs.scope, 40);
    return inputs;
}

void monthlyScreen(const MonthlyChangesView::Inputs &history)
{
    const MonthlyReportScreenModel::Inputs inputs = screenInputs(history);
    const Instant now = history.now;
    // The current month of `now`, which is the newest and only partly elapsed month.
    const ReserveMonth month(now);

    MonthlyReportScreenModel::Figures running;
    const bench::Timing made =
        bench::median(31, [&] { running = MonthlyReportScreenModel::make(inputs, month, now); });
    bench::line("monthly screen", made,
                QStringLiteral("target <= 60 ms (worker); %1 movements, %2 category rows, %3 services, %4 months")
                    .arg(running.report.transactions.size())
                    .arg(running.report.categories.size())
                    .arg(running.report.services.size())
                    .arg(running.choices.size()));

    // Applying alternates two months, so every round fills the tables and cards anew.
    const MonthlyReportScreenModel::Figures past = MonthlyReportScreenModel::make(inputs, month.shifted(-1), now);
    synctest::ScreenServiceHost host;
    MonthlyReportScreen screen(host.environment());
    DerivedValue<MonthlyReportScreenModel::Figures> &figures = screen.model().derivedFigures();
    // Synchronous mode keeps the request on the calling thread. This keeps the application of the
    // figures inside the timed body.
    figures.setMode(DerivedValue<MonthlyReportScreenModel::Figures>::Mode::synchronous);
    screen.resize(1440, 900);
    screen.show();
    // Showing and first layout happen before timing, so the first round does not pay for them.
    QCoreApplication::processEvents();
    int round = 0;
    const bench::Timing applied = bench::median(31, [&] {
        // Odd rounds apply the current month and even rounds apply the previous month. This way no
        // round re-applies the figures already on screen.
        const MonthlyReportScreenModel::Figures &next = ++round % 2 ? running : past;
        // The lambda copies `next` when it is called, so the held figures stay intact for later
        // rounds.
        figures.request([&next] { return next; });
        // Deleting the widgets scheduled for removal, then running pending layouts, then painting
        // at once puts the whole visible cost inside the timed body.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        screen.repaint();
    });
    bench::line("monthly screen applied and painted", applied, QStringLiteral("target <= 10 ms (main thread)"));
    // The plain printf line repeats the wall medians in a fixed format.
    std::printf("monthly screen median %.2f ms, applied %.2f ms\n", made.wall, applied.wall);
}

void annualScreen(const MonthlyChangesView::Inputs &history)
{
    const MonthlyReportScreenModel::Inputs inputs = screenInputs(history);
    const Instant now = history.now;
    // The year of `now`, which is still in progress.
    const int year = PragueCalendar::fields(now).year;

    AnnualReportScreenModel::Figures current;
    // This uses fewer rounds than the monthly screen, since one year's figures take longer to
    // make.
    const bench::Timing made = bench::median(15, [&] { current = AnnualReportScreenModel::make(inputs, year, now); });
    bench::line("annual screen", made,
                QStringLiteral("target <= 350 ms (worker); %1 years, %2 currencies, %3 services")
                    .arg(current.years.size())
                    .arg(current.offered.size())
                    .arg(current.report ? current.report->services.size() : 0));

    // Applying alternates two years, so every round builds the cards and rows anew.
    const AnnualReportScreenModel::Figures last = AnnualReportScreenModel::make(inputs, year - 1, now);
    synctest::ScreenServiceHost host;
    AnnualReportScreen screen(host.environment(), year);
    DerivedValue<AnnualReportScreenModel::Figures> &figures = screen.model().derivedFigures();
    figures.setMode(DerivedValue<AnnualReportScreenModel::Figures>::Mode::synchronous);
    screen.resize(1440, 900);
    screen.show();
    QCoreApplication::processEvents();
    int round = 0;
    const bench::Timing applied = bench::median(31, [&] {
        const AnnualReportScreenModel::Figures &next = ++round % 2 ? current : last;
        figures.request([&next] { return next; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        screen.repaint();
    });
    bench::line("annual screen applied and painted", applied,
                QStringLiteral("target <= 16 ms (main thread); %1 services listed")
                    .arg(screen.model().listedServices().size()));
    std::printf("annual screen median %.2f ms, applied %.2f ms\n", made.wall, applied.wall);
}

void package(Instant now)
{
    // 2 000 movements in the month before now; 20 of them carry a document each.
    const ReserveMonth month = ReserveMonth(now).shifted(-1);
    // The movements carry no category, and none goes to an own account.
    QList<VurTransaction> movements;
    for (int i = 0; i < 2000; ++i) {
        VurTransaction t;
        t.id = QString::number(90000000 + i);
        // Each movement falls on day i % 28 of the month, plus i % 20 hours. For example, i = 45
        // lands on day 17 at five hours past the day's start.
        t.date = PragueCalendar::addingDays(month.start(), i % 28).addingSeconds(3600.0 * (i % 20));
        t.amount = *Decimal::parse(QStringLiteral("-%1.%2").arg(10 + i % 900).arg(i % 100));
        t.currency = QStringLiteral("CZK");
        t.counterpart = QStringLiteral("Protistrana %1").arg(i % 250);
        movements.append(t);
    }
    TempFolder folder;
    MovementNotesStore store(folder.at(QStringLiteral("notes")));
    const QUuid account = QUuid::createUuid();
    MovementNotesBackup form;
    form.includesDocuments = true;
    qint64 bytes = 0;
    for (int i = 0; i < 20; ++i) {
        // Seeds 1 to 20 give twenty distinct images of about 0.9 MB each, about 18 MB in all.
        // `bytes` sums their sizes for the report line.
        const QByteArray png = noisePNG(quint32(i + 1));
        bytes += png.size();
        const MovementDocument document = MovementDocument::inspect(png, QStringLiteral("doklad-%1.png").arg(i));
        // Indexes 0, 97, … 1843 are all below 2000 and distinct, so each document goes to a
        // different movement.
        MovementNote &note = form.records[movements.at(i * 97).id];
        note.text = QStringLiteral("Doklad %1").arg(i);
        note.documents.append(document);
        // The document bytes are keyed by their digest, the same value the note's document record
        // carries.
        form.documents.insert(document.digest, png);
    }
    // The notes are written to the temporary folder under a fresh account id. The same id is
    // activated on the notes model and set as the active account, so the package finds them.
    store.write(form, account);
    MovementNotesModel notes(store);
    notes.activate(account);

    ManualClock clock(now);
    MonthlyReportScreenModel model(&clock, month, &notes);
    // Synchronous mode keeps the package build on this thread, inside the timed body.
    model.setSynchronous(true);
    MonthlyReportScreenModel::Inputs inputs;
    inputs.transactions = movements;
    inputs.account = VurAccount();
    inputs.scope = QStringLiteral("bench-key");
    inputs.activeAccountID = account;
    model.setInputs(inputs);
    qsizetype archive = 0;
    // The saver only records the archive size instead of writing a file, so disk output is not
    // timed.
    model.setSaver([&archive](const QByteArray &data, const QString &, const QString &, auto) { archive = data.size(); });
    const bench::Timing built = bench::median(11, [&] { model.savePackage(); });
    bench::line("package", built,
                QStringLiteral("target <= 500 ms (main thread); %1 documents %2 MB, archive %3 MB%4")
                    .arg(20)
                    .arg(double(bytes) / 1e6, 0, 'f', 1)
                    .arg(double(archive) / 1e6, 0, 'f', 1)
                    .arg(model.notice() ? QStringLiteral(", failed: ") + *model.notice() : QString()));
    std::printf("package median %.2f ms\n", built.wall);
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    // The platform plugin must be chosen before QApplication is constructed. A value already set
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The history starts at the start of 1 June 2016 in Prague.
    const Instant first = *PragueCalendar::dayStart(2016, 6, 1);
    const int days = 10 * 365;
    MonthlyChangesView::Inputs inputs;
    // The full run asks for 100 000 rows. The small run may be given fewer.
    inputs.transactions = history(bench::sized(100000), first, days);
    inputs.categories = categories();
    inputs.ownAccounts = ownIBANs;
    // Noon on the day right after the ten-year span, so every movement lies before `now`.
    inputs.now = PragueCalendar::addingDays(first, days).addingSeconds(12 * 3600.0);
    inputs.month = ReserveMonth(inputs.now);
    // Coverage runs from the first movement to `now`, so the whole span counts as covered.
    inputs.coverage = VurDateRange(first, inputs.now);

    MonthlyChangesView::Figures running;
    const bench::Timing made = bench::median(31, [&] { running = MonthlyChangesView::make(inputs); });
    bench::line("month-changes card", made,
                QStringLiteral("target <= 50 ms (worker); %1 + %2 blocks").arg(running.primary.size()).arg(
                    running.others.size()));

    // Applying alternates two months, so every round builds the blocks anew.
    inputs.month = inputs.month.shifted(-1);
    const MonthlyChangesView::Figures past = MonthlyChangesView::make(inputs);
    // The clock, navigation and environment are declared before the card, so they outlive it. The
    // card holds pointers to them through `environment`.
    ManualClock clock(inputs.now);
    DashboardNavigation navigation(&clock);
    ViewEnvironment environment;
    environment.clock = &clock;
    environment.navigation = &navigation;
    MonthlyChangesCard card(environment);
    card.derivedFigures().setMode(DerivedValue<MonthlyChangesView::Figures>::Mode::synchronous);
    card.resize(900, 800);
    card.show();
    int round = 0;
    const bench::Timing applied = bench::median(31, [&] {
        // Odd rounds apply the current month and even rounds apply the previous month, so every
        // round replaces the blocks.
        const MonthlyChangesView::Figures &next = ++round % 2 ? running : past;
        card.derivedFigures().request([&next] { return next; });
        // Removing the previous blocks, laying out the new ones and painting them belong
        // to applying: the user sees the painted card.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        card.repaint();
    });
    bench::line("month-changes card applied and painted", applied, QStringLiteral("target <= 5 ms (main thread)"));
    std::printf("month-changes card median %.2f ms, applied %.2f ms\n", made.wall, applied.wall);

    // `inputs` goes back to the current month, because the lines above left it shifted by one.
    inputs.month = ReserveMonth(inputs.now);
    monthlyScreen(inputs);
    package(inputs.now);
    annualScreen(inputs);
    return 0;
}
