// The engine choice reaches the driver: a parse that asks for the line engine, by its flag or
// by TOLV_ENGINE, is parsed by the PEG engine while the line engine cannot parse, counted, and
// gives the PEG's tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "driver/engine_choice.h"
#include "tolv/compat.h"
#include "tolv/owned_text.h"

namespace {

using tolv::driver::Engine;

TEST(EngineChoice, SettingsNameEngines)
{
    const struct {
        const char *setting;
        Engine expected;
    } cases[] = {{nullptr, Engine::peg}, {"", Engine::peg},     {"peg", Engine::peg},
                 {"line", Engine::line}, {"LINE", Engine::peg}, {"lines", Engine::peg}};
    for (const auto &c : cases)
        EXPECT_EQ(tolv::driver::engine_named(c.setting, Engine::peg), c.expected)
            << (c.setting ? c.setting : "null");
    EXPECT_EQ(tolv::driver::engine_named("bogus", Engine::line), Engine::line);
}

std::string tree_of(const char *text, int extensions)
{
    tolv::OwnedText dump(tolv_parse_tree_dump(text, extensions));
    return dump ? dump.get() : "(null)";
}

TEST(EngineChoice, TheFlagFallsBackToThePegVisibly)
{
    const char *text = "# Title\n\n> a *quote*\n\n- item\n\n| a | b |\n|---|---|\n| 1 | 2 |\n";
    const unsigned long before = tolv::driver::line_engine_fallbacks();
    const std::string peg = tree_of(text, FLAG_NOTES);
    // Without the flag (and with the environment unset, as the suite runs), nothing falls back.
    if (!std::getenv(tolv::driver::kEngineVariable)) {
        EXPECT_EQ(tolv::driver::line_engine_fallbacks(), before);
    }
    EXPECT_EQ(tolv::driver::engine_for(FLAG_NOTES | FLAG_LINE_ENGINE), Engine::peg);
    const unsigned long asked = tolv::driver::line_engine_fallbacks();
    EXPECT_EQ(tree_of(text, FLAG_NOTES | FLAG_LINE_ENGINE), peg);
    // The document and its nested documents (the quote, the list item) were all asked for.
    EXPECT_GE(tolv::driver::line_engine_fallbacks(), asked + 3);
    EXPECT_EQ(tolv::driver::requested_engine(FLAG_LINE_ENGINE), Engine::line);
}

// Run by ctest a second time with TOLV_ENGINE=line (tests/line_engine/CMakeLists.txt).
TEST(EngineChoice, TheEnvironmentReachesTheDriver)
{
    const char *setting = std::getenv(tolv::driver::kEngineVariable);
    if (!setting || std::string(setting) != "line") GTEST_SKIP() << "run with TOLV_ENGINE=line";
    EXPECT_EQ(tolv::driver::requested_engine(0), Engine::line);
    const unsigned long before = tolv::driver::line_engine_fallbacks();
    tolv::OwnedText html(tolv_markdown_to_string("*a*", 0, HTML_FORMAT));
    ASSERT_TRUE(html);
    EXPECT_STREQ(html.get(), "<p><em>a</em></p>");
    EXPECT_GT(tolv::driver::line_engine_fallbacks(), before);
}

} // namespace
