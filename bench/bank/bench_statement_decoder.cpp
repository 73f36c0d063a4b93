// Decoding a large statement against the bare JSON parse of the same bytes.
// Usage: bench_statement_decoder [movements] [runs]
#include "bench_mode.h"
#include "core/bank/vur_statement_decoder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace zorvik;

namespace {

// Builds one statement JSON: an info header, then a transaction array of count movements whose
// column values all derive from the index i. The day cycles 1 to 28, the month advances every 28
// movements, and the year alternates every 336 (28 × 12). For example, i = 400 gives day 1 + 8 =
// 9, month 1 + 14 % 12 = 3, year 2023 + 1 = 2024, so "2024-03-09+0100".
QByteArray generateStatement(int count)
{
    QByteArray body;
    // Reserves about 900 bytes per movement, so appending rarely reallocates the growing body.
    body.reserve(qsizetype(count) * 900);
    body += R"({"accountStatement":{"info":{"accountId":"2001234567","bankId":"2010","currency":"CZK",)"
            R"("iban":"CZ6520100000002001234567","bic":"FIOBCZPPXXX","openingBalance":125000.00,)"
            R"("closingBalance":121337.15,"dateStart":"2023-01-01+0100","dateEnd":"2024-12-31+0100",)"
            R"("idFrom":1,"idTo":100000,"idLastDownload":100000},"transactionList":{"transaction":[)";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            body += ',';
        const int day = 1 + i % 28;
        const int month = 1 + (i / 28) % 12;
        const QByteArray date = QByteArray::number(2023 + (i / 336) % 2) + '-' + (month < 10 ? "0" : "")
            + QByteArray::number(month) + '-' + (day < 10 ? "0" : "") + QByteArray::number(day)
            + (month > 3 && month < 11 ? "+0200" : "+0100");
        // Only every third movement (i % 3 == 0) is positive. The cents always have two digits (10
        // to 99). For example, i = 4 gives "-104.14".
        const QByteArray amount = (i % 3 ? "-" : "") + QByteArray::number(100 + i % 9000) + '.'
            + QByteArray::number(10 + i % 90);
        // The movement id is 26519300000 + i, above the 32-bit range, hence the long long literal.
        // It is unique per movement.
        body += R"({"column22":{"value":)" + QByteArray::number(26519300000LL + i) + R"(,"name":"ID pohybu","id":22},)";
        body += R"("column0":{"value":")" + date + R"(","name":"Datum","id":0},)";
        body += R"("column1":{"value":)" + amount + R"(,"name":"Objem","id":1},)";
        body += R"("column14":{"value":"CZK","name":"Měna","id":14},)";
        body += R"("column2":{"value":")" + QByteArray::number(1000000 + i % 5000) + R"(","name":"Protiúčet","id":2},)";
        body += R"("column3":{"value":"0800","name":"Kód banky","id":3},)";
        body += R"("column12":{"value":"Česká spořitelna, a.s.","name":"Název banky","id":12},)";
        // Null columns are interleaved with filled ones, so both parsers also handle null values.
        body += R"("column4":null,"column5":{"value":")" + QByteArray::number(2024000 + i % 1000) + R"(","name":"VS","id":5},)";
        body += R"("column6":null,"column7":{"value":"Nákup: obchod )" + QByteArray::number(i % 700) + R"(","name":"Uživatelská identifikace","id":7},)";
        body += R"("column10":{"value":"Protistrana )" + QByteArray::number(i % 400) + R"(","name":"Název protiúčtu","id":10},)";
        body += R"("column16":{"value":"Faktura )" + QByteArray::number(i) + R"(","name":"Zpráva pro příjemce","id":16},)";
        body += R"("column8":{"value":"Platba převodem uvnitř banky","name":"Typ","id":8},)";
        body += R"("column9":{"value":"Novák, Jan","name":"Provedl","id":9},"column18":null,)";
        body += R"("column25":{"value":"Komentář","name":"Komentář","id":25},"column26":null,)";
        body += R"("column17":{"value":)" + QByteArray::number(33000000 + i) + R"(,"name":"ID pokynu","id":17}})";
    }
    // Closes the transaction array, transactionList, accountStatement and the root object, in that
    // order.
    body += "]}}}";
    return body;
}

// Accepts every event and keeps nothing: the floor any reader of these bytes stands on.
struct NoOpHandler : nlohmann::json_sax<nlohmann::json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t &) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false makes sax_parse stop and return false, which main reports as a failed bare
    // parse.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }
};

// Returns the fastest steady_clock wall time over runs. best starts at 1e300, so the first run
// always replaces it. Callers pass runs of at least 1.
template <typename F>
double bestSeconds(int runs, F &&f)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    // A command-line count overrides the default. atoi yields 0 for non-numeric text, which max
    // clamps to 1.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : bench::sized(100000);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : bench::rounds(5);

    const QByteArray body = generateStatement(count);

    const double parse = bestSeconds(runs, [&] {
        NoOpHandler handler;
        // Tokenises the whole byte range with no-op callbacks: the cost of reading the JSON
        // without building anything.
        if (!nlohmann::json::sax_parse(body.cbegin(), body.cend(), &handler))
            std::fprintf(stderr, "bare parse failed\n");
    });

    // Overwritten by every decode run; the last run's count is printed and checked.
    qsizetype decoded = 0;
    const double decode = bestSeconds(runs, [&] { decoded = VurStatementDecoder::decode(body).transactions.size(); });

    std::printf("movements: %lld, body: %.1f MiB, best of %d runs\n", static_cast<long long>(decoded),
                body.size() / 1048576.0, runs);
    std::printf("bare SAX parse (no-op handler): %8.1f ms\n", parse * 1000);
    std::printf("VurStatementDecoder::decode:    %8.1f ms\n", decode * 1000);
    // The decoder's time in multiples of the bare parse. For example, 240 ms against 80 ms prints
    // 3.00, which just meets the target.
    std::printf("ratio decode / parse:           %8.2f (target <= 3)\n", decode / parse);
    // Exits with 1 when the decoder returned a different number of movements than were generated.
    return decoded == count ? 0 : 1;
}
