// The document head from metadata, and headings with their ids and levels.
#include "html_fixture.h"

using namespace html_test;

namespace {
// The opening of a page that metadata starts. Rows with FLAG_COMPLETE leave it out, because render
// calls only the tree printer and the endnotes, and these do not write it.
const std::string preamble = "<!DOCTYPE html>\n<html>\n<head>\n\t<meta charset=\"utf-8\"/>\n";
// Ends with a blank line, as after metadata. When the first ordinary node closes the head there is
// just one newline, so that row spells its text out.
const std::string body_start = "</head>\n<body>\n\n";
} // namespace

// Keys fall into two groups: settings only change how the document prints, while any other key
// shown here makes a full page. FLAG_SNIPPET holds back the head but leaves the settings working.
TEST(HtmlHead, MetadataMakesTheHead)
{
    check_cases({
        {"no metadata, no head", [] { return seq({P({S("x")})}); }, 0, "<p>x</p>"},
        {"title makes a complete document",
         [] {
             // The spaces and newline at the end of the value are trimmed and the ampersand is
             // escaped. The DOCEND between metadata and text adds nothing.
             return seq({meta({{"Title", "A & B  \n"}}), N(DOCEND), P({S("x")})});
         },
         0, preamble + "\t<title>A &amp; B</title>\n" + body_start + "<p>x</p>"},
        {"style sheet and other keys",
         [] {
             // CSS becomes a link element. Another key becomes a meta element whose name is the
             // key in lower case without its space, so Author Name gives authorname. With no
             // Title, heading or paragraph to use, the title is Untitled.
             return meta({{"CSS", "style.css"}, {"Author Name", "Jo \"J\""}});
         },
         0,
         preamble +
             "\t<link type=\"text/css\" rel=\"stylesheet\" href=\"style.css\"/>\n"
             "\t<meta name=\"authorname\" content=\"Jo &quot;J&quot;\"/>\n"
             "\t<title>Untitled</title>\n" +
             body_start},
        {"raw header is printed verbatim",
         [] {
             // The value is trimmed at its end and given one newline, but not escaped, since it is
             // markup for the head.
             return meta({{"XHTML Header", "<script src=\"x.js\"></script>  \n"}});
         },
         0, preamble + "<script src=\"x.js\"></script>\n\t<title>Untitled</title>\n" + body_start},
        {"raw header is dropped when raw HTML is filtered",
         [] {
             // The filter removes the header text only. Its key still counts as one that makes a
             // page, so the head is printed.
             return meta({{"HTML Header", "<script>alert(1)</script>"}});
         },
         FLAG_FILTER_HTML, preamble + "\t<title>Untitled</title>\n" + body_start},
        {"settings alone make no head; base level shifts headings",
         [] {
             // The printed level is the heading's level plus the base minus 1, here 1 + 2 - 1 = 2.
             return seq({meta({{"Base Header Level", "2"}}), N(H1, {S("Title")})});
         },
         0, "<h2 id=\"title\">Title</h2>"},
        {"snippet applies settings and prints no head",
         [] {
             // The Title alone would make a page, but the flag wins. The level setting still
             // applies: 1 + 3 - 1 = 3.
             return seq({meta({{"Title", "T"}, {"HTML Header Level", "3"}}), N(H1, {S("T")})});
         },
         FLAG_SNIPPET, "<h3 id=\"t\">T</h3>"},
        {"complete document asked by the caller: the first node closes the head, and with no "
         "heading the first paragraph titles the page",
         [] {
             return seq({P({S("x")}), P({S("y")})});
         },
         FLAG_COMPLETE, "\t<title>x</title>\n</head>\n<body>\n<p>x</p>\n\n<p>y</p>"},
        {"complete document asked by the caller: metadata prints inside the head",
         [] {
             // The language setting takes effect without a meta element of its own, and the title
             // still lands before the head closes.
             return seq({meta({{"Quotes Language", "French"}, {"Title", "t"}}),
                         P({N(DOUBLEQUOTED, {S("x")})})});
         },
         FLAG_COMPLETE, "\t<title>t</title>\n" + body_start + "<p>&#171;x&#187;</p>"},
    });
}

// The test for completeness also changes its argument: it rewrites the key strings in the tree
// into labels, in lower case without spaces. Callers that look at the keys afterwards see the
// labels.
TEST(HtmlHead, CompletenessTestTurnsKeysIntoLabels)
{
    node *empty = mk_node(METADATA);
    EXPECT_FALSE(is_html_complete_doc(empty));
    EXPECT_FALSE(is_html_complete_doc(nullptr));
    free_node(empty);

    // Six settings together still do not make a page. The last key is already in label form, so
    // both spellings have to be recognised.
    node *settings = meta({{"Base Header Level", "2"},
                           {"LaTeX Header Level", "1"},
                           {"ODF Header Level", "1"},
                           {"Quotes Language", "de"},
                           {"XHTML Header Level", "1"},
                           {"htmlheaderlevel", "1"}});
    EXPECT_FALSE(is_html_complete_doc(settings));
    EXPECT_STREQ(settings->children->str, "baseheaderlevel");
    EXPECT_STREQ(settings->children->next->str, "latexheaderlevel");
    free_node(settings);

    // The setting comes first on purpose: the search must go on past it to the key that makes a
    // page, and that key is turned into a label as well.
    node *titled = meta({{"Quotes Language", "de"}, {"My Key", "v"}});
    EXPECT_TRUE(is_html_complete_doc(titled));
    EXPECT_STREQ(titled->children->next->str, "mykey");
    free_node(titled);
}

