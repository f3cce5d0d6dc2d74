// The line pass's prepared text against the PEG engine's preparation (tolv::preformat), byte for
// byte, over every test document and hostile input, with reserved bytes replaced and kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "library/input_bytes.h"
#include "line_engine/prepared_input.h"
#include "tests/differential/test_documents.h"

namespace {

using tolv::ReservedBytes;

// Large enough that every hostile shape repeats many times and crosses the wide kernel's
// 16-byte steps at every alignment; small enough to keep the suite quick.
constexpr size_t kPathologicalSize = 20000;

std::string reference(const std::string &text, ReservedBytes reserved)
{
    char *prepared = tolv::preformat(text.c_str(), reserved);
    std::string copy(prepared);
    std::free(prepared);
    return copy;
}

// The lines must tile the prepared text: each starts where the last one's line end stopped.
void expect_lines_tile(const tolv::line_engine::PreparedInput &prepared, const std::string &name)
{
    size_t next = 0;
    for (const auto &line : prepared.lines) {
        ASSERT_EQ(line.start, next) << name;
        using tolv::line_engine::LineEnd;
        next = line.start + line.length + (line.end == LineEnd::carriage_return_line_feed ? 2 : 1);
    }
    EXPECT_EQ(next, prepared.text.size()) << name;
}

TEST(LinePreparation, MatchesThePegPreparationOnEveryTestDocument)
{
    const auto docs = tolv::testing::test_documents(TOLV_SOURCE_DIR, kPathologicalSize);
    ASSERT_GT(docs.size(), 100u);
    for (const auto &doc : docs) {
        for (const ReservedBytes reserved : {ReservedBytes::replace, ReservedBytes::keep}) {
            const auto prepared = tolv::line_engine::prepare_input(doc.text, reserved);
            ASSERT_EQ(prepared.text, reference(doc.text, reserved)) << doc.name;
            ASSERT_TRUE(prepared.complete) << doc.name;
            expect_lines_tile(prepared, doc.name);
        }
    }
}

// The shapes where the two passes could part: tabs at every column and after each kind of line
// end, reserved bytes before tabs (they count three columns), a carriage return at the very end
// (it joins the appended line feed), a NUL (the text ends there), and each at every offset of a
// 16-byte step.
TEST(LinePreparation, MatchesThePegPreparationAtTheEdges)
{
    using namespace std::string_literals;
    const std::string shapes[] = {
        "",
        "\t",
        "a\tb",
        "ab\tc",
        "abc\td",
        "abcd\te",
        "\x01\tx",
        "\xFF\xFF\t|",
        "\x02\n\t",
        "a\r\tb",
        "a\r\n\tb",
        "\r",
        "a\r",
        "\r\r\n\n\r",
        "x\0\ty"s,
        "|\t|\r|\n|",
        "\xEF\xBB\xBF\tbom",
        "  \t  \t\n\t\t\t",
        "\xC3\xA9\t\xE2\x82\xAC\t",
    };
    for (const std::string &shape : shapes) {
        for (size_t pad = 0; pad < 20; ++pad) {
            std::string text = std::string(pad, 'p') + shape + std::string(pad, '|') + shape;
            for (const ReservedBytes reserved : {ReservedBytes::replace, ReservedBytes::keep}) {
                const auto prepared = tolv::line_engine::prepare_input(text, reserved);
                ASSERT_EQ(prepared.text, reference(text, reserved)) << pad << " " << shape;
                expect_lines_tile(prepared, shape);
            }
        }
    }
}

} // namespace
