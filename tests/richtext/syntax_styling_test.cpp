// Styling from the parse tree: each kind styles its own source text, at the right offsets.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "styling_fixture.h"

namespace tolv::richtext {
namespace {

using namespace testing;

TEST(SyntaxStyling, HashHeadingLargeWithBothRunsOfHashesDimmed)
{
    // The opening hashes are at 0 and 1, the title at 3 to 7 and the closing hashes at 9 and 10,
    // so the heading has 11 units before its newline.
    const auto text = styled(u"## Title ##\n\nbody\n");
    // The size covers the hashes and spaces as well as the title; only the colour sets the markup
    // apart.
    for (int64_t i = 0; i < 11; ++i) EXPECT_EQ(fontAt(text, i).size, 18) << i;
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, 0), kGrey);
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, 9), kGrey);
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, 10), kGrey);
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, 3), kBlack);
    // The base size returns after the heading, so its style does not run on into the next
    // paragraph.
    EXPECT_EQ(fontAt(text, offsetOf(text, u"body")).size, 12);
}

TEST(SyntaxStyling, UnderlinedHeadingTitleTakesBaseAndUnderlineMarkup)
{
    const auto text = styled(u"Title\n=====\n\nbody\n");
    EXPECT_EQ(fontAt(text, 0).size, 24);
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, 0), kBlack);
    // The row of equals signs is markup, and takes the same grey as the hashes of the other
    // heading form.
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, offsetOf(text, u"===")), kGrey);
}

TEST(SyntaxStyling, EmphasisMarkupDimmedAndContentTraited)
{
    const auto text = styled(u"a **bold** and *it* b\n");
    // From the first letter of "bold", the opening stars are at -2 and -1 and the closing ones
    // start at +4.
    const int64_t bold = offsetOf(text, u"bold");
    EXPECT_TRUE(fontAt(text, bold).bold());
    // The star right before the word is not bold: the trait belongs to the content, the grey to
    // the markup.
    EXPECT_FALSE(fontAt(text, bold - 1).bold());
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, bold - 2), kGrey);
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, bold + 4), kGrey);
    EXPECT_TRUE(fontAt(text, offsetOf(text, u"it")).italic());
    EXPECT_FALSE(fontAt(text, offsetOf(text, u" b")).italic());
}

// Only destinations a reader may safely follow become links.
TEST(SyntaxStyling, OnlySafeDestinationsBecomeLinks)
{
    // `destination` is the text whose first occurrence is looked up; a prefix such as "file:" is
    // enough. `linked` says whether a link attribute must be there.
    const struct {
        const char16_t *source;
        const char16_t *destination;
        bool linked;
    } cases[] = {
        {u"[text](http://example.com \"t\")\n", u"http://example.com", true},
        {u"[text](HTTPS://example.com)\n", u"HTTPS://example.com", true},
        {u"[mail](mailto:a@example.com)\n", u"mailto:a@example.com", true},
        {u"[up](#top)\n", u"#top", true},
        {u"[run](javascript:alert(1))\n", u"javascript", false},
        {u"[file](file:///etc/passwd)\n", u"file:", false},
        {u"[rel](page.html)\n", u"page.html", false},
        {u"<http://example.com>\n", u"http://example.com", true},
        {u"<javascript:alert(1)>\n", u"javascript", false},
        {u"[ref]: http://example.com/x\n\n[ref]\n", u"http://example.com/x", true},
    };
    for (const auto &row : cases) {
        const auto text = styled(row.source);
        // Looks at the address in the source, not at the label. For the reference row that is the
        // address in the definition line.
        const std::string *link = linkAt(text, offsetOf(text, row.destination));
        // The scheme is matched whatever its case, as the HTTPS row shows, and a fragment such as
        // "#top" is accepted. A relative path is refused along with the javascript and file
        // schemes.
        EXPECT_EQ(link != nullptr, row.linked) << platform::toUTF8(row.source);
    }
    // With clicking off, nothing is a link.
    StylingOptions off = testOptions();
    // This setting removes the link attribute only. The label at offset 1 still gets the sheet's
    // blue, so a link remains visible without being clickable.
    off.makeLinksClickable = false;
    const auto text = styled(u"[text](http://example.com)\n", off);
    EXPECT_TRUE(text.runsOfAttribute(AttributeKey::Link).empty());
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, 1), (platform::Color{0, 0, 1, 1}));
}

