// The engine's failure cache and its closer scan change no output: every test document and every
// hostile input of the pathological table converts to the same bytes, in several formats and
// flag sets, and to the same parse tree with the same offsets, with both and without either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "grammar/engine.h"
#include "tests/differential/conversion_outputs.h"
#include "tests/differential/test_documents.h"
#include "tolv/compat.h"

namespace {

// The hostile inputs at a size at which most convert without the cache within
// kUncachedRuleCalls: several of them cost time exponential in their size without it.
constexpr size_t kPathologicalSize = 64;

// A conversion abandoned at the parse deadline: the suite's budget (TOLV_PARSE_TIME_FACTOR)
// is far beyond what any of these takes, so that only the call limit abandons one.
bool abandoned(const std::string &out)
{
    return out == TOLV_PARSE_FAILURE_MESSAGE;
}

struct Conversion {
    int flags;
    int format;
};

std::string convert(const std::string &text, Conversion c)
{
    return tolv::testing::converted(text, c.flags, c.format);
}

using tolv::testing::tree_dump;

// Runs `fn` with the cache and the closer scan on or off for engines on this thread.
template <typename F> auto with_caching(bool on, F fn)
{
    const int previous = tolv_engine_set_caching(on);
    const int previous_scan = tolv_engine_set_closer_scan(on);
    auto result = fn();
    tolv_engine_set_closer_scan(previous_scan);
    tolv_engine_set_caching(previous);
    return result;
}

// Work an uncached conversion may do before it is abandoned like one past its deadline: without
// the cache some hostile inputs cost time exponential in their length (64 bytes of unclosed
// brackets would take minutes). Counted in rule calls, not time, so that which conversions are
// compared does not depend on the speed of the build.
constexpr unsigned long long kUncachedRuleCalls = 100'000'000;

// Runs `fn` without the cache, under kUncachedRuleCalls; `gave_up` tells whether it reached it.
template <typename F> std::string uncached(F fn, bool &gave_up)
{
    const unsigned long long limit = tolv_engine_rule_calls() + kUncachedRuleCalls;
    tolv_engine_set_call_limit(limit);
    std::string result = with_caching(false, fn);
    tolv_engine_set_call_limit(0);
    gave_up = tolv_engine_rule_calls() >= limit;
    return result;
}

TEST(Caching, SameOutputsWithAndWithoutTheFailureCache)
{
    const auto docs = tolv::testing::test_documents(TOLV_SOURCE_DIR, kPathologicalSize);
    ASSERT_GT(docs.size(), 20u);
    const Conversion conversions[] = {
        {FLAG_SMART | FLAG_NOTES, HTML_FORMAT},
        {FLAG_COMPATIBILITY, HTML_FORMAT},
        {FLAG_SMART | FLAG_NOTES | FLAG_CRITIC | FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT,
         HTML_FORMAT},
        {FLAG_NOTES | FLAG_PROCESS_HTML | FLAG_COMPLETE, HTML_FORMAT},
        {FLAG_SMART | FLAG_NOTES, TEXT_FORMAT},
        {FLAG_SMART | FLAG_NOTES, OPML_FORMAT},
        {FLAG_CRITIC, CRITIC_ACCEPT_FORMAT},
    };
    int compared = 0, left_out = 0;
    for (const auto &doc : docs) {
        bool any_abandoned = false;
        for (const Conversion &c : conversions) {
            const std::string cached = with_caching(true, [&] { return convert(doc.text, c); });
            const unsigned long cuts = tolv_engine_depth_cuts();
            bool gave_up = false;
            const std::string plain = uncached([&] { return convert(doc.text, c); }, gave_up);
            // Only below the depth bound is the cache exact; no document here comes near it.
            EXPECT_EQ(tolv_engine_depth_cuts(), cuts) << doc.name << " reaches the depth bound";
            EXPECT_FALSE(abandoned(cached)) << doc.name;
            if (gave_up || abandoned(plain) || abandoned(cached)) {
                ++left_out;
                any_abandoned = true;
                continue;
            }
            ++compared;
            EXPECT_EQ(cached, plain)
                << doc.name << " (flags " << c.flags << ", format " << c.format << ")";
        }
        // The parse tree has no failure message: a parse past its limit gives no tree.
        for (int flags : {int(FLAG_SMART | FLAG_NOTES), int(FLAG_COMPATIBILITY)}) {
            if (any_abandoned) break;
            const std::string cached =
                with_caching(true, [&] { return tree_dump(doc.text, flags); });
            bool gave_up = false;
            const std::string plain = uncached([&] { return tree_dump(doc.text, flags); }, gave_up);
            if (gave_up) {
                ++left_out;
                continue;
            }
            EXPECT_EQ(cached, plain) << doc.name << " parse tree (flags " << flags << ")";
        }
    }
    EXPECT_LT(left_out * 20, compared) << left_out << " uncached conversions past their limit";
}

// Below the depth bound the cache changes nothing: runs of openers nested as deep as the bound
// allows without reaching it convert alike with and without it. Past the bound a failure found
// at a position stands wherever the rule is tried there again: hostile nesting converts in
// time, the same way each time, and keeps its text.
TEST(Caching, NestingBelowAndPastTheDepthBound)
{
    const Conversion c{FLAG_SMART | FLAG_NOTES, HTML_FORMAT};
    for (const std::string unit : {"[[x]] ", "*", "_", "> ", "- ", "**"}) {
        for (int count : {300, 600, 1200}) {
            std::string text;
            for (int k = 0; k < count; ++k) text += unit;
            text += "x\n";
            for (int k = 0; k < count / 2; ++k) text += unit;
            const unsigned long before = tolv_engine_depth_cuts();
            const std::string plain = with_caching(false, [&] { return convert(text, c); });
            ASSERT_EQ(tolv_engine_depth_cuts(), before) << count << " x \"" << unit << "\"";
            EXPECT_EQ(with_caching(true, [&] { return convert(text, c); }), plain)
                << count << " x \"" << unit << "\"";
        }
    }
    for (const std::string unit : {"[a ", "'a ", "*a **b _c __d "}) {
        std::string text = "x ";
        for (int k = 0; k < 3000; ++k) text += unit;
        text += "\n";
        const unsigned long before = tolv_engine_depth_cuts();
        const std::string once = with_caching(true, [&] { return convert(text, c); });
        EXPECT_GT(tolv_engine_depth_cuts(), before) << "\"" << unit << "\" stays below the bound";
        EXPECT_FALSE(abandoned(once)) << "\"" << unit << "\"";
        EXPECT_EQ(with_caching(true, [&] { return convert(text, c); }), once)
            << "\"" << unit << "\"";
        EXPECT_GE(std::count(once.begin(), once.end(), unit[1]),
                  std::count(text.begin(), text.end(), unit[1]))
            << "\"" << unit << "\"";
    }
}

// Successes that backtracking repeats are replayed: an emphasis found inside a longer attempt
// that fails is found again by the attempts around it. A replay gives the same end, the same
// queued actions (unfolded where they stand, with the bounds of the place they are replayed
// at) and the same capture bounds as running the rule again: outputs and offsets agree.
TEST(Caching, ReplayedSuccessesGiveWhatRunningAgainGives)
{
    const char *const units[] = {"*a **b _c __d ", "[a *b* ",      "'a \"b *c* ",
                                 "*a [b](c) _d ",  "__a *b* `c` ", "_a <b>c</b> *d ",
                                 "\"a *b [c][] "};
    std::vector<std::string> docs = {
        // An ellipsis takes the bounds it finds: inside an unclosed quote they are those the
        // quote's failed attempt left, and a replay must resolve them to those, not to its own.
        "5. \"...e",
        "- \"... More\" in x",
        "> '... y\n",
        "Go to \"... More\" in toolbar,\n",
    };
    for (const char *unit : units)
        for (int count : {3, 5, 7}) {
            std::string doc = "x ";
            for (int k = 0; k < count; ++k) doc += unit;
            docs.push_back(doc + "\n\n[c]: /url\n");
        }
    for (const std::string &doc : docs)
        for (int flags : {int(FLAG_SMART | FLAG_NOTES), int(FLAG_COMPATIBILITY)}) {
            const Conversion c{flags, HTML_FORMAT};
            const std::string plain = with_caching(false, [&] { return convert(doc, c); });
            ASSERT_FALSE(abandoned(plain)) << "\"" << doc << "\"";
            EXPECT_EQ(with_caching(true, [&] { return convert(doc, c); }), plain)
                << "\"" << doc << "\"";
            EXPECT_EQ(with_caching(true, [&] { return tree_dump(doc, flags); }),
                      with_caching(false, [&] { return tree_dump(doc, flags); }))
                << "\"" << doc << "\"";
        }
}

// The closer scan looks past what the engine has read, into the unread text, and past 0xFF bytes
// (which the engine skips, seeing a momentary end of input): openers with and without closers
// there, and closers next to such bytes, convert alike with the scan and without it.
TEST(Caching, CloserScanAtTheEdgesOfTheInput)
{
    const char *const texts[] = {
        "x $a $a b$ c\n",
        "x $a $a\n\n\nb$\n",
        "x $a \xff$ b\n",
        "x $a b\xff$\n",
        "x $$a $$ b$$\n",
        "x $$a$\xff$\n",
        "\\\\(a \\\\) b\n",
        "\\\\(a \\\xff\\)\n",
        "\\\\[a \\\\] b\n",
        "\\\\[a\n",
        "<div>\n\n<div>\n\n</div>\n\n",
        "<div>\nx\n<\xff/div>\n\n",
        "<div>\n\n",
        "$",
        "\\\\(",
        // closers on a later line, and past a paragraph break (where a dollar span stops)
        "x $a\nb $c\nd$ e\n",
        "x $$a\nb\n$$ c$$\n",
        "x $a \n  \nb$ c\n",
        "x $$a\n\nb$$\n",
        "x $$a $$b c$$ d\n",
        "x $$a \\$$ b$$ c\n",
        "x $$a $$$ b\n",
        "x $$a\xff$$ b\n",
        // Critic marks (read under FLAG_CRITIC), closed far ahead, unclosed, or next to 0xFF
        "x {++a {--b {~~c {==d {>>e\n",
        "x {++a\n\nb ++} {--c --}\n",
        "x {~~a ~> b\n",
        "x {~~a\n\n~> b ~~} c\n",
        "x {==a =\xff=} {>>b <<\xff}\n",
        "x {++a \xff b\n",
        "{++",
        "x {++a ++} c\n",
        "x {--a --} c\n",
        "x {==a ==} c\n",
        "x {>>a <<} c\n",
        "x {~~a ~> b ~~} c\n",
    };
    for (const char *text : texts)
        for (const std::string &unit : {std::string(), std::string("x $a ")}) {
            // The same text after a run of openers, so that the closers lie far ahead.
            std::string doc;
            for (int k = 0; k < 50; ++k) doc += unit;
            doc += text;
            for (int flags : {int(FLAG_SMART | FLAG_NOTES), int(FLAG_PROCESS_HTML),
                              int(FLAG_CRITIC | FLAG_SMART)}) {
                const Conversion c{flags, HTML_FORMAT};
                EXPECT_EQ(with_caching(true, [&] { return convert(doc, c); }),
                          with_caching(false, [&] { return convert(doc, c); }))
                    << "\"" << doc << "\"";
                EXPECT_EQ(with_caching(true, [&] { return tree_dump(doc, flags); }),
                          with_caching(false, [&] { return tree_dump(doc, flags); }))
                    << "\"" << doc << "\"";
            }
        }
}

} // namespace
