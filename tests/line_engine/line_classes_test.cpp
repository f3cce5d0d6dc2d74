// The line records of small fixtures, and the two scanning kernels against each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_engine/line_scan.h"
#include "line_engine/prepared_input.h"

namespace {

using namespace tolv::line_engine;

struct Expected {
    uint32_t start, length;
    unsigned indent;
    char first;
    unsigned flags;
    LineEnd end = LineEnd::line_feed;
};

struct Fixture {
    const char *text;
    std::vector<Expected> lines; // the appended line ends' lines included
};

constexpr LineEnd kCrLf = LineEnd::carriage_return_line_feed;
constexpr LineEnd kCr = LineEnd::carriage_return;

TEST(LineClasses, OfSmallFixtures)
{
    const Fixture fixtures[] = {
        {"", {{0, 0, 0, 0, kBlank}, {1, 0, 0, 0, kBlank}}},
        // A paragraph line, a blank line of spaces, indented code after a tab.
        {"Text\n   \n\tcode",
         {{0, 4, 0, 'T', 0}, {5, 3, 3, 0, kBlank}, {9, 8, 4, 'c', 0}, {18, 0, 0, 0, kBlank}}},
        // Fences of 3 to 5 backticks at the line's start; 2, 6, indented and tildes are not.
        {"```\n````x\n`````\n``\n``````\n ```\n~~~",
         {{0, 3, 0, '`', kFenceOpener},
          {4, 5, 0, '`', kFenceOpener},
          {10, 5, 0, '`', kFenceOpener},
          {16, 2, 0, '`', 0},
          {19, 6, 0, '`', 0},
          {26, 4, 1, '`', 0},
          {31, 3, 0, '~', 0},
          {35, 0, 0, 0, kBlank}}},
        // Setext underlines are the whole line; trailing spaces or indentation make none.
        {"===\n-\n-- \n =\n=-",
         {{0, 3, 0, '=', kSetextEquals},
          {4, 1, 0, '-', kSetextDashes},
          {6, 3, 0, '-', 0},
          {10, 2, 1, '=', 0},
          {13, 2, 0, '=', 0},
          {16, 0, 0, 0, kBlank}}},
        // Pipes anywhere on their own line, across a 16-byte step, and only there.
        {"a | b\nno pipe here, none at all\n0123456789abcdef|\n",
         {{0, 5, 0, 'a', kPipe},
          {6, 25, 0, 'n', 0},
          {32, 17, 0, '0', kPipe},
          {50, 0, 0, 0, kBlank},
          {51, 0, 0, 0, kBlank}}},
        // Each line end the grammar reads; a final carriage return joins the appended line feed.
        {"a\r\nb\rc\n\r",
         {{0, 1, 0, 'a', 0, kCrLf},
          {3, 1, 0, 'b', 0, kCr},
          {5, 1, 0, 'c', 0},
          {7, 0, 0, 0, kBlank, kCrLf},
          {9, 0, 0, 0, kBlank}}},
        // A reserved byte becomes the three bytes of U+FFFD before the line is classified.
        {"\x01|", {{0, 4, 0, '\xEF', kPipe}, {5, 0, 0, 0, kBlank}}},
    };
    for (const Fixture &fixture : fixtures) {
        const PreparedInput prepared = prepare_input(fixture.text, tolv::ReservedBytes::replace);
        ASSERT_EQ(prepared.lines.size(), fixture.lines.size()) << fixture.text;
        for (size_t k = 0; k < fixture.lines.size(); ++k) {
            const LineRecord &got = prepared.lines[k];
            const Expected &want = fixture.lines[k];
            SCOPED_TRACE(std::string(fixture.text) + " line " + std::to_string(k));
            EXPECT_EQ(got.start, want.start);
            EXPECT_EQ(got.length, want.length);
            EXPECT_EQ(got.indent, want.indent);
            EXPECT_EQ(got.first_byte, static_cast<unsigned char>(want.first));
            EXPECT_EQ(got.flags, want.flags);
            EXPECT_EQ(got.end, want.end);
        }
    }
}

TEST(LineClasses, IndentationIsCapped)
{
    const std::string text = std::string(300, ' ') + "x";
    const PreparedInput prepared = prepare_input(text, tolv::ReservedBytes::replace);
    EXPECT_EQ(prepared.lines[0].indent, kIndentCap);
    EXPECT_EQ(prepared.lines[0].first_byte, 'x');
}

// The wide kernel and the portable one find the same run end and the same pipe, for a stop byte
// (and a pipe before or after it) at every offset of a 40-byte window.
TEST(LineScan, KernelsAgree)
{
    const char stops[] = {'\n', '\r', '\t', '\x01', '\x02', '\xFF', 'a'};
    for (const char stop : stops) {
        for (size_t at = 0; at < 40; ++at) {
            for (size_t bar = 0; bar < 41; bar += 3) {
                std::string text(40, 'x');
                if (bar < 40) text[bar] = '|';
                text[at] = stop;
                for (const bool replace : {true, false}) {
                    bool wide_pipe = false, portable_pipe = false;
                    const char *begin = text.data(), *end = begin + text.size();
                    const char *wide = find_run_end(begin, end, replace, wide_pipe);
                    const char *portable =
                        find_run_end_portable(begin, end, replace, portable_pipe);
                    ASSERT_EQ(wide - begin, portable - begin) << int(stop) << " at " << at;
                    ASSERT_EQ(wide_pipe, portable_pipe)
                        << int(stop) << " at " << at << " bar " << bar;
                    const bool stops_here =
                        stop == '\n' || stop == '\r' || stop == '\t' || (replace && stop != 'a');
                    const size_t expected_end = stops_here ? at : 40;
                    ASSERT_EQ(size_t(wide - begin), expected_end);
                    ASSERT_EQ(wide_pipe, bar < expected_end && text[bar] == '|');
                }
            }
        }
    }
}

} // namespace
