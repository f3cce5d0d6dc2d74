// Document symbols: the table of contents, nested, each symbol spanning its section with its
// sub-sections and selecting its heading line.
#include <gtest/gtest.h>

#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

// "name range selection" per symbol, depth first, children indented by two spaces.
void flatten(const Json &symbols, std::string indent, std::vector<std::string> &out)
{
    for (const Json &symbol : symbols) {
        out.push_back(indent + symbol["name"].get<std::string>() + " " +
                      rangeText(symbol["range"]) + " " + rangeText(symbol["selectionRange"]));
        if (symbol.contains("children")) flatten(symbol["children"], indent + "  ", out);
    }
}

TEST(DocumentSymbols, NestedSections)
{
    const struct {
        const char *name;
        const char *text;
        std::vector<std::string> symbols;
    } cases[] = {
        {"no headings", "Just text.\n", {}},
        {"nested",
         "# One\n\ntext\n\n## Two\n\nmore\n\n# Three\n",
         {"One 0:0-8:0 0:0-0:5", "  Two 4:0-8:0 4:0-4:6", "Three 8:0-9:0 8:0-8:7"}},
        {"underlined headings select both lines",
         "Title\n=====\n\nSub\n----\n\nx",
         {"Title 0:0-6:1 0:0-1:5", "  Sub 3:0-6:1 3:0-4:4"}},
        {"a label and closing marks stay out of the name",
         "## Setup [setup] ##\n",
         {"Setup [setup] 0:0-1:0 0:0-0:19"}},
        {"no heading inside fenced code", "```\n# not\n```\n# Yes\n", {"Yes 3:0-4:0 3:0-3:5"}},
        {"UTF-16 columns",
         "# \xF0\x9F\x98\x80 emoji\n",
         {"\xF0\x9F\x98\x80 emoji 0:0-1:0 0:0-0:10"}},
    };
    for (const auto &c : cases) {
        OpenDocument document = documentOf(c.text);
        std::vector<std::string> symbols;
        flatten(documentSymbols(document, documentParams()), "", symbols);
        EXPECT_EQ(symbols, c.symbols) << c.name;
    }
}

} // namespace
} // namespace tolv::cli::lsp
