// Semantic tokens: decoded back to ranges, each token is text of one line that the syntax
// styling gave to its element, none overlapping, in order, named by the protocol's standard
// token types and modifiers where one fits.
#include <gtest/gtest.h>

#include <array>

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

// The tokens as (line, character, length, type, modifiers), decoded from a result's data.
std::vector<std::array<int64_t, 5>> absolute(const Json &data)
{
    std::vector<std::array<int64_t, 5>> tokens;
    int64_t line = 0, character = 0;
    for (size_t i = 0; i + 4 < data.size(); i += 5) {
        const int64_t deltaLine = data[i];
        line += deltaLine;
        character =
            deltaLine == 0 ? character + data[i + 1].get<int64_t>() : data[i + 1].get<int64_t>();
        tokens.push_back({line, character, data[i + 2], data[i + 3], data[i + 4]});
    }
    return tokens;
}

// After edits, a delta's edits turn the data the client holds into the full data of the new
// text, whichever blocks the styling had kept from the text before; a delta that names a
// result other than the last one sent is answered in full.
TEST(SemanticTokens, DeltasFollowEditsToTheFullTokens)
{
    const std::string text = "# One\n\nSome **bold** text.\n\n> a quote\n\n## Two\n\n`code` end\n";
    OpenDocument document = documentOf(text);
    const Json first = semanticTokens(document, documentParams());
    ASSERT_TRUE(first["resultId"].is_string());
    Json held = first["data"];
    std::string resultId = first["resultId"];
    const struct {
        int line, from, to;
        const char *typed;
    } edits[] = {
        {2, 5, 5, "*"},         // "***bold**": the block restyled
        {4, 0, 0, "\n"},        // a line before the quote
        {0, 0, 5, "Plain"},     // the heading becomes text
        {9, 0, 0, "# Three\n"}, // a heading at the end
    };
    int version = 1;
    for (const auto &e : edits) {
        SCOPED_TRACE(e.typed);
        document.replaceRange(document.rangeAt({{"start", position(e.line, e.from)},
                                                {"end", position(e.line, e.to)}}),
                              platform::fromUTF8(e.typed), ++version);
        Json params = documentParams();
        params["previousResultId"] = resultId;
        const Json delta = semanticTokensDelta(document, params);
        ASSERT_TRUE(delta.contains("edits")) << delta.dump();
        for (const Json &edit : delta["edits"]) {
            const auto start = held.begin() + edit["start"].get<std::ptrdiff_t>();
            held.erase(start, start + edit["deleteCount"].get<std::ptrdiff_t>());
            held.insert(held.begin() + edit["start"].get<std::ptrdiff_t>(), edit["data"].begin(),
                        edit["data"].end());
        }
        OpenDocument fresh = documentOf(platform::toUTF8(document.text()));
        EXPECT_EQ(held, semanticTokens(fresh, documentParams())["data"]);
        resultId = delta["resultId"];
    }
    Json stale = documentParams();
    stale["previousResultId"] = "no such result";
    EXPECT_TRUE(semanticTokensDelta(document, stale).contains("data"));
}

// A range's tokens are the full result's tokens on the lines it covers, encoded from line 0
// as a full result is.
TEST(SemanticTokens, ARangeHasTheTokensOfItsLines)
{
    const std::string text = "# One\n\nSome **bold** text.\n\n> a quote\n\n## Two\n\n`code` end\n";
    const struct {
        int firstLine, lastLine;
    } ranges[] = {{0, 0}, {2, 4}, {4, 8}, {0, 9}, {5, 5}};
    for (const auto &r : ranges) {
        OpenDocument document = documentOf(text);
        std::vector<std::array<int64_t, 5>> expected;
        for (const auto &token : absolute(semanticTokens(document, documentParams())["data"]))
            if (token[0] >= r.firstLine && token[0] <= r.lastLine) expected.push_back(token);
        Json params = documentParams();
        params["range"] = {{"start", position(r.firstLine, 0)}, {"end", position(r.lastLine, 3)}};
        EXPECT_EQ(absolute(semanticTokensRange(document, params)["data"]), expected)
            << r.firstLine << "-" << r.lastLine;
    }
}

} // namespace
} // namespace tolv::cli::lsp
