// Every hostile input of the pathological table costs work in proportion to its length: four
// times the text makes at most five times the rule calls (the benchmark's rule for time, here
// counted, so that the check does not depend on the speed of the build). The block shapes
// among them (a block element on the line right after another) were quadratic when every
// block start read the run of lines after it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bench/pathological_inputs.h"
#include "grammar/engine.h"
#include "tolv/compat.h"

namespace {

constexpr size_t kSmall = 8000;

unsigned long long calls_to_convert(const std::string &text)
{
    const unsigned long long before = tolv_engine_rule_calls();
    char *html = markdown_to_string(text.c_str(), FLAG_SMART | FLAG_NOTES, HTML_FORMAT);
    EXPECT_NE(html, nullptr);
    EXPECT_STRNE(html, TOLV_PARSE_FAILURE_MESSAGE);
    std::free(html);
    return tolv_engine_rule_calls() - before;
}

TEST(LinearWork, FourTimesTheInputMakesAtMostFiveTimesTheRuleCalls)
{
    for (const auto &c : tolv::pathological::cases()) {
        // Its lines nest deeper as the text grows, up to 100 levels (about 40 KB): below that a
        // line costs more in the larger text, as a deeper one should.
        if (std::string(c.name) == "nested_lists") continue;
        const unsigned long long small = calls_to_convert(c.make(kSmall));
        const unsigned long long large = calls_to_convert(c.make(4 * kSmall));
        ASSERT_GT(small, 0u) << c.name;
        EXPECT_LE(large, 5 * small) << c.name << ": " << small << " calls, then " << large;
    }
}

} // namespace
