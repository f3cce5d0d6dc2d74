// Links and images: resolution against definitions, written forms of unresolved references,
// attribute escaping, figures and e-mail obfuscation.
#include "html_fixture.h"

using namespace html_test;

// Each case gives a name, a function that builds the node tree, the flags and the expected HTML.
// The trees are built by hand, so no Markdown parsing is involved. The arguments after a link's
// content are its label, destination and title; a null label means that none was written.
TEST(HtmlLinks, ResolvedAndUnresolvedLinks)
{
    check_cases({
        {"inline link escapes destination and title",
         [] { return P({link({S("site")}, nullptr, "http://x.org/?a=1&b=\"2\"", "T <q>")}); }, 0,
         "<p><a href=\"http://x.org/?a=1&amp;b=&quot;2&quot;\" title=\"T &lt;q&gt;\">site</a></p>"},
        {"empty title prints no title", [] { return P({link({S("s")}, nullptr, "u", "")}); }, 0,
         "<p><a href=\"u\">s</a></p>"},
        {"reference link takes the definition's destination, title and attributes",
         [] {
             // The definition stands after the paragraph that uses it, so resolution has to see
             // the whole tree and not just what came earlier.
             return seq({P({link({S("text")}, "Ref", nullptr, nullptr)}),
                         definition("Ref", "http://r", "RT", attr("class", "c\"x"))});
         },
         0, "<p><a href=\"http://r\" title=\"RT\" class=\"c&quot;x\">text</a></p>"},
        {"two links share one definition's attributes",
         [] {
             // The attributes have to stay with the definition. If the first link took them over,
             // the second would print without rel.
             return seq(
                 {P({link({S("a")}, "r", nullptr, nullptr), link({S("b")}, "r", nullptr, nullptr)}),
                  definition("r", "u", nullptr, attr("rel", "x"))});
         },
         0, "<p><a href=\"u\" rel=\"x\">a</a><a href=\"u\" rel=\"x\">b</a></p>"},
        {"link without label or destination finds a heading by its text",
         [] {
             // With neither label nor destination, the link's own text serves as the label, here
             // Intro, and the heading's id is that text in lower case.
             return seq({N(H1, {S("Intro")}), P({link({S("Intro")}, nullptr, nullptr, nullptr)})});
         },
         0, "<h1 id=\"intro\">Intro</h1>\n\n<p><a href=\"#intro\">Intro</a></p>"},
        {"unresolved reference prints as written with its label",
         [] { return P({link({S("t")}, "no <pe>", nullptr, nullptr)}); }, 0,
         "<p>[t][no &lt;pe&gt;]</p>"},
        {"unresolved reference written without a second label keeps its trailing text",
         [] {
             // This string is what followed the first pair of brackets in the source. It is
             // printed back unchanged, giving "[t] []", where the next case, which has no such
             // string, gives "[t][t]".
             node *l = link({S("t")}, "t", nullptr, nullptr);
             l->str = strdup(" []");
             return P({l});
         },
         0, "<p>[t] []</p>"},
        {"unresolved bare brackets print the text as label",
         [] { return P({link({S("t")}, nullptr, nullptr, nullptr)}); }, 0, "<p>[t][t]</p>"},
        {"of two definitions of one label, the later one is used",
         [] {
             return seq({P({link({S("a")}, "r", nullptr, nullptr)}),
                         definition("r", "one", nullptr, nullptr),
                         definition("r", "two", nullptr, nullptr)});
         },
         0, "<p><a href=\"two\">a</a></p>"},
        {"a definition added after links were resolved is found too",
         [] {
             // The heading's text is also r, and a heading can answer for its own text. Both links
             // still go to u, so a written definition wins over a heading's automatic target,
             // whether the link stands before or after that heading.
             return seq({P({link({S("a")}, "r", nullptr, nullptr)}), N(H1, {S("r")}),
                         P({link({S("b")}, "r", nullptr, nullptr)}),
                         definition("r", "u", nullptr, nullptr)});
         },
         0, "<p><a href=\"u\">a</a></p>\n\n<h1 id=\"r\">r</h1>\n\n<p><a href=\"u\">b</a></p>"},
    });
}

