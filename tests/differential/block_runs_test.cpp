// The engine runs the actions of finished top-level blocks while the start rule is still under
// way, so that the queue and the cache's store hold about one block's actions: this changes no
// output and no tree. Each document here is large enough for many such runs; the hostile
// inputs come after ordinary blocks, so that a run past the depth bound, made again with the
// shallow bound, has run blocks to undo first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "grammar/engine.h"
#include "tests/differential/conversion_outputs.h"
#include "tests/differential/test_documents.h"
#include "tolv/compat.h"

namespace {

using tolv::testing::tree_dump;

std::string html(const std::string &text, int flags)
{
    return tolv::testing::converted(text, flags, HTML_FORMAT);
}

template <typename F> std::string with_block_runs(bool on, F fn)
{
    const int previous = tolv_engine_set_block_runs(on);
    std::string result = fn();
    tolv_engine_set_block_runs(previous);
    return result;
}

// Ordinary blocks of every kind, from the test documents (their fuzz seeds left out), as often
// as it takes to queue actions for many runs.
std::string ordinary_blocks()
{
    std::string once;
    for (const auto &doc : tolv::testing::test_documents(TOLV_SOURCE_DIR, 0))
        if (doc.name.rfind("seed ", 0) != 0 && doc.name.rfind("regression ", 0) != 0)
            once += doc.text + "\n\n";
    std::string text;
    while (text.size() < 100'000) text += once;
    return text;
}

TEST(BlockRuns, SameOutputsAndTreesWithAndWithoutThem)
{
    const std::string blocks = ordinary_blocks();
    ASSERT_GE(blocks.size(), 100'000u);
    std::vector<tolv::testing::Document> docs = {{"ordinary blocks", blocks}};
    for (const auto &c : tolv::pathological::cases())
        docs.push_back({std::string("blocks, then ") + c.name, blocks + c.make(20'000)});
    unsigned long reached_the_bound = 0;
    for (const auto &doc : docs)
        for (int flags : {int(FLAG_SMART | FLAG_NOTES), int(FLAG_COMPATIBILITY)}) {
            const unsigned long cuts = tolv_engine_depth_cuts();
            tolv_engine_take_largest_wait();
            const std::string run = with_block_runs(true, [&] { return html(doc.text, flags); });
            const long waited = tolv_engine_take_largest_wait();
            reached_the_bound += tolv_engine_depth_cuts() > cuts;
            const std::string held = with_block_runs(false, [&] { return html(doc.text, flags); });
            const long waited_whole = tolv_engine_take_largest_wait();
            EXPECT_EQ(run, held) << doc.name << " (flags " << flags << ")";
            // (A hostile input is mostly one block, which waits whole either way.)
            if (&doc == &docs.front()) {
                EXPECT_LT(waited * 4, waited_whole) << "the queue was not run along the way";
            }
            EXPECT_EQ(with_block_runs(true, [&] { return tree_dump(doc.text, flags); }),
                      with_block_runs(false, [&] { return tree_dump(doc.text, flags); }))
                << doc.name << " parse tree (flags " << flags << ")";
        }
    // Some runs were given up past the depth bound after blocks had run: their undoing is proven.
    EXPECT_GT(reached_the_bound, 4u);
}

// The most actions queued at once stays that of a block, whatever the length of the document.
TEST(BlockRuns, TheQueueHoldsABlockNotTheDocument)
{
    auto paragraphs = [](int count) {
        std::string text;
        for (int k = 0; k < count; ++k) text += "A *short* paragraph with [a link](/x) in it.\n\n";
        return text;
    };
    auto largest_wait = [](const std::string &text) {
        tolv_engine_take_largest_wait();
        html(text, FLAG_SMART);
        return tolv_engine_take_largest_wait();
    };
    const long small = largest_wait(paragraphs(2'000));
    const long large = largest_wait(paragraphs(8'000));
    EXPECT_GT(small, 0);
    EXPECT_LE(large, small + small / 4) << small << " queued actions at most, then " << large;
}

} // namespace
