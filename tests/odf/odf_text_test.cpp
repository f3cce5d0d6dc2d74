// The ODF writer's text: one escaper for element text and one for attributes, control bytes
// dropped, white space that ODF would collapse written as elements.
#include "odf_fixture.h"
#include "writers/xml_text.h"

namespace odf_test {
namespace {

// Runs one writer function on a fresh buffer and returns what it appended. The result is copied
// before g_string_free, whose true argument frees the characters along with the GString. Input
// goes in through c_str(), so a case can't test anything after a NUL byte.
std::string escaped(void (*escape)(GString *, const char *), const std::string &text)
{
    GString *out = g_string_new(nullptr);
    escape(out, text.c_str());
    std::string result = out->str;
    g_string_free(out, true);
    return result;
}

std::string as_text(const std::string &text)
{
    // A lambda without captures converts to the plain function pointer that escaped() takes; it
    // calls append_text with just the buffer and the text.
    return escaped([](GString *out, const char *t) { tolv::xml::append_text(out, t); }, text);
}
std::string as_attribute(const std::string &text)
{
    return escaped(tolv::xml::append_attribute, text);
}

TEST(OdfEscaping, TextAndAttributesAreSafeWhateverTheBytes)
{
    struct Case {
        const char *name;
        std::string input, text, attribute;
    };
    const std::string fffd = "\xef\xbf\xbd"; // U+FFFD
    // Literals such as "\x7f" "b" are split because a hex escape takes in every hex digit after
    // it, and b is one. The double quote shows where the two escapers differ: it stays as it is in
    // text but becomes &quot; in an attribute. Tabs and line ends become references there because
    // an XML parser turns literal ones in attribute values into spaces.
    const Case cases[] = {
        {"markup characters", "a<b>&\"c'", "a&lt;b&gt;&amp;\"c'", "a&lt;b&gt;&amp;&quot;c'"},
        {"white space kept, in attributes as references", "a\tb\nc\rd", "a\tb\nc\rd",
         "a&#9;b&#10;c&#13;d"},
        {"control bytes dropped",
         "a\x01\x02\x08\x0b\x0c\x1b\x1f\x7f"
         "b",
         "ab", "ab"},
        {"C1 controls dropped",
         "a\xc2\x80\xc2\x9f"
         "b",
         "ab", "ab"},
        {"characters XML forbids dropped",
         "a\xef\xbf\xbe\xef\xbf\xbf"
         "b",
         "ab", "ab"},
        {"stray and cut-short bytes made U+FFFD", "a\xff\xc3", "a" + fffd + fffd,
         "a" + fffd + fffd},
        // Each byte of a surrogate or an overlong form is replaced on its own.
        {"surrogates and overlong forms made U+FFFD", "\xed\xa0\x80\xc0\xaf",
         fffd + fffd + fffd + fffd + fffd, fffd + fffd + fffd + fffd + fffd},
        {"valid UTF-8 kept", "\xc3\xa9\xe2\x80\x94\xf0\x9f\x98\x80",
         "\xc3\xa9\xe2\x80\x94\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x80\x94\xf0\x9f\x98\x80"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(as_text(c.input), c.text);
        EXPECT_EQ(as_attribute(c.input), c.attribute);
    }
}

TEST(OdfEscaping, ParagraphTextTurnsTabsAndHardBreaksIntoElements)
{
    // Four spaces make one tab, so five give a tab and a space left over. Two spaces before a line
    // end make a hard break: the spaces stay and the element replaces the line end. With one space
    // the line end passes through unchanged.
    const struct {
        const char *input, *expected;
    } cases[] = {
        {"a    b", "a<text:tab/>b"},          {"a     b", "a<text:tab/> b"},
        {"a  \nb", "a  <text:line-break/>b"}, {"a \nb", "a \nb"},
        {"<&>\x0c", "&lt;&amp;&gt;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escaped(print_odf_string, c.input), c.expected) << c.input;
}

TEST(OdfEscaping, CodeKeepsEverySpaceTabAndLineEnd)
{
    // A lone space between characters stays literal, but at the start of the text or of a line it
    // becomes <text:s/>. A longer run becomes one element with its length in text:c.
    const struct {
        const char *input, *expected;
    } cases[] = {
        {"a b", "a b"},
        {"a  b", "a<text:s text:c=\"2\"/>b"},
        {" lead", "<text:s/>lead"},
        {"x\n  y\n z", "x<text:line-break/><text:s text:c=\"2\"/>y<text:line-break/><text:s/>z"},
        {"a\tb", "a<text:tab/>b"},
        {"<&>\x01", "&lt;&amp;&gt;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escaped(print_odf_code_string, c.input), c.expected) << c.input;
}

TEST(OdfText, CodeBlocksAndSpansKeepTheirSpaces)
{
    // The four-column code indent is removed first, so the eight spaces before c leave a count of
    // 4. The block's last line end adds no line break.
    EXPECT_EQ(body("    a   b\n        c\n"),
              "<text:p text:style-name=\"Preformatted_20_Text\">a<text:s "
              "text:c=\"3\"/>b<text:line-break/>"
              "<text:s text:c=\"4\"/>c</text:p>");
    EXPECT_TRUE(contains(body("Say `a  <b>`.\n"),
                         "<text:span text:style-name=\"Source_20_Text\">a<text:s "
                         "text:c=\"2\"/>&lt;b&gt;</text:span>"));
}

TEST(OdfText, MathCommentsAndUnresolvedFormsAreEscaped)
{
    const std::string math = body("Let $a<b & c$ and \\\\[x<y\\\\].\n");
    EXPECT_TRUE(contains(math, "<text:span text:style-name=\"math\">$a&lt;b &amp; c$</text:span>"))
        << math;
    EXPECT_TRUE(contains(math, "<text:span text:style-name=\"math\">\\[x&lt;y\\]</text:span>"))
        << math;
    // Only the comment's delimiters go. Its inner spaces stay next to the outer ones, hence two
    // spaces on each side.
    EXPECT_TRUE(contains(body("A <!-- x < y & z --> b.\n"), "A  x &lt; y &amp; z  b."));
    EXPECT_EQ(body("<!-- block <&> -->\n"),
              "<text:p text:style-name=\"Standard\"> block &lt;&amp;&gt; </text:p>");
    // A reference that resolves to nothing is written back as typed, brackets included, with its
    // markup characters escaped.
    EXPECT_TRUE(contains(body("See [#a<b&c].\n"), "See [#a&lt;b&amp;c]."));
    EXPECT_TRUE(contains(body("See ![x][a&<b].\n"), "See ![x][a&amp;&lt;b]."));
    // Raw HTML other than comments has no place in an office document.
    EXPECT_EQ(body("A <span>b</span> c.\n"),
              "<text:p text:style-name=\"Standard\">A b c.</text:p>");
}

TEST(OdfText, SmartTypographyFollowsTheQuoteLanguage)
{
    EXPECT_TRUE(contains(body("\"quoted\" it's...\n"), "&#8220;quoted&#8221; it&#8217;s&#8230;"));
    // German closes with &#8220;, the mark that opens by default, so the whole quoted word is
    // compared.
    EXPECT_TRUE(contains(body("Quotes Language: german\n\n\"quoted\"\n"), "&#8222;quoted&#8220;"));
}

} // namespace
} // namespace odf_test
