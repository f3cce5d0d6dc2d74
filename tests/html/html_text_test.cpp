// Localized typography and output offsets.
#include "html_fixture.h"
#include "writers/typography.h"

#include <array>

using namespace html_test;

TEST(HtmlText, LocalizedTypographyInEveryLanguage)
{
    // Kinds 0-3 (quotes) by language; 4-7 (dashes, ellipsis, apostrophe) are the same in all.
    const std::array<std::array<const char *, 4>, 6> quotes = {{
        {"&#8216;", "&#8217;", "&#8220;", "&#8221;"}, // English
        {"&#8216;", "&#8217;", "&#8222;", "&#8221;"}, // Dutch
        {"&#39;", "&#8217;", "&#171;", "&#187;"},     // French
        {"&#8218;", "&#8216;", "&#8222;", "&#8220;"}, // German
        {"&#8250;", "&#8249;", "&#187;", "&#171;"},   // German guillemets
        {"&#8217;", "&#8217;", "&#8221;", "&#8221;"}, // Swedish
    }};
    const std::array<const char *, 4> shared = {"&#8211;", "&#8212;", "&#8230;", "&#8217;"};
    // Goes through all 6 x 8 = 48 pairs. The rows of the table are indexed by the language number,
    // so their order has to follow the values that the scratch pad uses.
    for (int language = 0; language < 6; ++language) {
        for (int kind = 0; kind < 8; ++kind) {
            SCOPED_TRACE(testing::Message() << "language " << language << " kind " << kind);
            // A new scratch pad for each pair keeps anything from one round out of the next.
            scratch_pad *scratch = mk_scratch_pad(0);
            scratch->language = language;
            GString *out = g_string_new(nullptr);
            // The cast relies on the order of the enumerators: the four quotes first, then the
            // shared signs. Reordering them would break this test.
            print_html_localized_typography(out, static_cast<tolv::writers::Typography>(kind),
                                            scratch);
            // Kinds 4 to 7 map to entries 0 to 3 of the shared list. The comparison has to come
            // before the buffer is freed.
            EXPECT_STREQ(out->str, kind < 4 ? quotes[language][kind] : shared[kind - 4]);
            g_string_free(out, true);
            free_scratch_pad(scratch);
        }
    }
}

TEST(HtmlText, TypographyNodes)
{
    check_cases({
        {"quotes, dashes, ellipsis and apostrophe in English",
         [] {
             return P({N(SINGLEQUOTED, {S("s")}), N(DOUBLEQUOTED, {S("d")}), N(APOSTROPHE),
                       N(ENDASH), N(EMDASH), N(ELLIPSIS)});
         },
         0, "<p>&#8216;s&#8217;&#8220;d&#8221;&#8217;&#8211;&#8212;&#8230;</p>"},
        {"German quotes from the metadata",
         [] {
             // The metadata comes before the quotes, so the language is set by the time they
             // print, and it leaves nothing in the output itself.
             return seq({meta({{"quoteslanguage", "german"}}),
                         P({N(SINGLEQUOTED, {S("s")}), N(DOUBLEQUOTED, {S("d")})})});
         },
         0, "<p>&#8218;s&#8216;&#8222;d&#8220;</p>"},
    });
}

namespace {

std::string span(const std::string &html, const node *n)
{
    // The range is half open: the stop offset is one past the last byte, and equal offsets mean an
    // empty range.
    EXPECT_LE(n->out_start, n->out_stop);
    EXPECT_LE(n->out_stop, html.size());
    return html.substr(n->out_start, n->out_stop - n->out_start);
}

} // namespace

TEST(HtmlText, TrackedOutputOffsetsCoverEachNodesOutput)
{
    // The writer is kept in a variable because the nodes are read after the run and must still
    // exist then.
    Writer writer(FLAG_TRACK_OUTPUT);
    node *text = S("a&b");
    node *strong_text = S("c");
    node *strong = N(STRONG, {strong_text});
    node *para = P({text, strong});
    node *fence = T(FENCETYPE, "sh");
    node *code = T(VERBATIM, "ls\n", {fence});
    node *item_text = S("i");
    node *list = N(BULLETLIST, {N(LISTITEM, {N(LIST, {N(PLAIN, {item_text})})})});
    const std::string html = writer.run(seq({para, code, list}));
    // An assertion that ends the test, since offsets into a different text would mean nothing.
    // They count output bytes: "a&b" covers 7, not 3.
    ASSERT_EQ(html, "<p>a&amp;b<strong>c</strong></p>\n\n<pre><code class=\"sh\">ls\n</code></pre>"
                    "\n\n<ul>\n<li>i</li>\n</ul>");
    EXPECT_EQ(span(html, text), "a&amp;b");
    EXPECT_EQ(span(html, strong_text), "c");
    // A paragraph's and a strong span's output start inside their opening tags.
    EXPECT_EQ(span(html, para), "a&amp;b<strong>c</strong></p>");
    EXPECT_EQ(span(html, strong), "c</strong>");
    EXPECT_EQ(span(html, code), "ls\n");
    // The fence's text appears as the class in the opening tag, yet its range is empty and sits
    // where the code begins.
    EXPECT_EQ(fence->out_start, html.find("ls\n"));
    EXPECT_EQ(fence->out_stop, fence->out_start);
    EXPECT_EQ(span(html, item_text), "i");
    // A list's range takes in the blank line before it and its opening tag, unlike a paragraph's.
    EXPECT_EQ(span(html, list), "\n\n<ul>\n<li>i</li>\n</ul>");
}

TEST(HtmlText, UntrackedOutputStillMarksBlockStarts)
{
    Writer writer(0);
    node *text = S("x");
    node *para = P({text});
    writer.run(seq({N(HORIZONTALRULE), para}));
    // The rule, the blank line and the opening tag make 6 + 2 + 3 = 11 characters, so the start
    // lies just inside the paragraph.
    EXPECT_EQ(para->out_start, std::string("<hr />\n\n<p>").size());
    // Without tracking the stop stays 0, below the start, so the pair is not usable as a range.
    EXPECT_EQ(para->out_stop, 0u);
    EXPECT_EQ(text->out_start, 0u);
    EXPECT_EQ(text->out_stop, 0u);
}