// Many targets: every heading registers one, and each reference finds its own among them.
TEST(HtmlLinks, ReferencesAmongManyTargets)
{
    std::string text, expected;
    for (int k = 0; k < 400; ++k) text += "# Part " + std::to_string(k) + "\n\n";
    // Steps of 97 pick the headings 0, 97, 194, 291 and 388, which spreads five references over
    // the 400 targets.
    for (int k = 0; k < 400; k += 97) text += "[Part " + std::to_string(k) + "], ";
    text += "\n";
    // This goes through the parser, unlike the cases built from nodes. The returned string belongs
    // to the caller, hence the free at the end.
    char *html = markdown_to_string(text.c_str(), 0, HTML_FORMAT);
    // Stops the test here on null, because building a std::string from a null pointer below is
    // undefined.
    ASSERT_NE(html, nullptr);
    // An id drops the space and the capital, so "Part 97" becomes part97. The quote after the
    // number in the search text makes the whole id match, not just its beginning.
    for (int k = 0; k < 400; k += 97)
        EXPECT_NE(std::string(html).find("<a href=\"#part" + std::to_string(k) + "\">Part " +
                                         std::to_string(k) + "</a>"),
                  std::string::npos)
            << k;
    std::free(html);
}

TEST(HtmlLinks, Images)
{
    check_cases({
        {"source is attribute text",
         [] { return P({image(IMAGE, {S("alt <x>")}, nullptr, "a\"onerror=\"x.png", "")}); }, 0,
         "<p><img src=\"a&quot;onerror=&quot;x.png\" alt=\"alt &lt;x&gt;\" /></p>"},
        {"reference image with id, title, size and other attributes",
         [] {
             // The label Pic gives the id in lower case. Width and height leave the attribute list
             // and share one style, height first although width was given first, while class stays
             // an attribute of its own.
             return seq({P({image(IMAGE, {S("pic")}, "Pic", nullptr, nullptr)}),
                         definition("Pic", "p.png", "A title",
                                    seq({attr("width", "40px"), attr("height", "20\"px"),
                                         attr("class", "big")}))});
         },
         0,
         "<p><img src=\"p.png\" alt=\"pic\" id=\"pic\" title=\"A title\" "
         "style=\"height:20&quot;px;width:40px;\" class=\"big\" /></p>"},
        {"compatibility mode prints no id",
         [] {
             return seq({P({image(IMAGE, {S("pic")}, "Pic", nullptr, nullptr)}),
                         definition("Pic", "p.png", nullptr)});
         },
         FLAG_COMPATIBILITY, "<p><img src=\"p.png\" alt=\"pic\" /></p>"},
        {"image without text takes its title as alternate text",
         [] { return P({image(IMAGE, {}, nullptr, "p.png", "A \"t\"")}); }, 0,
         "<p><img src=\"p.png\" alt=\"A &quot;t&quot;\" title=\"A &quot;t&quot;\" /></p>"},
        {"image block is a figure with its caption",
         [] {
             // The content is used twice, as the alternate text and as the caption.
             return seq({P({S("p")}), image(IMAGEBLOCK, {S("Cap")}, nullptr, "c.png", "Tt")});
         },
         0,
         "<p>p</p>\n\n<figure>\n<img src=\"c.png\" alt=\"Cap\" title=\"Tt\" />\n"
         "<figcaption>Cap</figcaption></figure>"},
        {"unresolved image",
         [] { return P({image(IMAGE, {S("x")}, "missing", nullptr, nullptr)}); }, 0,
         "<p>![x][missing]</p>"},
        {"unresolved image block closes its figure",
         [] {
             // The opening figure tag is already written when the lookup fails, so the closing tag
             // must follow on this path too, or the next paragraph would end up inside the figure.
             return seq({image(IMAGEBLOCK, {S("x")}, "missing", nullptr, nullptr), P({S("p")})});
         },
         0, "<figure>\n![x][missing]</figure>\n\n<p>p</p>"},
    });
}