TEST(SyntaxStyling, QuotesAndListsIndentPerLevel)
{
    auto text = styled(u"> one\n>> two\n\nafter\n");
    EXPECT_EQ(paragraphAt(text, offsetOf(text, u"one")).headIndent, 20);
    EXPECT_EQ(paragraphAt(text, offsetOf(text, u"one")).tailIndent, -6);
    // Each quote level adds 20, so two levels give 2 × 20 = 40.
    EXPECT_EQ(paragraphAt(text, offsetOf(text, u"two")).headIndent, 40);
    // The blank line ends the quote, and the indent goes back to 0.
    EXPECT_EQ(paragraphAt(text, offsetOf(text, u"after")).headIndent, 0);

    // An item indented by one tab (4 columns): 4 × 7.5 + 5.
    text = styled(u"- top\n\n\t- nested\n");
    // An item at the margin has no columns in front of it: 0 × 7.5 + 5 = 5.
    EXPECT_EQ(paragraphAt(text, offsetOf(text, u"top")).headIndent, 5);
    EXPECT_EQ(paragraphAt(text, offsetOf(text, u"nested")).headIndent, 35);
}

TEST(SyntaxStyling, CriticMarksTakeTheirColours)
{
    const auto text = styled(u"a {++new++} b {--old--} c\n");
    const int64_t added = offsetOf(text, u"new");
    EXPECT_EQ(colourAt(text, AttributeKey::BackgroundColor, added), (platform::Color{0, 1, 0, 1}));
    // Three units before "new" is the brace that opens the mark, so the delimiters are dimmed
    // while the content is coloured.
    EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, added - 3), kGrey);
    EXPECT_EQ(colourAt(text, AttributeKey::BackgroundColor, offsetOf(text, u"old")),
              (platform::Color{1, 0, 0, 1}));
    // No background attribute may remain after the closing brace; a colour of some kind here would
    // mean the mark ran on.
    EXPECT_EQ(colourAt(text, AttributeKey::BackgroundColor, offsetOf(text, u" c")), std::nullopt);
}

// The tree counts code points, the text UTF-16 units: characters outside the basic plane (and
// combining marks, which are code points of their own) before a styled stretch shift nothing.
TEST(SyntaxStyling, OffsetsHoldAfterEmojiAndCombiningMarks)
{
    // Three emoji and a space are 4 code points but 7 UTF-16 units, so mixing up the counts would
    // move the bold by 3. In the second prefix both counts agree, although readers see fewer
    // characters. The third joins a surrogate pair and a combining mark: 2 code points, 3 units,
    // before its space.
    for (const char16_t *prefix :
         {u"\U0001F600\U0001F600\U0001F600 ", u"e\u0301e\u0301 ", u"\U0001D11E\u0301 "}) {
        const auto text =
            styled(platform::String(prefix) + u"**bold** tail\n\n# \U0001F600 Head\n");
        const int64_t bold = offsetOf(text, u"bold");
        for (int64_t i = bold; i < bold + 4; ++i) EXPECT_TRUE(fontAt(text, i).bold()) << i;
        // "bold" takes 4 units and the closing stars 2, so +6 is the space just after the
        // emphasis.
        EXPECT_FALSE(fontAt(text, bold + 6).bold());
        EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, bold - 1), kGrey);
        EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, bold + 4), kGrey);
        EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, bold + 6), kBlack);
        // The heading holds a further emoji, so this checks offsets after one inside the styled
        // stretch too.
        EXPECT_EQ(fontAt(text, offsetOf(text, u"Head")).size, 24);
        EXPECT_EQ(colourAt(text, AttributeKey::ForegroundColor, offsetOf(text, u"# ")), kGrey);
    }
}