// An id comes from the explicit label if there is one, otherwise from the heading text, in lower
// case and without spaces. Printed levels are kept between 1 and 6.
TEST(HtmlHead, HeadingIds)
{
    check_cases({
        {"automatic id from the text", [] { return N(H1, {S("Hello World")}); }, 0,
         "<h1 id=\"helloworld\">Hello World</h1>"},
        {"explicit label",
         [] {
             // The label replaces the id made from the text and is not printed as part of the
             // heading.
             return N(H2, {T(AUTOLABEL, "My Label"), S("Text")});
         },
         0, "<h2 id=\"mylabel\">Text</h2>"},
        {"explicit label even without automatic labels",
         [] {
             // The flag turns off only ids made from the text, so a label written in the document
             // still gives one.
             return N(H2, {T(AUTOLABEL, "lab"), S("Text")});
         },
         FLAG_NO_LABELS, "<h2 id=\"lab\">Text</h2>"},
        {"no automatic labels", [] { return N(H3, {S("A")}); }, FLAG_NO_LABELS, "<h3>A</h3>"},
        {"compatibility mode prints no id and no label",
         [] {
             return N(H1, {T(AUTOLABEL, "lab"), S("A")});
         },
         FLAG_COMPATIBILITY, "<h1>A</h1>"},
        {"headings are blocks",
         [] {
             return seq({P({S("p")}), N(H4, {S("h")})});
         },
         0, "<p>p</p>\n\n<h4 id=\"h\">h</h4>"},
        {"level is at most 6",
         [] {
             // 5 + 3 - 1 = 7, which is cut to 6.
             return seq({meta({{"Base Header Level", "3"}}), N(H5, {S("x")})});
         },
         0, "<h6 id=\"x\">x</h6>"},
        {"level is at least 1",
         [] {
             // 1 + 0 - 1 = 0, which is raised to 1.
             return seq({meta({{"Base Header Level", "0"}}), N(H1, {S("x")})});
         },
         0, "<h1 id=\"x\">x</h1>"},
        {"a huge base level does not overflow",
         [] {
             // The number is too large for 64 bits. It has to end up as a large level cut to 6,
             // not wrap round to a small or negative one.
             return seq({meta({{"baseheaderlevel", "99999999999999999999"}}), N(H6, {S("x")})});
         },
         0, "<h6 id=\"x\">x</h6>"},
        {"a level that is no number counts as 0",
         [] {
             // 2 + 0 - 1 = 1. Were the value ignored instead, the heading would stay at level 2.
             return seq({meta({{"baseheaderlevel", "two"}}), N(H2, {S("x")})});
         },
         0, "<h1 id=\"x\">x</h1>"},
    });
}

// A language is accepted by code or by English name, in upper or lower case.
TEST(HtmlHead, QuoteLanguagesByMetadataValue)
{
    // German Guillemets must not be taken for plain German: it gives the French marks in reverse
    // order. A name that is not known falls back to the English quotes.
    const std::vector<std::pair<const char *, std::string>> languages = {
        {"nl", "&#8222;x&#8221;"},
        {"Dutch", "&#8222;x&#8221;"},
        {"fr", "&#171;x&#187;"},
        {"french", "&#171;x&#187;"},
        {"DE", "&#8222;x&#8220;"},
        {"German", "&#8222;x&#8220;"},
        {"German Guillemets", "&#187;x&#171;"},
        {"sv", "&#8221;x&#8221;"},
        {"Swedish", "&#8221;x&#8221;"},
        {"Klingon", "&#8220;x&#8221;"},
    };
    for (const auto &[value, quoted] : languages) {
        SCOPED_TRACE(value);
        EXPECT_EQ(render(seq({meta({{"Quotes Language", value}}), P({N(DOUBLEQUOTED, {S("x")})})})),
                  "<p>" + quoted + "</p>");
    }
}

TEST(HtmlHead, WriterStateStaysOutOfTheFlagWord)
{
    // A document that metadata makes complete: the writer opens and closes the page, and the
    // scratch pad's flag word is still the caller's afterwards.
    for (int flags : {0, int(FLAG_SMART), int(FLAG_COMPLETE)}) {
        // The scratch pad and buffer are made by hand because the fixture's run stops short of the
        // closing tags, which print_html_document writes.
        scratch_pad *scratch = mk_scratch_pad(flags);
        GString *out = g_string_new("");
        node *tree = seq({meta({{"Title", "t"}}), P({S("x")})});
        print_html_document(out, tree, scratch);
        const std::string html = out->str;
        // If the writer noted an open head or body in this word, the value would differ from what
        // the caller passed.
        EXPECT_EQ(scratch->extensions, flags);
        EXPECT_NE(html.find("</head>\n<body>"), std::string::npos) << html;
        // 15 is the length of the closing text, 7 + 1 + 7 characters, so equality means that the
        // page ends with it.
        EXPECT_EQ(html.rfind("</body>\n</html>"), html.size() - 15) << html;
        free_node_tree(tree);
        g_string_free(out, true);
        free_scratch_pad(scratch);
    }
}