namespace {

/* Decodes a text made only of numeric character references; empty if anything else is in it. */
std::string decode_references(const std::string &text, bool *saw_hex, bool *saw_decimal)
{
    // Reads one reference per round: "&#x61;" and "&#97;" both give the letter a. The two flags
    // are set to true but not cleared here, so one pair can gather the forms seen over several
    // calls.
    std::string decoded;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(';', at);
        if (text.compare(at, 2, "&#") != 0 || end == std::string::npos) return "";
        // The check above makes this index valid: "&#" stands at this position and a semicolon
        // comes somewhere after it.
        const bool hex = text[at + 2] == 'x';
        const std::string digits = text.substr(at + (hex ? 3 : 2), end - at - (hex ? 3 : 2));
        // Checked before std::stoi, which throws on empty digits and would silently stop at a
        // stray character. Hexadecimal digits must be lower case.
        if (digits.empty() ||
            digits.find_first_not_of(hex ? "0123456789abcdef" : "0123456789") != std::string::npos)
            return "";
        (hex ? *saw_hex : *saw_decimal) = true;
        // Each reference becomes a single byte, which is enough for the ASCII texts used here.
        decoded += static_cast<char>(std::stoi(digits, nullptr, hex ? 16 : 10));
        at = end + 1;
    }
    return decoded;
}

/* The text between two markers, or a marker-free failure text. */
std::string between(const std::string &text, const std::string &open, const std::string &close)
{
    const size_t start = text.find(open);
    // The failure text starts with "<", so decode_references turns it into an empty string and the
    // comparison in the test fails.
    if (start == std::string::npos) return "<no " + open + ">";
    const size_t stop = text.find(close, start + open.size());
    if (stop == std::string::npos) return "<no " + close + ">";
    return text.substr(start + open.size(), stop - start - open.size());
}

} // namespace

TEST(HtmlLinks, MailtoLinksAreObfuscated)
{
    // The address has 50 characters and the link text 40, so there are 90 random picks in all.
    const std::string address = "mailto:someone.with.a.rather.long.name@example.org";
    const std::string html = render(
        P({link({S("write to someone.with.a.rather.long.name")}, nullptr, address.c_str(), ""),
           S(" after")}),
        FLAG_OBFUSCATE);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(html.rfind("<p><a href=\"", 0), 0u) << html;
    ASSERT_NE(html.find("</a> after</p>"), std::string::npos) << html;
    bool saw_hex = false;
    bool saw_decimal = false;
    // Decoding first makes the comparison independent of the random forms. The "mailto:" prefix is
    // encoded along with the rest.
    EXPECT_EQ(decode_references(between(html, "href=\"", "\">"), &saw_hex, &saw_decimal), address);
    EXPECT_EQ(decode_references(between(html, "\">", "</a>"), &saw_hex, &saw_decimal),
              "write to someone.with.a.rather.long.name");
    // Each character picks its form at random; over about ninety characters both appear.
    EXPECT_TRUE(saw_hex);
    EXPECT_TRUE(saw_decimal);
}

TEST(HtmlLinks, MailtoLinksArePlainWithoutTheFlag)
{
    EXPECT_EQ(render(P({link({S("me")}, nullptr, "mailto:a@b", "")})),
              "<p><a href=\"mailto:a@b\">me</a></p>");
}

TEST(HtmlLinks, ObfuscationStillEscapesMarkup)
{
    // Markup characters keep their named entities even under the flag. Such text would make
    // decode_references return an empty string, as it accepts numeric references only.
    const std::string html = render(P({link({S("<&>")}, nullptr, "mailto:a", "")}), FLAG_OBFUSCATE);
    EXPECT_NE(html.find(">&lt;&amp;&gt;</a>"), std::string::npos) << html;
}
