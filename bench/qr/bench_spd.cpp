// The QR screen writes the descriptor and draws its code at every keystroke.
// Usage: bench_spd [runs]
#include "core/qr/spd_payment_string.h"
#include "platform/spd_qr_code_image.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace zorvik;

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 501;

    SPDPaymentInput input;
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
    const double image = medianMilliseconds(runs, [&] { side = SPDQRCodeImage::cgImage(descriptor)->width(); });

    std::printf("descriptor: %d characters, image: %d px, median of %d runs\n", int(descriptor.size()), side, runs);
    std::printf("build median: %.3f ms, image median: %.3f ms (target <= 2 ms together)\n", build, image);
    return side == 424 ? 0 : 1;
}
