// Tree build of a large bank statement against nlohmann-json's bare SAX parse.
#include "bench_mode.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

// Accepts every SAX event and discards it, so the nlohmann parse timed below covers only
// tokenizing and validation with no tree built; parse_error returns false, which makes sax_parse
// report malformed text as a failure.
struct NoOpHandler {
    using Json = nlohmann::json;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const std::string &) { return true; }
    bool string(std::string &) { return true; }
    bool binary(Json::binary_t &) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(std::string &) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }
};

// Movements shaped like the bank's statement: ten string and number fields each.
QByteArray statement(int count)
{
    // A fixed seed makes every run generate the same text byte for byte, so timings from different
    // runs compare like for like.
    std::mt19937 random(2024);
    // Every call draws from the one shared generator, so the order of the digits() calls below
    // fixes the whole output.
    auto digits = [&random](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.push_back(char('0' + random() % 10));
        return s;
    };
    // Counterparties and their accounts repeat, identifiers and notes mostly do not.
    const char *merchants[] = {"Kaufland Česká republika v.o.s.", "Lidl Česká republika s.r.o.", "ČEZ Prodej, a.s.",
                               "Pražská plynárenská, a.s.", "Alza.cz a.s.", "Dopravní podnik hl. m. Prahy",
                               "Rohlík.cz Finance a.s.", "Bolt Operations OÜ", "Česká pošta, s.p.", "Zásilkovna s.r.o."};
    // Each note is a prefix that digits are appended to, so descriptions rarely repeat while their
    // openings do.
    const char *notes[] = {"Platba kartou, terminál ", "Trvalý příkaz – nájem byt 2+kk, Vinohrady, ref. ",
                           "Zálohová platba za elektřinu, odběrné místo ", "Převod mezi vlastními účty / spoření ",
                           "Nákup přes internet, objednávka č. 2024/"};
    std::vector<std::string> names, accounts;
    // 300 counterparties: the first ten are bare merchant names, and later ones add a branch
    // number (i = 23 gives merchants[3] + " – provozovna 23"); each gets one random account of the
    // form ten digits "/0" three digits, reused whenever it is picked.
    for (int i = 0; i < 300; ++i) {
        names.push_back(std::string(merchants[i % 10]) + (i < 10 ? "" : " – provozovna " + std::to_string(i)));
        accounts.push_back(digits(10) + "/0" + digits(3));
    }
    std::string out = "{\"movements\":[";
    // Reserves about 330 bytes per movement so that appending seldom reallocates the string.
    out.reserve(size_t(count) * 330);
    for (int i = 0; i < count; ++i) {
        // A comma goes before every element but the first, which keeps the array valid JSON.
        if (i)
            out += ',';
        // random() % 4 != 0 makes about three movements in four debits, written with a leading
        // minus.
        const bool debit = random() % 4 != 0;
        out += "{\"id\":\"" + digits(8) + "-" + digits(4) + "-" + digits(4) + "-" + digits(12) + "\"";
        out += ",\"amount\":" + std::string(debit ? "-" : "") + std::to_string(random() % 100000) + "." + digits(2);
        out += ",\"currency\":\"CZK\"";
        // Month and day are not zero-padded (for example "2024-3-7"); they sit inside a string, so
        // neither parser checks them.
        out += ",\"bookingDate\":\"2024-" + std::to_string(1 + random() % 12) + "-" + std::to_string(1 + random() % 28) + "\"";
        out += ",\"valueInstant\":" + std::to_string(725846400 + random() % 31536000) + "." + digits(3);
        const size_t counterparty = random() % names.size();
        out += ",\"counterpartyName\":\"" + names[counterparty] + "\"";
        out += ",\"counterpartyAccount\":\"" + accounts[counterparty] + "\"";
        out += ",\"description\":\"" + std::string(notes[random() % 5]) + digits(7) + ", " + digits(2) + ". " + digits(1) + ". 2024\"";
        out += ",\"variableSymbol\":\"" + digits(10) + "\"";
        // Each object is closed here, after its tenth field.
        out += ",\"balance\":" + std::to_string(random() % 1000000) + "." + digits(2) + "}";
    }
    out += "]}";
    // Copies the finished text into the QByteArray that parseJson and sax_parse both read.
    return QByteArray(out.data(), qsizetype(out.size()));
}

// Keeps the fastest of the rounds, after bench::rounds has adjusted their count, so one disturbed
// run cannot raise the figure.
template <typename Run>
double bestMilliseconds(int rounds, Run run)
{
    // Starts above any real time, so the first round always replaces it.
    double best = 1e300;
    rounds = bench::rounds(rounds);
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    const int count = bench::sized(100000);
    const QByteArray text = statement(count);
    const double megabytes = double(text.size()) / (1024.0 * 1024.0);
    std::printf("statement: %d movements, %.1f MB\n", count, megabytes);

    const double bare = bestMilliseconds(5, [&text] {
        NoOpHandler handler;
        // Aborts on a failed parse, so a parse that stopped early is never reported as a fast one.
        if (!nlohmann::json::sax_parse(text.constData(), text.constData() + text.size(), &handler))
            std::abort();
    });
    qsizetype movements = 0;
    const double tree = bestMilliseconds(5, [&text, &movements] {
        const std::optional<JsonValue> v = parseJson(text);
        if (!v)
            std::abort();
        // Counts the tree's movements; the check below aborts unless the tree holds all of them.
        movements = v->toObject().array(u"movements")->size();
    });
    if (movements != count)
        std::abort();

    std::printf("nlohmann bare SAX parse: %8.1f ms (%.0f MB/s)\n", bare, megabytes / bare * 1000.0);
    std::printf("parseJson into the tree: %8.1f ms (%.0f MB/s)\n", tree, megabytes / tree * 1000.0);
    std::printf("ratio tree / bare:       %8.2f\n", tree / bare);

    // Writing the same statement back, as caches and exports do.
    const JsonValue parsed = *parseJson(text);
    JsonWriteOptions pretty;
    pretty.pretty = true;
    pretty.sortedKeys = true;
    qsizetype written = 0;
    const double compact = bestMilliseconds(5, [&parsed, &written] { written = writeJson(parsed).size(); });
    // The generated text has no whitespace, so compact output must come out exactly as long as the
    // input; any other length aborts the benchmark.
    if (written != text.size())
        std::abort();
    // The pretty, key-sorted output is only timed, and its result is discarded.
    const double prettySorted = bestMilliseconds(5, [&parsed, &pretty] { writeJson(parsed, pretty); });
    std::printf("writeJson compact:       %8.1f ms\n", compact);
    std::printf("writeJson pretty sorted: %8.1f ms\n", prettySorted);
    return 0;
}
