// Footnotes, glossary entries, citations and the endnote list.
#include "html_fixture.h"

#include <cstdlib>

using namespace html_test;

namespace {

// Expected HTML for the first reference to note n. Only this one carries the id "fnref:n", which
// is where back_link(n) leads; later references to the same note are written out in the cases.
std::string first_reference(int n, const char *css = "footnote")
{
    return "<a href=\"#fn:" + std::to_string(n) + "\" id=\"fnref:" + std::to_string(n) +
           "\" title=\"see footnote\" class=\"" + css + "\">[" + std::to_string(n) + "]</a>";
}
// The leading space belongs to the output, because the link is appended directly to the text of
// the note's paragraph.
std::string back_link(int n)
{
    return " <a href=\"#fnref:" + std::to_string(n) +
           "\" title=\"return to article\" class=\"reversefootnote\">&#160;&#8617;</a>";
}
// Each endnote brings its own blank line before it, so this text ends right after the list tag.
// The closing text ends with a newline, which output without notes does not have.
const std::string notes_open = "\n\n<div class=\"footnotes\">\n<hr />\n<ol>";
const std::string notes_close = "\n\n</ol>\n</div>\n";

} // namespace

TEST(HtmlNotes, FootnotesAndEndnotes)
{
    check_cases({
        {"second reference has no id; the back link ends the first paragraph",
         [] {
             // Both references print number 1, but an id may occur only once in a page, so the
             // second goes without.
             return seq({P({S("a"), note_ref("n1"), S("b"), note_ref("n1")}),
                         note("n1", {P({S("first")}), P({S("second")})})});
         },
         0,
         "<p>a" + first_reference(1) + "b" +
             "<a href=\"#fn:1\" title=\"see footnote\" class=\"footnote\">[1]</a></p>" +
             notes_open + "\n\n<li id=\"fn:1\">\n<p>first" + back_link(1) +
             "</p>\n\n<p>second</p>\n</li>" + notes_close},
        {"notes are numbered by first reference",
         [] {
             // The definitions come in the order one, two and the references in the order two,
             // one. Note "two" therefore gets number 1 and is also printed first.
             return seq({note("one", {P({S("One")})}), note("two", {P({S("Two")})}),
                         P({note_ref("two"), note_ref("one")})});
         },
         0,
         "<p>" + first_reference(1) + first_reference(2) + "</p>" + notes_open +
             "\n\n<li id=\"fn:1\">\n<p>Two" + back_link(1) + "</p>\n</li>" +
             "\n\n<li id=\"fn:2\">\n<p>One" + back_link(2) + "</p>\n</li>" + notes_close},
        {"an undefined label becomes an inline note",
         [] {
             // No note has this label, so the label's own text becomes the body of endnote 1.
             return P({S("x"), note_ref("An aside")});
         },
         0,
         "<p>x" + first_reference(1) + "</p>" + notes_open + "\n\n<li id=\"fn:1\">\n<p>An aside" +
             back_link(1) + "</p>\n</li>" + notes_close},
        {"a note referenced only from another note's body is printed too",
         [] {
             // Label b is met only while endnote 1 is being printed and takes number 2 at that
             // point. The list has to be able to grow while it is written; a count taken
             // beforehand would lose the second note.
             return seq({P({note_ref("a")}), note("a", {P({S("A"), note_ref("b")})}),
                         note("b", {P({S("B")})})});
         },
         0,
         "<p>" + first_reference(1) + "</p>" + notes_open + "\n\n<li id=\"fn:1\">\n<p>A" +
             first_reference(2) + back_link(1) + "</p>\n</li>" + "\n\n<li id=\"fn:2\">\n<p>B" +
             back_link(2) + "</p>\n</li>" + notes_close},
        {"glossary entry",
         [] {
             // Term and sort key are printed ahead of the meaning, the key in a hidden span, and
             // the back link still goes into the paragraph. The label node inside the entry leaves
             // no trace in the output.
             return seq(
                 {P({note_ref("g")}), T(GLOSSARY, "g",
                                        {N(GLOSSARYTERM, {S("Te<rm")}), T(GLOSSARYSORTKEY, "sort"),
                                         P({S("Means.")}), T(NOTELABEL, "g")})});
         },
         0,
         "<p>" + first_reference(1, "footnote glossary") + "</p>" + notes_open +
             "\n\n<li id=\"fn:1\">\n<span class=\"glossary name\">Te&lt;rm</span>"
             "<span class=\"glossary sort\" style=\"display:none\">sort</span>: <p>Means." +
             back_link(1) + "</p>\n</li>" + notes_close},
        {"unreferenced notes print nothing",
         [] {
             // With no reference there is no endnote block at all, not even an empty list.
             return seq({P({S("x")}), note("n", {P({S("N")})})});
         },
         0, "<p>x</p>"},
    });
}

