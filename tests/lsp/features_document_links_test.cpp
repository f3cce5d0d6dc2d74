// Document links: each kind of link and image with its target, paths resolved against the
// document's folder as file URIs, references through their definitions, and what has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

// "range target" of each link, in the order answered.
std::vector<std::string> linksOf(const std::string &uri, const std::string &text)
{
    // Built directly, not through documentOf, because the URI decides what relative paths resolve
    // to. The text is converted first, so the ranges count UTF-16 units.
    OpenDocument document(uri, 1, platform::fromUTF8(text));
    std::vector<std::string> out;
    // Order and number are kept, so a link that should have no target shows up as an extra entry
    // in the comparison.
    for (const Json &link : documentLinks(document, documentParams()))
        out.push_back(rangeText(link["range"]) + " " + link["target"].get<std::string>());
    return out;
}

// The URI of a document, not of a folder: its last segment is dropped before a path is added. The
// escaped space in the folder name must come out as "%20" again, not as "%2520".
const std::string kFolderUri = "file:///home/a%20b/notes/doc.md";

// A range covers the whole link, from its first bracket or "!" to its closing mark. In the case
// that is not ASCII, the emoji fills columns 0 and 1 and the space column 2, so the link starts at
// 3 and its 12 characters end at 15. File targets lose a query but keep a fragment, whereas web
// addresses stay untouched. Labels match without regard to case, and a definition line gives no
// entry of its own.
TEST(DocumentLinks, EachKindOfDestination)
{
    const struct {
        const char *name;
        const char *text;
        std::vector<std::string> links;
    } cases[] = {
        {"relative path", "See [a](other.md).", {"0:4-0:17 file:///home/a%20b/notes/other.md"}},
        {"image, escapes in the path read once",
         "![p](img/pic%20one.png)",
         {"0:0-0:23 file:///home/a%20b/notes/img/pic%20one.png"}},
        {"angle brackets and a title",
         "[a](<my%20file.md> \"T\")",
         {"0:0-0:23 file:///home/a%20b/notes/my%20file.md"}},
        {"parent folder and a fragment",
         "[up](../x.md#part)",
         {"0:0-0:18 file:///home/a%20b/x.md#part"}},
        {"a query goes", "[q](x.md?v=2)", {"0:0-0:13 file:///home/a%20b/notes/x.md"}},
        {"absolute path", "[r](/etc/a.md)", {"0:0-0:14 file:///etc/a.md"}},
        {"web address as written",
         "[w](https://example.com/a?b=1#c)",
         {"0:0-0:32 https://example.com/a?b=1#c"}},
        {"mail address", "[m](mailto:me@example.com)", {"0:0-0:26 mailto:me@example.com"}},
        {"not ASCII, after a character of two units",
         "\U0001F600 [é](café.md)",
         {"0:3-0:15 file:///home/a%20b/notes/caf%C3%A9.md"}},
        {"parentheses inside the destination",
         "[p](a(1).md)",
         {"0:0-0:12 file:///home/a%20b/notes/a%281%29.md"}},
        {"image inside a link: both",
         "[![i](i.png)](page.md)",
         {"0:0-0:22 file:///home/a%20b/notes/page.md", "0:1-0:12 file:///home/a%20b/notes/i.png"}},
        {"reference through its definition, label form",
         "[t][Site Ref] and [site ref][]\n\n[site ref]: <../s.md>\n",
         {"0:0-0:13 file:///home/a%20b/s.md", "0:18-0:30 file:///home/a%20b/s.md"}},
        {"bare label, and bare brackets no definition names",
         "[Site Ref] and [plain]\n\n[site ref]: s.md\n",
         {"0:0-0:10 file:///home/a%20b/notes/s.md"}},
        {"first definition of a label wins",
         "[t][d]\n\n[d]: one.md\n[d]: two.md\n",
         {"0:0-0:6 file:///home/a%20b/notes/one.md"}},
        {"in text order, inline and references mixed",
         "[a][d] [b](b.md) [c][d]\n\n[d]: http://d\n",
         {"0:0-0:6 http://d", "0:7-0:16 file:///home/a%20b/notes/b.md", "0:17-0:23 http://d"}},
        {"fragment alone: none", "[h](#intro)\n\n# Intro\n", {}},
        {"protocol-relative: none", "[h](//cdn.example/x.js)", {}},
        {"in a code span: none", "`[c](x.md)` and \\[e](x.md)", {}},
        {"reference without a definition: none", "[t][missing]", {}},
    };
    // The lists are compared whole, so order counts: an outer link comes before the image inside
    // it, and references stand among inline links by their place in the text.
    for (const auto &c : cases) EXPECT_EQ(linksOf(kFolderUri, c.text), c.links) << c.name;
}

// A document that is no file (an unsaved buffer) has no folder: its relative paths reach
// nothing, absolute ones and addresses stay.
TEST(DocumentLinks, ADocumentWithoutAFolderKeepsOnlyAbsoluteTargets)
{
    // The first link, at columns 0 to 9, has to be missing from the answer; the other two keep the
    // columns they have in the full text.
    EXPECT_EQ(linksOf("untitled:Untitled-1", "[a](x.md) [b](/y.md) [c](https://z.example)"),
              (std::vector<std::string>{"0:10-0:20 file:///y.md", "0:21-0:43 https://z.example"}));
}

} // namespace
} // namespace tolv::cli::lsp
