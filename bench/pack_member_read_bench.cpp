// Reading a 10 MB pack member through the member reader, against fread of the same bytes from a
// plain file, both in 1024-byte reads. Prints both rates and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_member_reader.h"
#include "io/pack_writer.h"

namespace {

// This is 10,485,760 bytes, so with full 1024-byte reads one pass takes 10,240 reads and a last
// one that finds the end.
constexpr size_t kMemberSize = 10 * 1024 * 1024;
// Set by Prepare before the benchmarks run and removed by main after them; both input files lie
// below it.
std::string g_folder;

// A linear congruential generator with wrapping 32-bit arithmetic; the fixed seed gives the same
// bytes on each run. The first step turns 12345 into 87628868, whose top byte is 5.
std::vector<uint8_t> MemberBytes() {
    std::vector<uint8_t> bytes(kMemberSize);
    uint32_t x = 12345;
    for (uint8_t& b : bytes) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after very few
        // steps; the lowest one merely alternates.
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

void Prepare() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "yfbench.XXXXXX").string();
    // mkdtemp writes the folder's final name over the X characters, so tmpl must be a writable
    // buffer and holds the real path afterwards.
    if (!mkdtemp(tmpl.data()))
        std::abort();
    g_folder = tmpl;
    std::filesystem::create_directories(g_folder + "/data");
    const std::vector<uint8_t> bytes = MemberBytes();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a benchmark opens it.
    std::ofstream(g_folder + "/plain.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    yf::PackWriter writer;
    writer.AddMember("big.dat", bytes);
    if (!writer.Write(g_folder + "/data/bench.pak"))
        std::abort();
    yf::SetGameRoot(g_folder);
}

void BM_PackMemberReader(benchmark::State& state) {
    std::vector<uint8_t> buffer(1024);
    for (auto _ : state) {
        // Reader and member are opened anew in each iteration, as BM_Fread opens its file, so both
        // timings include the opening.
        YFPackMemberReader reader("data\\bench.pak");
        YFByteSource* source = reader.Open("big.dat");
        if (!source) {
            state.SkipWithError("cannot open the member");
            break;
        }
        size_t total = 0;
        int32_t n;
        while ((n = source->Read(buffer.data(), 1, 1024)) > 0)
            total += static_cast<size_t>(n);
        // A pass that ends early would make the rate below too high, since that counts the full
        // size for each iteration.
        if (total != kMemberSize)
            state.SkipWithError("short member");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberSize));
}

void BM_Fread(benchmark::State& state) {
    std::vector<uint8_t> buffer(1024);
    const std::string path = g_folder + "/plain.bin";
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        size_t total = 0, n;
        while ((n = std::fread(buffer.data(), 1, 1024, f)) > 0)
            total += n;
        std::fclose(f);
        if (total != kMemberSize)
            state.SkipWithError("short file");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberSize));
}

BENCHMARK(BM_PackMemberReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fread)->Unit(benchmark::kMillisecond);

// Remembers each benchmark's rate for the closing comparison.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            // Only plain iteration runs count, not the mean or median rows that repetitions add;
            // with repetitions the last run's rate stays.
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration)
                rates[run.run_name.function_name] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv) {
    Prepare();
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(g_folder);
    // A benchmark left out by a filter has no entry, and operator[] then yields 0, so the check
    // below skips the comparison and its division.
    const double member = reporter.rates["BM_PackMemberReader"] / 1e6;
    const double plain = reporter.rates["BM_Fread"] / 1e6;
    if (member > 0 && plain > 0)
        std::printf("\npack member reader: %.0f MB/s, fread: %.0f MB/s, ratio %.2f\n", member, plain,
                    member / plain);
    return 0;
}
