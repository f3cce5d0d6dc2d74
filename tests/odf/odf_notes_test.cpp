// Footnotes, glossary entries and citations: written once where first referenced, pointed at
// after; valid note classes and a citation element in every note.
#include "odf_fixture.h"

namespace odf_test {
namespace {

// The second use of the same label writes no new note. It becomes a note-ref whose ref-name is the
// id of the first, ftn1, and whose text repeats the number 1. Comparing the whole body also shows
// that the definition leaves nothing behind where it stood in the source.
TEST(OdfNotes, ANoteReferencedTwiceIsWrittenOnceAndReferencedAfter)
{
    const std::string out = body("A[^n] and B[^n].\n\n[^n]: The note <&>.\n");
    EXPECT_EQ(
        out, "<text:p text:style-name=\"Standard\">A<text:note text:id=\"ftn1\" "
             "text:note-class=\"footnote\">"
             "<text:note-citation>1</text:note-citation><text:note-body>\n"
             "<text:p text:style-name=\"Footnote\">The note &lt;&amp;&gt;.</text:p>\n"
             "</text:note-body></text:note> and B<text:span text:style-name=\"Footnote_20_anchor\">"
             "<text:note-ref text:note-class=\"footnote\" text:reference-format=\"text\" "
             "text:ref-name=\"ftn1\">1"
             "</text:note-ref></text:span>.</text:p>");
}

// The definitions stand in the order a, b but are used in the order b, a, so b becomes ftn1 and a
// ftn2. The second use of b takes no number, which leaves ftn3 for the inline note.
TEST(OdfNotes, NotesAreNumberedByFirstUseAndAnInlineNoteTakesItsText)
{
    const std::string out =
        body("X[^b] Y[^a] Z[^b] W[^undefined text].\n\n[^a]: Note a.\n\n[^b]: Note b.\n");
    // If the expected note is missing, find gives npos, the largest size_t, and the comparison
    // fails as it should.
    EXPECT_LT(out.find("ftn1\" "
                       "text:note-class=\"footnote\"><text:note-citation>1</"
                       "text:note-citation><text:note-body>\n"
                       "<text:p text:style-name=\"Footnote\">Note b."),
              out.find("Note a."));
    EXPECT_TRUE(contains(out, "text:ref-name=\"ftn1\">1</text:note-ref>"));
    EXPECT_TRUE(contains(
        out, "<text:note text:id=\"ftn3\" text:note-class=\"footnote\"><text:note-citation>3"
             "</text:note-citation><text:note-body>\n<text:p "
             "text:style-name=\"Footnote\">undefined text"))
        << out;
}

// Footnotes are numbered 1, 2, 3 through the document, not restarted on each page.
TEST(OdfNotes, FootnotesAreNumberedThroughTheDocument)
{
    // The notes configuration belongs to the styles of an ODF document, not to its text, so this
    // test searches the whole output instead of the body.
    const std::string out = convert("A[^a] B[^b].\n\n[^a]: A.\n\n[^b]: B.\n");
    const size_t at = out.find("<text:notes-configuration text:note-class=\"footnote\"");
    ASSERT_NE(at, std::string::npos) << out;
    // Cut down to this one element, so that the attributes of another one, such as a configuration
    // for endnotes, cannot satisfy the checks below.
    const std::string configuration = out.substr(at, out.find("/>", at) - at);
    EXPECT_TRUE(contains(configuration, "style:num-format=\"1\"")) << configuration;
    EXPECT_TRUE(contains(configuration, "text:start-numbering-at=\"document\"")) << configuration;
    EXPECT_TRUE(contains(out, "<text:note-citation>2</text:note-citation>")) << out;
}

TEST(OdfNotes, AGlossaryEntryIsAFootnoteWithItsTermInTheGlossaryStyle)
{
    // The first line of the definition gives the term and, in parentheses, a sort key that is
    // absent from the expected output; the indented line is the explanation.
    const std::string out =
        body("A term[^g] used twice[^g].\n\n[^g]: glossary: Word <&> (sort)\n    What it means.\n");
    // The search is case-sensitive and includes the closing quote, so the style name "Glossary"
    // expected below does not match it.
    EXPECT_FALSE(contains(out, "glossary\"")) << "no note class glossary";
    EXPECT_TRUE(contains(out, "<text:note text:id=\"ftn1\" text:note-class=\"footnote\">")) << out;
    EXPECT_TRUE(contains(out, "<text:p text:style-name=\"Glossary\">Word &lt;&amp;&gt; :</text:p>"))
        << out;
    EXPECT_TRUE(contains(out, "<text:p text:style-name=\"Footnote\">What it means.</text:p>"))
        << out;
    EXPECT_EQ(count_of(out, "What it means."), 1u);
    EXPECT_TRUE(contains(out, "text:ref-name=\"ftn1\""));
}

TEST(OdfNotes, ACitationCitedTwiceIsAnEndnoteAndThenAReference)
{
    // Citations have ids of their own, cite1 and on, and the class endnote, yet their paragraphs
    // use the same Footnote style as footnotes.
    const std::string out = body("One [#k] two [#k].\n\n[#k]: The entry.\n");
    EXPECT_TRUE(contains(
        out, "<text:note text:id=\"cite1\" text:note-class=\"endnote\"><text:note-citation>1"
             "</text:note-citation><text:note-body>\n<text:p text:style-name=\"Footnote\">The "
             "entry.</text:p>"))
        << out;
    EXPECT_TRUE(contains(
        out,
        "<text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref "
        "text:note-class=\"endnote\""
        " text:reference-format=\"text\" text:ref-name=\"cite1\">1</text:note-ref></text:span>"))
        << out;
    EXPECT_EQ(count_of(out, "The entry."), 1u);
}

TEST(OdfNotes, CitationsKeepTheirLocatorsAndTheirSourceFormWithoutAnEntry)
{
    // The locator of a known key is printed in brackets ahead of the note, while an unknown key
    // leaves the whole source form in the text. The first citation of k writes its entry, so the
    // two at the end are both references; the source has no space between them, the output does.
    const std::string out =
        body("At [p. 42][#k] and [p. 4][#missing] and [#gone] [#k][#k].\n\n[#k]: Entry.\n");
    EXPECT_TRUE(contains(out, "At [p. 42]<text:note text:id=\"cite1\"")) << out;
    EXPECT_TRUE(contains(out, " and [p. 4][#missing] and [#gone] ")) << out;
    // Adjacent citations stay apart.
    EXPECT_TRUE(contains(out, "</text:note-ref></text:span> <text:span")) << out;
}

TEST(OdfNotes, EveryEntryOfABibliographyIsNumberedInOrderOfFirstCitation)
{
    // First citation decides the number, not the order of definitions: b is 1 and a is 2, and the
    // second b refers back to 1.
    const std::string out =
        body("[#b] [#a] [#b] [notcited][#c]\n\n[#a]: A.\n\n[#b]: B.\n\n[#c]: C.\n");
    EXPECT_TRUE(contains(
        out,
        "cite1\" "
        "text:note-class=\"endnote\"><text:note-citation>1</text:note-citation><text:note-body>\n"
        "<text:p text:style-name=\"Footnote\">B."))
        << out;
    EXPECT_TRUE(contains(
        out,
        "cite2\" "
        "text:note-class=\"endnote\"><text:note-citation>2</text:note-citation><text:note-body>\n"
        "<text:p text:style-name=\"Footnote\">A."));
    // A source listed without being cited is still an entry of the bibliography.
    EXPECT_TRUE(contains(out, "<text:p text:style-name=\"Footnote\">C.</text:p>")) << out;
    // The marker that lists c without citing it must not reach the text.
    EXPECT_FALSE(contains(out, "notcited"));
}

TEST(OdfNotes, CitationsAreCountedApartFromTheFootnotesBetweenThem)
{
    // In order of use the notes are F, b, G, a. The number shown counts within its own class,
    // giving F 1, b 1, G 2, a 2. A footnote's id counts all notes, so G is ftn3, while a
    // citation's id counts citations only, so a is cite2.
    const std::string out =
        body("F[^f] [#b] G[^g] [#a] [#b].\n\n[^f]: F.\n\n[^g]: G.\n\n[#a]: A.\n\n[#b]: B.\n");
    EXPECT_TRUE(contains(out, "ftn1\" text:note-class=\"footnote\"><text:note-citation>1<")) << out;
    EXPECT_TRUE(contains(
        out,
        "cite1\" "
        "text:note-class=\"endnote\"><text:note-citation>1</text:note-citation><text:note-body>\n"
        "<text:p text:style-name=\"Footnote\">B."))
        << out;
    // The second footnote is shown 2, though its number among all notes is 3.
    EXPECT_TRUE(contains(out, "ftn3\" text:note-class=\"footnote\"><text:note-citation>2<")) << out;
    EXPECT_TRUE(contains(
        out,
        "cite2\" "
        "text:note-class=\"endnote\"><text:note-citation>2</text:note-citation><text:note-body>\n"
        "<text:p text:style-name=\"Footnote\">A."))
        << out;
    EXPECT_TRUE(contains(out, "text:ref-name=\"cite1\">1</text:note-ref>")) << out;
}

TEST(OdfNotes, ANoteReferencedInANoteFollowsTheOutermostNote)
{
    // While a (ftn1) is written, b and k are met inside it and wait as numbers 2 and 3. Writing b
    // then meets d, which joins behind k as number 4. Only after these does the text continue, so
    // c is ftn5.
    const std::string out =
        body("Text[^a] then[^c].\n\n[^a]: Outer[^b] and [#k].\n\n[^b]: Inner[^d].\n\n"
             "[^c]: Later.\n\n[^d]: Deepest.\n\n[#k]: Entry.\n");
    // No note stands inside another.
    int depth = 0;
    // Only the exact name text:note counts, so note-ref, note-body and note-citation leave the
    // depth alone.
    for (const Tag &tag : tags_of(out)) {
        if (tag.name != "text:note") continue;
        depth += tag.closing ? -1 : 1;
        EXPECT_LE(depth, 1) << out;
    }
    EXPECT_TRUE(contains(
        out,
        "Outer<text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref "
        "text:note-class=\"footnote\""
        " text:reference-format=\"text\" text:ref-name=\"ftn2\">2</text:note-ref></text:span> and "
        "<text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref "
        "text:note-class=\"endnote\""
        " text:reference-format=\"text\" text:ref-name=\"cite1\">1</text:note-ref></text:span>."))
        << out;
    // The waiting notes follow the outer one in the order of their numbers, then the text goes on.
    const size_t outer_end = out.find("</text:note-body></text:note><text:note text:id=\"ftn2\"");
    // This position is the base of the searches below, so each of them finds only what comes after
    // the outer note. The searched text also requires ftn2 to follow with nothing in between.
    ASSERT_NE(outer_end, std::string::npos) << out;
    const size_t entry =
        out.find("<text:note text:id=\"cite1\" text:note-class=\"endnote\">", outer_end);
    const size_t deepest = out.find("<text:note text:id=\"ftn4\"", outer_end);
    const size_t then = out.find(" then<text:note text:id=\"ftn5\"", outer_end);
    EXPECT_TRUE(entry != std::string::npos && entry < deepest && deepest < then) << out;
    // A note that waited must be written a single time, neither lost nor repeated where it was
    // referenced.
    for (const char *text : {"Inner", "Deepest.", "Entry.", "Later."})
        EXPECT_EQ(count_of(out, text), 1u) << text;
}

TEST(OdfNotes, ANoteReferencedInAFrameFollowsTheFrame)
{
    // The caption stands in the frame's text box, so it gets only a reference, and that reference
    // comes before the note it points to.
    const std::string caption = body("![Caption[^n]](p.png)\n\n[^n]: Note.\n");
    EXPECT_TRUE(contains(caption,
                         "Caption<text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref"))
        << caption;
    EXPECT_TRUE(contains(caption, "</draw:text-box></draw:frame>\n<text:note text:id=\"ftn1\""))
        << caption;
    // A table inside a list item is set in a frame too, so a note from one of its cells also has
    // to wait until the frame is closed.
    const std::string table =
        body("* item\n\n    | a[^n] | b |\n    |---|---|\n    | 1 | 2 |\n\n[^n]: Note.\n");
    EXPECT_TRUE(contains(table, "</draw:text-box></draw:frame><text:note text:id=\"ftn1\""))
        << table;
    EXPECT_EQ(count_of(table, "<text:p text:style-name=\"Footnote\">Note.</text:p>"), 1u);
}

TEST(OdfNotes, ANoteHoldsEveryParagraphOfItsBody)
{
    // Indented paragraphs after a blank line still belong to the definition, for footnotes and
    // citations alike.
    const std::string out = body(
        "A[^n] and [#k].\n\n[^n]: First.\n\n    Second.\n\n[#k]: Entry one.\n\n    Entry two.\n");
    for (const char *text : {"First.", "Second.", "Entry one.", "Entry two."})
        EXPECT_TRUE(contains(out, text)) << text;
}

} // namespace
} // namespace odf_test
