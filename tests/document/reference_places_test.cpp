// The references of a text with their places: which nodes count, the label taken from the
// source, and UTF-16 ranges after characters outside the basic plane and a byte-order mark.
#include "document/reference_places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolv::references {
namespace {

struct Expected {
    ReferenceKind kind;
    std::u16string label;
    int64_t location, length;
    bool operator==(const Expected &) const = default;
};

std::vector<Expected> placesOf(std::u16string_view text)
{
    std::vector<Expected> out;
    const auto places = referencePlaces(text);
    if (!places) return {{ReferenceKind::Link, u"gave up", -1, -1}};
    for (const ReferencePlace &place : *places)
        out.push_back({place.kind, place.label, place.range.location, place.range.length});
    return out;
}

TEST(ReferencePlaces, ReferencesWithTheirLabelsAndRanges)
{
    using K = ReferenceKind;
    struct Case {
        std::u16string text;
        std::vector<Expected> expected;
    } cases[] = {
        {u"See [the intro][in] and [x][].", {{K::Link, u"in", 4, 15}, {K::Link, u"x", 24, 5}}},
        {u"[text] [ref] and ![pic][img]", {{K::Link, u"ref", 0, 12}, {K::Link, u"img", 18, 10}}},
        // Bare brackets, explicit links and code spans make no reference.
        {u"[bare], [a](b), `[c][d]`", {}},
        {u"Note[^n1], inline[^an inline note].",
         {{K::Note, u"n1", 4, 5}, {K::Note, u"an inline note", 17, 17}}},
        {u"[#cite], [p. 4][#key], [#k2][]",
         {{K::Citation, u"cite", 0, 7}, {K::Citation, u"key", 9, 12}, {K::Citation, u"k2", 23, 7}}},
        // Inside list items and quotes (parsed again as documents of their own).
        {u"* item [a][b]\n\n> quote [^q]\n", {{K::Link, u"b", 7, 6}, {K::Note, u"q", 23, 4}}},
        // A character outside the basic plane is two units; the label keeps what is not ASCII.
        {u"\U0001F600 [t][\u00e9t\u00e9] [^\U0001F600]",
         {{K::Link, u"\u00e9t\u00e9", 3, 8}, {K::Note, u"\U0001F600", 12, 5}}},
        {u"\uFEFF[a][b]", {{K::Link, u"b", 1, 6}}},
        {u"", {}},
        {u"\n\n  \n", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placesOf(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

// The definitions the converter takes targets from: at the top level and in heading sections,
// labels read from the source, never those inside list items or quotes.
TEST(ReferencePlaces, DefinitionsWhereTheConverterCollectsThem)
{
    struct Definition {
        DefinitionKind kind;
        std::u16string label;
        int64_t location, length;
        bool operator==(const Definition &) const = default;
    };
    using K = DefinitionKind;
    const struct {
        std::u16string text;
        std::vector<Definition> expected;
    } cases[] = {
        {u"[a]: http://a\n\n   [b]: http://b\n", {{K::Link, u"a", 0, 13}, {K::Link, u"b", 18, 13}}},
        {u"[^n1]: A note.\n\n[#k\u00e9y]: A book.\n",
         {{K::Note, u"n1", 0, 14}, {K::Note, u"k\u00e9y", 16, 15}}},
        {u"# S\n\n[\U0001F600]: http://x\n", {{K::Link, u"\U0001F600", 5, 14}}},
        {u"* item\n\n    [x]: http://x\n\n> [^q]: quoted\n", {}},
    };
    for (const auto &c : cases) {
        const auto found = documentReferences(c.text);
        ASSERT_TRUE(found);
        std::vector<Definition> definitions;
        for (const DefinitionPlace &d : found->definitions)
            definitions.push_back({d.kind, d.label, d.range.location, d.range.length});
        EXPECT_EQ(definitions, c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

} // namespace
} // namespace tolv::references