TEST(HtmlNotes, Citations)
{
    // Opens the hidden span that carries a citation key; the cases add the key and the closing
    // tag.
    const std::string citekey = "<span class=\"citekey\" style=\"display:none\">";
    check_cases({
        {"undefined key prints the citation as written",
         [] {
             // The second citation has a locator, which prints in brackets of its own before the
             // key. The key is escaped like other text.
             return P(
                 {cite(CITATIONREFERENCE, "key"), cite(CITATIONREFERENCE, "k<2>", {S("p. 4")})});
         },
         0,
         "<p><span class=\"externalcitation\">[#key]</span>"
         "<span class=\"externalcitation\">[p. 4][#k&lt;2&gt;]</span></p>"},
        {"undefined key not cited", [] { return P({cite(NOTCITED, "a\"b")}); }, 0,
         "<p><span class=\"notcited\" id=\"a&quot;b\"/></p>"},
        {"citation without link data prints nothing",
         [] {
             // This node is made without the link data that cite() supplies, so the writer has to
             // test for it before reading a key.
             return P({S("a"), N(CITATIONREFERENCE), S("b")});
         },
         0, "<p>ab</p>"},
        {"defined key with locator; the endnote is a citation",
         [] {
             // Both citations share number 1, and the locator goes inside the same brackets: "[p.
             // 4, 1]". Unlike a footnote, the endnote has no back link and starts with the hidden
             // key.
             return seq({P({cite(CITATIONREFERENCE, "smith", {S("p. 4")}),
                            cite(CITATIONREFERENCE, "smith")}),
                         note("smith", {P({S("Smith 2000")})})});
         },
         0,
         "<p><a class=\"citation\" href=\"#fn:1\" title=\"Jump to citation\">[<span "
         "class=\"locator\">"
         "p. 4</span>, 1]" +
             citekey +
             "smith</span></a>"
             "<a class=\"citation\" href=\"#fn:1\" title=\"Jump to citation\">[1]" +
             citekey + "smith</span></a></p>" + notes_open +
             "\n\n<li id=\"fn:1\" class=\"citation\">" + citekey +
             "smith</span><p>Smith 2000</p>\n</li>" + notes_close},
        {"defined key not cited adds the endnote without a number in the text",
         [] {
             // The key still uses up number 1, which shows in the span's id and in the endnote,
             // but no "[1]" appears in the text.
             return seq({P({S("x"), cite(NOTCITED, "smith")}), note("smith", {P({S("S")})})});
         },
         0,
         "<p>x<span class=\"notcited\" id=\"1\">" + citekey + "smith</span></span></p>" +
             notes_open + "\n\n<li id=\"fn:1\" class=\"citation\">" + citekey +
             "smith</span><p>S</p>\n</li>" + notes_close},
        {"a citation after a footnote gets no back link of the footnote",
         [] {
             // Footnote 1 consists of a list and has no paragraph that could take its back link.
             // The pending link must be dropped when that endnote ends; otherwise the paragraph
             // "Cited" of endnote 2 would print it.
             return seq(
                 {P({note_ref("f"), cite(CITATIONREFERENCE, "c")}),
                  note("f", {N(BULLETLIST, {N(LISTITEM, {N(LIST, {N(PLAIN, {S("item")})})})})}),
                  note("c", {P({S("Cited")})})});
         },
         0,
         "<p>" + first_reference(1) +
             "<a class=\"citation\" href=\"#fn:2\" title=\"Jump to citation\">[2]" + citekey +
             "c</span></a></p>" + notes_open +
             "\n\n<li id=\"fn:1\">\n<ul>\n<li>item</li>\n</ul>\n</li>" +
             "\n\n<li id=\"fn:2\" class=\"citation\">" + citekey + "c</span><p>Cited</p>\n</li>" +
             notes_close},
    });
}

