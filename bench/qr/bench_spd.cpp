// The QR screen writes the descriptor and draws its code at every keystroke.
// Usage: bench_spd [runs]
#include "bench_mode.h"
#include "core/qr/qr_payee_templates.h"
#include "core/qr/spd_payment_string.h"
#include "platform/clock.h"
#include "platform/spd_qr_code_image.h"
#include "ui/kit/view_environment.h"
#include "ui/qr/qr_payment_screen.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace zorvik;

namespace {

// Times one call per run with steady_clock. nth_element places the median at index runs / 2
// without a full sort, for example index 250 of 501. runs must be at least 1.
template <typename F>
double medianMilliseconds(int runs, F &&f)
{
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        times.push_back(elapsed.count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[size_t(runs / 2)];
}

// The keystroke that completes the IBAN in the screen's field, until the QR card has
// painted again; the backspace before it is not timed.
double keystrokeToPaint(int runs)
{
    // A manual clock at a fixed instant keeps the screen's time inputs identical from run to run.
    ManualClock clock(Instant(800000000));
    // The factory hands back an empty store pointer, so no template file is involved.
    QRPayeeTemplates templates([] { return std::unique_ptr<QRPayeeTemplateStore>(); }, clock);
    ViewEnvironment environment;
    environment.qrTemplates = &templates;
    environment.clock = &clock;
    QRPaymentScreen screen(environment);
    screen.resize(1280, 1600);
    screen.show();
    // These object names must match the ones the screen gives its IBAN field and QR card.
    auto *field = screen.findChild<QLineEdit *>(QStringLiteral("qr-iban"));
    QWidget *card = screen.findChild<QWidget *>(QStringLiteral("qr-card"));
    // The IBAN ends in 6. Each round, backspace removes that 6 untimed and the timed keypress
    // types it back, so every timed keystroke completes the same IBAN.
    field->setText(QStringLiteral("CZ4308000000190000123456"));
    const auto press = [field](int key, const QString &text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent delivers the event synchronously, so the field's handlers have run before the
        // repaint.
        QApplication::sendEvent(field, &down);
    };
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        press(Qt::Key_Backspace, {});
        const auto start = std::chrono::steady_clock::now();
        press(Qt::Key_6, QStringLiteral("6"));
        // Forces a synchronous paint of the card inside the timed span.
        card->repaint();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        times.push_back(elapsed.count());
    }
    // A hidden card gives -1, which makes main return failure.
    if (!card->isVisible())
        return -1;
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[size_t(runs / 2)];
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An optional first argument sets the runs, clamped to at least 1; the default is 501.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 501;

    SPDPaymentInput input;
    // The inputs come in loose forms, such as lower case, grouped digits, a comma decimal, a
    // padded currency and a doubled space, so the timed build has them to handle.
    input.iban = QStringLiteral("cz12 0000 0000 0012 3456 7890");
    input.bic = QStringLiteral("abcdczpp");
    input.amount = QStringLiteral("1234,5");
    input.currency = QStringLiteral(" czk ");
    input.message = QStringLiteral("Faktura č. 2024/15 * záloha");
    input.recipient = QStringLiteral("Správa  bytového domu");
    input.dueDate = Instant::fromDateTime(QDateTime(QDate(2025, 3, 31), QTime(12, 0), QTimeZone("Europe/Prague")));
    input.variableSymbol = QStringLiteral("0012345678");
    input.specificSymbol = QStringLiteral("77");
    input.constantSymbol = QStringLiteral("0308");
    input.instant = true;

    QString descriptor;
    const double build = medianMilliseconds(runs, [&] { descriptor = SPDPaymentString::build(input); });
    int side = 0;
    // Draws the code of the descriptor built above and keeps its width for the exit check.
    const double image = medianMilliseconds(runs, [&] { side = SPDQRCodeImage::cgImage(descriptor)->width(); });

    std::printf("descriptor: %d characters, image: %d px, median of %d runs\n", int(descriptor.size()), side, runs);
    std::printf("build median: %.3f ms, image median: %.3f ms (target <= 2 ms together)\n", build, image);
    const double keystroke = keystrokeToPaint(runs);
    std::printf("IBAN keystroke to painted QR card (offscreen) median: %.3f ms (target <= 16 ms)\n", keystroke);
    // The run fails unless the image side is 424 pixels and the keystroke was measured.
    return side == 424 && keystroke >= 0 ? 0 : 1;
}