// Restyles three units in the middle of an indented code block. Read alone, "not" would be
// ordinary text, so the styling has to take the surrounding block into account to keep the
// fixed-pitch font and leave the stars without effect.
TEST(SyntaxStyling, RestyleOfARangeInsideACodeBlock)
{
    AttributedString text(u"para\n\n    code **not bold**\n    more\n\nafter *it*\n");
    const StyleSheet sheet = testSheet();
    rapidStyleRange4WithStyleSheet(text, platform::makeRange(0, text.length()), sheet,
                                   testOptions());
    // A copy of the fully styled text, kept for the comparison at the end.
    const auto whole = text;
    rapidStyleRange4WithStyleSheet(text, platform::makeRange(offsetOf(text, u"not"), 3), sheet,
                                   testOptions());
    EXPECT_TRUE(fontAt(text, offsetOf(text, u"not")).fixedPitch());
    EXPECT_FALSE(fontAt(text, offsetOf(text, u"not")).bold());
    EXPECT_TRUE(fontAt(text, offsetOf(text, u"more")).fixedPitch());
    EXPECT_TRUE(fontAt(text, offsetOf(text, u"it")).italic());
    EXPECT_EQ(text, whole) << "restyling a stretch gives what styling the whole text gave";
}

TEST(SyntaxStyling, EmptyTextsAndDeletedTexts)
{
    AttributedString empty;
    // An empty text with an empty range must come back without runs.
    rapidStyleRange4WithStyleSheet(empty, platform::makeRange(0, 0), testSheet(), testOptions());
    EXPECT_TRUE(empty.runs().empty());

    auto text = styled(u"# Head\n\n*it*\n");
    // Removes the styled characters and then styles the empty text, so that attributes of deleted
    // text would show up in the text inserted next.
    text.replaceCharactersInRange(platform::makeRange(0, text.length()), u"");
    rapidStyleRange4WithStyleSheet(text, platform::makeRange(0, 0), testSheet(), testOptions());
    EXPECT_EQ(text.length(), 0);
    text.replaceCharactersInRange(platform::makeRange(0, 0), u"plain");
    // The range is the five units of "plain". The base size 12 must apply, not the 24 of the
    // deleted heading.
    rapidStyleRange4WithStyleSheet(text, platform::makeRange(0, 5), testSheet(), testOptions());
    EXPECT_EQ(fontAt(text, 0).size, 12) << "the heading's size went with its text";

    // Blank-only text and ranges past the end are harmless.
    auto blank = styled(u"  \n\n\t\n");
    // Two spaces, two newlines, a tab and a newline make 6 units: styling does not alter the
    // characters.
    EXPECT_EQ(blank.length(), 6);
    // The range starts at 100 in a text of 6 units. There is no expectation to check: the call
    // just has to return.
    rapidStyleRange4WithStyleSheet(blank, platform::makeRange(100, 5), testSheet(), testOptions());
}

// Styles the same table under both grammars. A background on a cell shows that the table was
// recognised, so its presence is tested and not its colour.
TEST(SyntaxStyling, CompatibilityGrammarLeavesTablesUnstyled)
{
    const platform::String table = u"| a | b |\n|---|---|\n| 1 | 2 |\n";
    auto text = styled(table);
    EXPECT_TRUE(colourAt(text, AttributeKey::BackgroundColor, offsetOf(text, u"1")).has_value());
    StylingOptions markdown = testOptions();
    // With this off, the pipes and dashes are plain text, and the cell gets no background.
    markdown.useTolv = false;
    text = styled(table, markdown);
    EXPECT_FALSE(colourAt(text, AttributeKey::BackgroundColor, offsetOf(text, u"1")).has_value());
}

TEST(SyntaxStyling, AlignmentAndLineHeightOfTheParagraphStyle)
{
    StylingOptions options = testOptions();
    // The option is a number, and 3 must come out as right alignment.
    options.textAlignment = 3;
    options.lineHeight = 1.5;
    auto text = styled(u"text\n", options);
    EXPECT_EQ(paragraphAt(text, 0).alignment, TextAlignment::Right);
    EXPECT_EQ(paragraphAt(text, 0).lineHeightMultiple, 1.5);
    // `textAlignment` is still 3 here, so justification takes precedence over it. The text is a
    // quote this time, which shows that the quote's own indents do not discard the alignment.
    options.justifyText = true;
    text = styled(u"> quote\n", options);
    EXPECT_EQ(paragraphAt(text, offsetOf(text, u"quote")).alignment, TextAlignment::Justified);
}

} // namespace
} // namespace tolv::richtext