namespace {

/* The numbers of the references in output order, then each endnote's number with the start of
 * its first paragraph: "1 2 1 | 1:B 2:A". */
std::string numbering_of(const char *text, int flags)
{
    char *html = markdown_to_string(text, flags, HTML_FORMAT);
    // A failed conversion counts as empty output and gives just "|", which matches none of the
    // expected strings.
    const std::string out = html != nullptr ? html : "";
    std::free(html);
    std::string numbers;
    // The number starts 10 characters on, after the search text, and atoi stops at the closing
    // quote. Back links point to "#fnref:" and so are not counted. References inside endnotes are
    // counted, after those in the body.
    for (size_t at = out.find("href=\"#fn:"); at != std::string::npos;
         at = out.find("href=\"#fn:", at + 1))
        numbers += std::to_string(std::atoi(out.c_str() + at + 10)) + " ";
    numbers += "|";
    for (size_t at = out.find("<li id=\"fn:"); at != std::string::npos;
         at = out.find("<li id=\"fn:", at + 1)) {
        // Needs a paragraph in each endnote. Searching for it skips the hidden key of a citation
        // and the term of a glossary entry.
        const size_t paragraph = out.find("<p>", at) + 3;
        // Stops at whichever comes first, a tag or a space, so only the first word remains: "A"
        // followed by a reference gives "1:A", and the space before a back link ends the word too.
        const size_t end = out.find_first_of("< ", paragraph);
        numbers += " " + std::to_string(std::atoi(out.c_str() + at + 11)) + ":" +
                   out.substr(paragraph, end - paragraph);
    }
    return numbers;
}

} // namespace

TEST(HtmlNotes, NumbersFollowFirstUseWhereverAndHoweverOftenTheNotesAreDefined)
{
    // In the third case a and nowhere take 1 and 2 in the body, and v takes 3 inside the endnote
    // of a. In the fourth, "Big  Note" matches the written label despite its extra space, while
    // "BIG NOTE" differs in case and so falls to the note labelled bignote: 1 2 2.
    const struct {
        const char *name;
        const char *text;
        const char *numbering;
    } cases[] = {
        {"the later of two definitions of a label is the note",
         "a[^x] b[^x]\n\n[^x]: One\n\n[^x]: Two\n", "1 1 | 1:Two"},
        {"defined before and after use", "[^a]: A\n\nx[^b] y[^a] z[^b]\n\n[^b]: B\n",
         "1 2 1 | 1:B 2:A"},
        {"unused definitions take no number; an undefined label and a note's own note do",
         "[^u]: U\n\nx[^a] w[^nowhere] q[^a]\n\n[^a]: A[^v]\n\n[^v]: V\n\n[^w]: W\n",
         "1 2 1 3 | 1:A 2:nowhere 3:V"},
        {"written text first, then the label form",
         "x[^Big  Note] y[^bignote] z[^BIG NOTE]\n\n[^Big Note]: Big\n\n"
         "[^bignote]: Form\n",
         "1 2 2 | 1:Big 2:Form"},
        {"citations and footnotes share the numbers",
         "x[^f] y[#c2] z[#c1] w[^f] v[#c2]\n\n[^f]: F\n\n[#c1]: One\n\n"
         "[#c2]: Two\n",
         "1 2 3 1 2 | 1:F 2:Two 3:One"},
        {"glossary entries too", "t[^g] u[^f] v[^g]\n\n[^f]: F\n\n[^g]: glossary: Term\nMeaning\n",
         "1 2 1 | 1:Meaning 2:F"},
    };
    for (const auto &c : cases) EXPECT_EQ(numbering_of(c.text, FLAG_NOTES), c.numbering) << c.name;
}
