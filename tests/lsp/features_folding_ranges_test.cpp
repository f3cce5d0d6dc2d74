// Folding ranges: each kind of block folds from its first line to the line of its last
// visible character, once, and blocks of one line do not fold.
#include <gtest/gtest.h>

#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

TEST(FoldingRanges, EveryKindOfBlock)
{
    const struct {
        const char *name;
        const char *text;
        std::vector<std::string> folds; // "start-end kind"
    } cases[] = {
        {"metadata block", "Title: A\nAuthor: B\n\nText\n", {"0-1 imports"}},
        {"no metadata in a paragraph", "Just a\nparagraph\n", {}},
        {"sections with sub-sections, blank lines after them left out",
         "# A\n\nx\n\n## B\n\ny\n\n\n# C\nz\n",
         {"0-6 region", "4-6 region", "9-10 region"}},
        {"lists, one fold each",
         "- a\n- b\n\ntext\n\n1. x\n2. y\n3. z\n",
         {"0-1 region", "5-7 region"}},
        {"block quote", "> one\n> two\n\nafter\n", {"0-1 region"}},
        {"fenced code", "text\n\n```\ncode\n```\n", {"2-4 region"}},
        {"indented code", "text\n\n    a\n    b\n\nafter\n", {"2-3 region"}},
        {"table with its caption", "[Sizes]\n| a | b |\n|---|---|\n| 1 | 2 |\n", {"0-3 region"}},
        {"one-line blocks do not fold", "- a\n\n> q\n\ntext\n\n    c\n", {}},
        {"CRLF lines", "- a\r\n- b\r\n\r\nx\r\n", {"0-1 region"}},
    };
    // Only lines and kind are read from a fold; any character columns in the answer would go
    // unchecked.
    for (const auto &c : cases) {
        OpenDocument document = documentOf(c.text);
        std::vector<std::string> folds;
        for (const Json &fold : foldingRanges(document, documentParams()))
            folds.push_back(std::to_string(fold["startLine"].get<int>()) + "-" +
                            std::to_string(fold["endLine"].get<int>()) + " " +
                            fold["kind"].get<std::string>());
        EXPECT_EQ(folds, c.folds) << c.name;
    }
}

} // namespace
} // namespace tolv::cli::lsp
