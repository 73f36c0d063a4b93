// The backup document both ways against its floor: decode() against parsing and reading
// the records alone, encoded() against building the tree and writing it alone. What lies
// above the floor is validation.
#include "../history/bench_timing.h"
#include "bench_backup_data.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zorvik;

namespace {

double cpuSeconds()
{
    return bench::cpuMilliseconds() / 1e3;
}

// Median CPU seconds of seven rounds: on a busy machine wall time says more about the
// neighbours than about the code. The two bodies alternate, so both meet the same load.
template <typename A, typename B>
std::pair<double, double> medianPair(A a, B b)
{
    std::vector<double> first, second;
    for (int round = 0, rounds = bench::rounds(7); round < rounds; ++round) {
        double start = cpuSeconds();
        a();
        first.push_back(cpuSeconds() - start);
        start = cpuSeconds();
        b();
        second.push_back(cpuSeconds() - start);
    }
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    return {first[first.size() / 2], second[second.size() / 2]};
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    const VurBackupDocument document = bench::largeBackup();
    JsonWriteOptions options;
    options.sortedKeys = true;
    options.pretty = true;
    options.escapeSlashes = true;

    QByteArray bytes = document.encoded();
    const auto [encoded, encodeFloor] = medianPair(
        [&] {
            if (document.encoded().size() != bytes.size())
                std::abort();
        },
        [&] {
            if (writeJson(document.toJson(), options).size() != bytes.size())
                std::abort();
        });
    const auto [decoded, decodeFloor] = medianPair(
        [&] {
            if (VurBackupDocument::decode(bytes).accounts.size() != 2)
                std::abort();
        },
        [&] {
            if (!VurBackupDocument::fromJson(*parseJson(bytes)))
                std::abort();
        });
    const auto [validated, unused] = medianPair([&] { document.validate(); }, [] {});

    std::printf("backup of 100000 movements: %.1f MB of JSON\n", double(bytes.size()) / 1e6);
    std::printf("CPU seconds, median of 7\n");
    std::printf("encoded()  %.3f s   floor (tree + pretty sorted write) %.3f s\n", encoded, encodeFloor);
    std::printf("decode()   %.3f s   floor (parse + records) %.3f s\n", decoded, decodeFloor);
    std::printf("validate() %.3f s\n", validated);
    std::printf("decode/floor %.2f encoded/floor %.2f\n", decoded / decodeFloor, encoded / encodeFloor);
    return 0;
}
