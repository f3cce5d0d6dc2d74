// The table of contents: the outline as the grammar reads headings, its filters and lookups,
// and section moves and deletes.
#include <gtest/gtest.h>

#include "document/outline.h"
#include "document_fixture.h"

namespace tolv::testing {
namespace {

class TocTest : public DocumentTest {
protected:
    static std::string outlineOf(const HeadingList &list)
    {
        std::string shown;
        for (const auto &record : list) {
            shown += u8(record->title) + "@" + std::to_string(record->location) + "+" +
                     std::to_string(record->length);
            if (record->children && !record->children->empty()) {
                shown += "(" + outlineOf(*record->children) + ")";
            }
            shown += " ";
        }
        return shown;
    }
    static std::string outlineOf(const std::string &text)
    {
        auto doc = document(text);
        doc->updateToCArray();
        return outlineOf(*doc->tocArray());
    }
    static std::string text(const std::shared_ptr<TolvString> &doc) { return u8(*doc->string()); }
};

TEST_F(TocTest, OutlineFollowsTheGrammarsHeadings)
{
    struct Case {
        const char *text;
        const char *outline;
    } cases[] = {
        {"# A\ntext\n## B\nmore\n# C", "A@0+9(B@9+10 ) C@19+3 "},
        {"### x\n### y\n", "x@0+6 y@6+6 "},
        {"## Title ##\n", "Title@0+12 "},
        // An underlined heading ends at the next heading of either kind, and the next
        // underlined heading ends the section too; its title is the text line alone, where "#"
        // is text.
        {"A\n====\ntext\nB\n====\nmore\n", "A@0+12 B@12+12 "},
        {"A\n====\ntext\n# B\n", "A@0+12 B@12+4 "},
        {" Issue #\n----\n", "Issue #@0+14 "},
        // "#" lines inside fenced code are code, not headings, and end no section.
        {"# A\n```\n# not\n#include <x>\n```\n# B\n", "A@0+31 B@31+4 "},
        // Indented code and seven marks are no headings; a lone "#" neither.
        {"# A\n\n    # code\n####### seven\n#\n", "A@0+32 "},
        {"no headings\n", ""},
        {"A\r\n----\r\ntext\r\n", "A@0+15 "},
    };
    for (const Case &c : cases) EXPECT_EQ(outlineOf(c.text), c.outline) << c.text;
}

TEST_F(TocTest, LiteralCaseInsensitiveWordFilter)
{
    const auto doc = document("# One\nalpha\n## Two\nBETA and Alpha\n# Three\nbeta\n# C++\nc code\n"
                              "# Brace\na} b\n");
    struct Case {
        const char *words;
        const char *titles;
    } cases[] = {
        {"alpha beta", "One(Two) "},       {"c++", "C++ "}, {"a}", "Brace "},
        {"", "One(Two) Three C++ Brace "}, {".*", ""},
    };
    for (const Case &c : cases) {
        std::function<std::string(const HeadingList &)> titles = [&](const HeadingList &list) {
            std::string shown;
            for (const auto &r : list) {
                shown += u8(r->title);
                if (r->children && !r->children->empty()) shown += "(" + titles(*r->children) + ")";
                shown += " ";
            }
            return shown;
        };
        std::string shown = titles(doc->tocArrayMatchingRegexp(u16(c.words)));
        // Children lists close with ")" directly; normalise the form for reading.
        for (size_t at; (at = shown.find(" )")) != std::string::npos;) shown.erase(at, 1);
        EXPECT_EQ(shown, c.titles) << c.words;
    }
}

TEST_F(TocTest, HeadingAtLocationAndIndexPaths)
{
    const auto doc = document("# A\ntext\n## B\nmore\n### C\ndeep\n# D\n");
    EXPECT_EQ(u8(doc->tocHeadingForLocation(0)->title), "A");
    EXPECT_EQ(u8(doc->tocHeadingForLocation(8)->title), "A");
    EXPECT_EQ(u8(doc->tocHeadingForLocation(9)->title), "B"); // first character of "## B"
    EXPECT_EQ(u8(doc->tocHeadingForLocation(25)->title), "C");
    EXPECT_EQ(u8(doc->tocHeadingForLocation(34)->title), "D"); // the end of the text
    EXPECT_EQ(document("text only\n")->tocHeadingForLocation(3), nullptr);
    EXPECT_EQ(document("before\n# A\n")->tocHeadingForLocation(2), nullptr);

    EXPECT_EQ(u8(doc->tocHeadingForIndexPath({0, 0, 0, 0})->title), "C");
    EXPECT_EQ(u8(doc->tocHeadingForIndexPath({0, 1})->title), "D");
    EXPECT_EQ(doc->tocHeadingForIndexPath({0}), nullptr);
    EXPECT_EQ(doc->tocHeadingForIndexPath({0, 2}), nullptr);
    EXPECT_EQ(doc->tocHeadingForIndexPath({0, 1, 0}), nullptr);
    EXPECT_EQ(doc->tocHeadingForIndexPath({0, SIZE_MAX}), nullptr);
}

// The record of the current outline found by its path.
std::shared_ptr<HeadingRecord> at(const std::shared_ptr<TolvString> &doc, std::vector<size_t> path)
{
    doc->updateToCArray();
    path.insert(path.begin(), 0);
    auto record = doc->tocHeadingForIndexPath(path);
    EXPECT_NE(record, nullptr);
    return record;
}

TEST_F(TocTest, MovesShiftOnlyTheOutlinesHeadingLines)
{
    // A level-1 section onto a level-2 heading: "#" becomes "###", "##" becomes "####"; the
    // code lines keep their "#".
    auto doc =
        document("# A\n## A1\ntext\n```\n# comment\n#include <x>\n```\n# B\n## B1\nb1\n# C\nc\n");
    ASSERT_TRUE(doc->moveToCSections({at(doc, {0})}, at(doc, {1, 0}), nullptr, nullptr));
    EXPECT_EQ(text(doc),
              "# B\n\n## B1\nb1\n\n### A\n\n#### A1\ntext\n```\n# comment\n#include <x>\n```\n\n"
              "# C\nc\n");

    // Promotion: a "##" section after a level-1 heading.
    doc = document("# A\n## Deep ##\nx\n# B\n");
    ASSERT_TRUE(doc->moveToCSections({at(doc, {0, 0})}, nullptr, nullptr, at(doc, {1})));
    EXPECT_EQ(text(doc), "# A\n\n# B\n\n# Deep #\nx\n");

    // Underlined headings change their underline, or become "#" headings past level 2.
    doc = document("A\n====\na\n\nB\n====\nb\n");
    ASSERT_TRUE(doc->moveToCSections({at(doc, {0})}, at(doc, {1}), nullptr, nullptr));
    EXPECT_EQ(text(doc), "B\n====\nb\n\nA\n----\na\n");
    doc = document("# X\n## Y\nA\n====\na\n");
    ASSERT_TRUE(doc->moveToCSections({at(doc, {1})}, at(doc, {0, 0}), nullptr, nullptr));
    EXPECT_EQ(text(doc), "# X\n## Y\n\n### A\na\n");

    // Before the heading that directly follows it: the text stays as it is.
    const std::string still = "# A\na\n\n# B\nb\n";
    doc = document(still);
    ASSERT_TRUE(doc->moveToCSections({at(doc, {0})}, nullptr, at(doc, {1}), nullptr));
    EXPECT_EQ(text(doc), still);
}

// From the first place a move changes, every "#" heading (never a "#" line of code) stands after
// a blank line; the text before that place stays as it was.
TEST_F(TocTest, MovedAndFollowingHeadingsStandAfterABlankLine)
{
    enum Place { Before, After };
    struct Case {
        const char *text;
        std::vector<size_t> from;
        Place place;
        std::vector<size_t> to;
        const char *moved;
    } const cases[] = {
        {"# A\n## A1\na1\n# B\nb\n# C\nc\n",
         {2},
         After,
         {0},
         "# A\n\n# C\nc\n\n## A1\na1\n\n# B\nb\n"},
        {"# A\n## A1\na1\n# B\n## B1\nb1\n# C\nc\n",
         {2},
         Before,
         {1},
         "# A\n## A1\na1\n\n# C\nc\n\n# B\n\n## B1\nb1\n"},
        {"# A\n```\n# not\n```\n# B\nb\n", {0}, After, {1}, "# B\nb\n\n# A\n```\n# not\n```\n"},
    };
    for (const Case &c : cases) {
        auto doc = document(c.text);
        const auto to = at(doc, c.to);
        ASSERT_TRUE(doc->moveToCSections({at(doc, c.from)}, nullptr,
                                         c.place == Before ? to : nullptr,
                                         c.place == After ? to : nullptr))
            << c.text;
        EXPECT_EQ(text(doc), c.moved) << c.text;
    }
}

TEST_F(TocTest, UnderlinedSectionsMoveWithoutDuplicating)
{
    auto doc = document("A\n====\ntext\nB\n====\nmore\n");
    ASSERT_TRUE(doc->moveToCSections({at(doc, {0})}, nullptr, nullptr, at(doc, {1})));
    EXPECT_EQ(text(doc), "B\n====\nmore\n\nA\n====\ntext\n");
    doc = document("A\n====\ntext\nB\n====\nmore\n");
    ASSERT_TRUE(doc->deleteToCSections({at(doc, {0}), at(doc, {1})}));
    EXPECT_EQ(text(doc), "");
}

TEST_F(TocTest, RefusedMovesLeaveTheTextAlone)
{
    const std::string source = "# A\n## A1\na1\n## A2\na2\n# B\nb\n";
    auto doc = document(source);
    const auto a = at(doc, {0});
    // Into the moved section itself, or onto its own descendant.
    EXPECT_FALSE(doc->moveToCSections({a}, at(doc, {0, 1}), nullptr, nullptr));
    EXPECT_FALSE(doc->moveToCSections({a}, nullptr, at(doc, {0, 1}), nullptr));
    EXPECT_FALSE(doc->moveToCSections({a}, a, nullptr, nullptr));
    // A record of an outline that no longer describes the text.
    auto stale = std::make_shared<HeadingRecord>(*a);
    stale->length += 1;
    EXPECT_FALSE(doc->moveToCSections({stale}, nullptr, nullptr, at(doc, {1})));
    EXPECT_FALSE(doc->deleteToCSections({stale}));
    // No destination, or more than one.
    EXPECT_FALSE(doc->moveToCSections({a}, nullptr, nullptr, nullptr));
    EXPECT_FALSE(doc->moveToCSections({a}, at(doc, {1}), at(doc, {1}), nullptr));
    // A heading pushed past level 6.
    auto deep = document("# A\n## B\n### C\n#### D\n##### E\n###### F\n# G\n");
    EXPECT_FALSE(
        deep->moveToCSections({at(deep, {1})}, at(deep, {0, 0, 0, 0, 0, 0}), nullptr, nullptr));
    EXPECT_EQ(text(doc), source);

    // A read-only document.
    auto shared = std::make_shared<platform::String>(u16(source));
    auto readonly = TolvString::initWithStringPointer(shared);
    EXPECT_FALSE(
        readonly->moveToCSections({at(readonly, {0})}, nullptr, nullptr, at(readonly, {1})));
    EXPECT_FALSE(readonly->deleteToCSections({at(readonly, {0})}));
    EXPECT_EQ(u8(*shared), source);
}

TEST_F(TocTest, ParentAndChildSelectedTogetherMoveOnce)
{
    auto doc = document("# A\n## A1\na1\n# B\nb\n");
    ASSERT_TRUE(
        doc->moveToCSections({at(doc, {0, 0}), at(doc, {0})}, nullptr, nullptr, at(doc, {1})));
    EXPECT_EQ(text(doc), "# B\nb\n\n# A\n\n## A1\na1\n");
    doc = document("# A\n## A1\na1\n# B\nb\n# C\n");
    ASSERT_TRUE(doc->deleteToCSections({at(doc, {0}), at(doc, {0, 0}), at(doc, {2})}));
    EXPECT_EQ(text(doc), "# B\nb\n");
}

TEST_F(TocTest, SeveralSectionsMoveInTextOrder)
{
    auto doc = document("# A\na\n# B\nb\n# C\nc\n# D\nd\n");
    ASSERT_TRUE(doc->moveToCSections({at(doc, {2}), at(doc, {0})}, at(doc, {1}), nullptr, nullptr));
    EXPECT_EQ(text(doc), "# B\nb\n\n## A\na\n\n## C\nc\n\n# D\nd\n");
    doc->updateToCArray();
    EXPECT_EQ(doc->tocArray()->size(), 2u);
}

} // namespace
} // namespace tolv::testing
