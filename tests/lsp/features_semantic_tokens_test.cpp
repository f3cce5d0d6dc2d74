// Semantic tokens: decoded back to ranges, each token is text of one line that the syntax
// styling gave to its element, none overlapping, in order, named by the protocol's standard
// token types and modifiers where one fits.
#include <gtest/gtest.h>

#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

// Each token as "text=type" or "text=type[modifier,...]" (the legend's order); checks the
// encoding's rules.
std::string modifierNames(const Json &legend, uint32_t bits)
{
    std::string names;
    for (size_t i = 0; i < legend["tokenModifiers"].size(); ++i)
        if (bits & (uint32_t{1} << i))
            names += (names.empty() ? "" : ",") + legend["tokenModifiers"][i].get<std::string>();
    EXPECT_EQ(bits >> legend["tokenModifiers"].size(), 0u) << "a modifier bit past the legend";
    return names.empty() ? "" : "[" + names + "]";
}

std::vector<std::string> decoded(const std::string &utf8)
{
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
                         modifierNames(legend, data[i + 4]));
    }
    return tokens;
}

TEST(SemanticTokens, TheStylingsElementsAsStandardTokens)
{
    const struct {
        const char *text;
        std::vector<std::string> tokens;
    } cases[] = {
        // A heading is a namespace (a section of the outline) that it declares, of its level.
        {"# Title\n",
         {"#=namespace[declaration,markup,level1]", " Title=namespace[declaration,level1]"}},
        {"Some **bold** and *it*.\n",
         {"**=bold[markup]", "bold=bold", "**=bold[markup]", "*=italic[markup]", "it=italic",
          "*=italic[markup]"}},
        {"A {++new\r\nline++} word\n", // split at the line break, which no token holds
         {"{++=criticAddition[markup]", "new=criticAddition", "line=criticAddition",
          "++}=criticAddition[markup]"}},
        // A deletion is struck through where themes show deprecated names so; a Critic comment
        // is a comment.
        {"a {--gone--} b {>>why<<}\n",
         {"{--=criticDeletion[deprecated,markup]", "gone=criticDeletion[deprecated]",
          "--}=criticDeletion[deprecated,markup]", "{>>=comment[markup,critic]",
          "why=comment[critic]", "<<}=comment[markup,critic]"}},
        {"> quoted\n> more\n",
         {">=blockquote[markup]", " quoted=blockquote", ">=blockquote[markup]",
          " more=blockquote"}},
        // Code is a string, a link a variable (it names its target); columns in UTF-16 units
        // after the emoji.
        {"\xF0\x9F\x98\x80 `code` [link](http://x.org)\n",
         {"code=string", "[=variable[markup]", "link=variable", "](=variable[markup]",
          "http://x.org=variable", ")=variable[markup]"}},
        {"Title: A\nAuthor: B\n\ntext\n", {"Title: A=property", "Author: B=property"}},
        {"plain text\n", {}},
        {"Title: A\n\nKey: only a paragraph\n\n```\ncode\n\nmore\n```\n\n## H\n", // blocks, in
                                                                                  // order
         {"Title: A=property", "```=string", "code=string", "more=string",
          "##=namespace[declaration,markup,level2]", " H=namespace[declaration,level2]"}},
    };
    for (const auto &c : cases) EXPECT_EQ(decoded(c.text), c.tokens) << c.text;
}

} // namespace
} // namespace tolv::cli::lsp
