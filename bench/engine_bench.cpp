// The engine's own cost per byte: lexical rules run over a few megabytes of text, one start
// rule call per line as the driver calls a start rule per document run.
#include <benchmark/benchmark.h>

#include <string>

#include "grammar/engine.h"
#include "library/records.h"
#include "tolv/compat.h"

namespace {

std::string sample_text(size_t bytes)
{
    const std::string lines[] = {
        "A paragraph line with *emphasis*, `code` and a [link](http://example.com).\n",
        "    an indented code line\n",
        "\n",
        "- a list item that goes on for a while before it ends\n",
        "\t\ttabbed text\r\n",
    };
    std::string text;
    text.reserve(bytes + 128);
    for (size_t k = 0; text.size() < bytes; ++k) text += lines[k % 5];
    return text;
}

// Calls `rule` again and again until it stops matching, freeing each result.
void run_rule_over_text(benchmark::State &state, const char *rule_name)
{
    const std::string text = sample_text(static_cast<size_t>(state.range(0)));
    yyrule rule = tolv_rule_named(rule_name);
    if (!rule) {
        state.SkipWithError("no such rule");
        return;
    }
    for (auto _ : state) {
        parser_data *data = mk_parser_data(text.c_str(), 0);
        parse_engine engine;
        yyinit(&engine);
        engine.data = data;
        while (yyparse_from(&engine, rule)) {
            if (engine.value) free_node_tree(engine.value);
            engine.value = nullptr;
        }
        benchmark::DoNotOptimize(engine.discarded);
        yydeinit(&engine);
        free_parser_data(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void BM_Line(benchmark::State &state)
{
    run_rule_over_text(state, "Line");
}
void BM_RawLine(benchmark::State &state)
{
    run_rule_over_text(state, "RawLine");
}

} // namespace

BENCHMARK(BM_Line)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLine)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
