// The text services from several threads at once: the compiled expressions are shared and the
// Critic scan is kept per thread, so every thread sees the answers a lone one does (and the
// ThreadSanitizer build, tests/threads/run_tsan.sh, sees no race).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "text/block_ranges.h"
#include "text/critic_changes.h"
#include "text/critic_ranges.h"
#include "text/labels.h"
#include "text/list_ranges.h"

using namespace tolv::text;
using tolv::platform::makeRange;

namespace {

struct Answers {
    String accepted;
    Range critic;
    Range list;
    Range block;
    std::vector<String> labels;
    friend bool operator==(const Answers &, const Answers &) = default;
};

Answers answersFor(StringView text)
{
    return {stringAcceptingChanges(text), criticMarkupRangeForLocation(text, 4),
            listRangeForLocation(text, 20), blockRangeForLocation(text, 2),
            definedHeadersAndReferences(text)};
}

TEST(TextThreads, EightThreadsGetTheAnswersOfOne)
{
    const String texts[] = {u"a {++b++} c\n\n- one\n- two\n\n# Head\n", u"x {--y--}\n\n[r]: /z\n"};
    std::vector<Answers> expected;
    for (const auto &text : texts) expected.push_back(answersFor(text));
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                const size_t which = static_cast<size_t>((round + t) % 2);
                if (!(answersFor(texts[which]) == expected[which])) ++wrong[static_cast<size_t>(t)];
            }
        });
    }
    for (auto &thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[static_cast<size_t>(t)], 0) << "thread " << t;
}

} // namespace
