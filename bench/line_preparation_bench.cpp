// The line engine's input and line pass against the PEG engine's preparation (tolv::preformat)
// on the bench corpus (every *.md under /usr/share/doc and examples/, joined by blank lines as
// compare.py joins them), whole and in prefixes of 64 KiB and 1 MiB. Run both in one process and
// quote their ratio: the line pass also classifies every line, which preformat does not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/input_bytes.h"
#include "line_engine/prepared_input.h"

namespace {

std::string read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string &corpus()
{
    static const std::string text = [] {
        std::vector<std::filesystem::path> files;
        for (const char *root : {"/usr/share/doc", TOLV_SOURCE_DIR "/examples"}) {
            std::error_code error;
            for (auto it = std::filesystem::recursive_directory_iterator(root, error);
                 !error && it != std::filesystem::recursive_directory_iterator();
                 it.increment(error))
                if (!it->is_symlink() && it->is_regular_file() && it->path().extension() == ".md")
                    files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        std::string joined;
        for (const auto &path : files) {
            std::string part = read_file(path);
            part.erase(std::remove(part.begin(), part.end(), '\0'), part.end());
            if (!joined.empty()) joined += "\n\n";
            joined += part;
        }
        return joined + "\n";
    }();
    return text;
}

std::string sample(const benchmark::State &state)
{
    const auto size = static_cast<size_t>(state.range(0));
    return size == 0 ? corpus() : corpus().substr(0, size);
}

void BM_PegPreparation(benchmark::State &state)
{
    const std::string text = sample(state);
    for (auto _ : state) {
        char *prepared = tolv::preformat(text.c_str(), tolv::ReservedBytes::replace);
        benchmark::DoNotOptimize(prepared);
        std::free(prepared);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_LinePass(benchmark::State &state)
{
    const std::string text = sample(state);
    size_t lines = 0;
    for (auto _ : state) {
        auto prepared = tolv::line_engine::prepare_input(text, tolv::ReservedBytes::replace);
        lines = prepared.lines.size();
        benchmark::DoNotOptimize(prepared.text.data());
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

// 0 stands for the whole corpus.
BENCHMARK(BM_PegPreparation)->Arg(64 << 10)->Arg(1 << 20)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinePass)->Arg(64 << 10)->Arg(1 << 20)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
