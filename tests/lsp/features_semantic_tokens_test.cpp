// Semantic tokens: decoded back to ranges, each token is text of one line that the syntax
// styling gave to its element, none overlapping, in order; the legend names the styling's own
// element styles.
#include <gtest/gtest.h>

#include "richtext/style_sheet.h"
#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

// Each token as "text=type", "+" after the type for markup; checks the encoding's rules.
std::vector<std::string> decoded(const std::string& utf8) {
    OpenDocument document = documentOf(utf8);
    const Json legend = Json::parse(kSemanticTokensCapability)["legend"];
    const Json data = semanticTokens(document, documentParams())["data"];
    EXPECT_EQ(data.size() % 5, 0u);
    std::vector<std::string> tokens;
    int64_t line = 0, character = 0, lastEnd = -1;
    for (size_t i = 0; i + 4 < data.size(); i += 5) {
        const int64_t deltaLine = data[i], deltaStart = data[i + 1], length = data[i + 2];
        line += deltaLine;
        character = deltaLine == 0 ? character + deltaStart : deltaStart;
        EXPECT_GT(length, 0);
        const platform::Range bounds = document.lineRange(static_cast<size_t>(line));
        const int64_t start = bounds.location + character;
        EXPECT_LE(character + length, bounds.length) << "token crosses its line's end";
        EXPECT_GE(start, lastEnd) << "tokens overlap or go back";
        lastEnd = start + length;
        tokens.push_back(platform::toUTF8(document.text().substr(static_cast<size_t>(start),
                                                                 static_cast<size_t>(length))) +
                         "=" + legend["tokenTypes"][data[i + 3].get<size_t>()].get<std::string>() +
                         (data[i + 4] == 1 ? "+" : ""));
    }
    return tokens;
}

TEST(SemanticTokens, TheStylingsElementsAsTokens) {
    const struct {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"# Title\n", {"#=heading1+", " Title=heading1"}},
        {"Some **bold** and *it*.\n",
         {"**=bold+", "bold=bold", "**=bold+", "*=italic+", "it=italic", "*=italic+"}},
        {"A {++new\r\nline++} word\n",  // split at the line break, which no token holds
         {"{++=criticAddition+", "new=criticAddition", "line=criticAddition", "++}=criticAddition+"}},
        {"> quoted\n> more\n", {">=blockquote+", " quoted=blockquote", ">=blockquote+", " more=blockquote"}},
        {"\xF0\x9F\x98\x80 `code` [link](http://x.org)\n",  // columns in UTF-16 units after the emoji
         {"code=codeSpan", "[=link+", "link=link", "](=link+", "http://x.org=link", ")=link+"}},
        {"Title: A\nAuthor: B\n\ntext\n", {"Title: A=metadata", "Author: B=metadata"}},
        {"plain text\n", {}},
        {"Title: A\n\nKey: only a paragraph\n\n```\ncode\n\nmore\n```\n\n## H\n",  // blocks, in order
         {"Title: A=metadata", "```=codeBlock", "code=codeBlock", "more=codeBlock", "##=heading2+", " H=heading2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(decoded(c.text), c.tokens) << c.text;
}

TEST(SemanticTokens, TheLegendNamesTheStylingsElements) {
    const Json legend = Json::parse(kSemanticTokensCapability)["legend"];
    for (const Json& type : legend["tokenTypes"])
        EXPECT_TRUE(richtext::isElementStyleName(type.get<std::string>())) << type;
}

}  // namespace
}  // namespace tolv::cli::lsp
