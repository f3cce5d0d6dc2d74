// Whole conversions to HTML against golden files. A golden file holds cases of the form
//
//     === name
//     flags: SMART NOTES          (names of extension flags, possibly none)
//     input lines ...
//     --- expected
//     expected output ...         (up to the next "=== " line; one line end there is the
//                                  separator, not output)
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "extended_fixture.h"

namespace {

// One case cut from a golden file. The input keeps its final line end, while expected has had one
// line end removed, the separator before the next case.
struct GoldenCase {
    std::string name;
    int flags = 0;
    std::string input;
    std::string expected;
};

// Ors together the flags named in a blank-separated list; an empty list gives 0. An unknown name
// records a failure and is skipped, so the case still runs with its other flags.
int flags_from_names(const std::string &names)
{
    static const std::map<std::string, int> known = {
        {"COMPATIBILITY", FLAG_COMPATIBILITY}, {"SMART", FLAG_SMART}, {"NOTES", FLAG_NOTES},
        {"CRITIC", FLAG_CRITIC}, {"SNIPPET", FLAG_SNIPPET}, {"COMPLETE", FLAG_COMPLETE},
        {"NO_LABELS", FLAG_NO_LABELS}, {"FILTER_HTML", FLAG_FILTER_HTML}};
    std::istringstream words(names);
    std::string word;
    int flags = 0;
    while (words >> word) {
        auto found = known.find(word);
        EXPECT_NE(found, known.end()) << "unknown flag " << word;
        if (found != known.end())
            flags |= found->second;
    }
    return flags;
}

// Splits the file into blocks at lines starting with "=== " and cuts each block by position. An
// unreadable file yields no cases, which the caller's minimum count catches.
std::vector<GoldenCase> read_golden(const std::string &path)
{
    // Binary mode keeps line ends as stored, since the output is compared byte for byte.
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    std::vector<GoldenCase> cases;
    size_t at = 0;
    while ((at = text.find("=== ", at)) != std::string::npos) {
        size_t next = text.find("\n=== ", at);
        const std::string block = text.substr(at, next == std::string::npos ? std::string::npos
                                                                            : next + 1 - at);
        // Step past the newline so the next search starts on "=== "; at the last block,
        // text.size() makes that search fail and ends the loop.
        at = next == std::string::npos ? text.size() : next + 1;

        GoldenCase c;
        size_t name_end = block.find('\n');
        // The 4 skips "=== ". In "=== a\nflags: SMART\nx\n" name_end is 5, giving the name "a",
        // and flags_end is 18, so the input starts at 19.
        c.name = block.substr(4, name_end - 4);
        size_t flags_end = block.find('\n', name_end + 1);
        const std::string flags_line = block.substr(name_end + 1, flags_end - name_end - 1);
        EXPECT_EQ(flags_line.rfind("flags:", 0), 0u) << c.name;
        c.flags = flags_from_names(flags_line.substr(6));
        const std::string marker = "--- expected\n";
        size_t split = block.find(marker, flags_end + 1);
        EXPECT_NE(split, std::string::npos) << c.name;
        if (split == std::string::npos)
            continue;
        c.input = block.substr(flags_end + 1, split - flags_end - 1);
        c.expected = block.substr(split + marker.size());
        // Just one line end goes: expected output that itself ends in a newline needs an extra
        // blank line in the file.
        if (!c.expected.empty() && c.expected.back() == '\n')
            c.expected.pop_back();
        cases.push_back(c);
    }
    return cases;
}

TEST(HtmlGolden, TablesHeadNotesCitationsGlossaryMathQuotes)
{
    const auto cases = read_golden(std::string(TOLV_TEST_DIR) + "/golden/html.txt");
    // Without a minimum, a file that is missing or cut short would pass by comparing little or
    // nothing.
    ASSERT_GE(cases.size(), 16u);
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extended_test::html_of(c.input, c.flags), c.expected);
    }
}

} // namespace