// The page's html element takes its lang from the "Language" key, when the value is a language
// tag or a language named in English; any other value gives no lang (a wrong one would mislead
// screen readers and spelling checkers), and the key stays a meta element either way.
TEST(HtmlHead, LanguageKeyGivesThePageItsLang)
{
    // The accepted values are trimmed, and a tag keeps its letter case. The refused ones each
    // break one rule, such as a first part of one letter, an empty part after a hyphen, a part of
    // ten letters, or digits where the language should be. The quote must not reach the attribute.
    const struct {
        const char *value;
        const char *element;
    } cases[] = {
        {"en", "<html lang=\"en\">"},
        {"  pt-BR ", "<html lang=\"pt-BR\">"},
        {"zh-Hant-TW", "<html lang=\"zh-Hant-TW\">"},
        {"German", "<html lang=\"de\">"},
        {"Specials # $ %", "<html>"},
        {"e", "<html>"},
        {"en--GB", "<html>"},
        {"en-", "<html>"},
        {"en-toolongsub", "<html>"},
        {"12", "<html>"},
        {"en\"x", "<html>"},
    };
    // The page can be opened because of its metadata or because the caller asked for it, and both
    // ways have to give the same html element.
    for (int flags : {0, static_cast<int>(FLAG_COMPLETE)}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.value) + (flags != 0 ? " (asked complete)" : ""));
            const std::string source = std::string("Title: T\nLanguage: ") + c.value + "\n\nx\n";
            char *out = markdown_to_string(source.c_str(), flags, HTML_FORMAT);
            ASSERT_NE(out, nullptr);
            const std::string page = out;
            // The text is copied and freed before the checks.
            std::free(out);
            // Searching backwards from position 0 can match only at the very start, so this tests
            // how the page begins.
            EXPECT_EQ(page.rfind(std::string("<!DOCTYPE html>\n") + c.element + "\n<head>\n", 0),
                      0u)
                << page;
            // The meta element is expected for refused values too, so a bad language is still on
            // record in the page.
            EXPECT_NE(page.find("<meta name=\"language\""), std::string::npos);
        }
    }
}

// A complete page must have a title element: without a Title key it takes the plain text of
// the first heading, and nothing when there is no heading (no text would name the page).
TEST(HtmlHead, PageWithoutTitleTakesTheFirstHeading)
{
    // 150 letters of two bytes make 300 bytes, well over the 200 byte limit that the last row
    // tests.
    std::string two_byte_letters;
    for (int i = 0; i < 150; ++i) two_byte_letters += "\xC3\xB8";
    // In that last row the title holds the a and 99 letters, 1 + 99 * 2 = 199 bytes. One more
    // letter would make 201.
    const struct {
        const char *name;
        std::string source;
        std::string title; // the one title element expected, empty for none
    } cases[] = {
        {"heading text without markup, label or note",
         "# A *marked* `code` \"quoted\" heading[^n] [label]\n\n[^n]: Note.\n",
         "<title>A marked code &quot;quoted&quot; heading</title>"},
        {"a later heading", "Text first.\n\n## Later -- on\n", "<title>Later \u2013 on</title>"},
        {"a link's text", "# See [the list](x) here\n", "<title>See the list here</title>"},
        {"metadata without a title", "Author: A\n\n# From the heading\n",
         "<title>From the heading</title>"},
        {"a Title key wins", "Title: Given\n\n# Not this\n", "<title>Given</title>"},
        {"no heading: the first paragraph", "Just *some* text.\n\nMore.\n",
         "<title>Just some text.</title>"},
        {"nothing to lend a title", "", "<title>Untitled</title>"},
        // 200 bytes would end inside the hundredth letter: the title stops before it.
        {"cut between characters", "# a" + two_byte_letters + "\n",
         "<title>a" + two_byte_letters.substr(0, 198) + "</title>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        char *out = markdown_to_string(c.source.c_str(), FLAG_SMART | FLAG_NOTES | FLAG_COMPLETE,
                                       HTML_FORMAT);
        ASSERT_NE(out, nullptr);
        const std::string page = out;
        std::free(out);
        // Only the head is searched, since the same words appear in the body and could hide a
        // missing title.
        const std::string head = page.substr(0, page.find("</head>"));
        const size_t first = head.find("<title>");
        if (c.title.empty()) {
            EXPECT_EQ(first, std::string::npos) << head;
            continue;
        }
        EXPECT_NE(head.find(c.title), std::string::npos) << head;
        // The second search starts just past the first title, so a page with two title elements
        // fails.
        EXPECT_EQ(head.find("<title>", first + 1), std::string::npos) << head;
    }
}
