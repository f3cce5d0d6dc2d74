// The OPML writer, end to end: the output is read back with libxml2, so every case checks that
// it is well-formed XML as well as the outline it describes.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "library/gstring.h"
#include "library/nodes.h"
#include "tolv/compat.h"
#include "writers/writers.h"

namespace {

std::string opml_of(const std::string &text, int flags = 0)
{
    char *out = markdown_to_string(text.c_str(), flags, OPML_FORMAT);
    std::string result = out ? out : "";
    std::free(out);
    return result;
}

struct XmlDocument {
    xmlDocPtr doc = nullptr;
    explicit XmlDocument(const std::string &xml)
        : doc(xmlReadMemory(xml.data(), int(xml.size()), "outline.opml", nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
    {
    }
    ~XmlDocument() { xmlFreeDoc(doc); }
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;
};

bool named(xmlNodePtr n, const char *name)
{
    return n->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char *>(n->name), name) == 0;
}

xmlNodePtr child_named(xmlNodePtr parent, const char *name)
{
    for (xmlNodePtr n = parent ? parent->children : nullptr; n; n = n->next)
        if (named(n, name)) return n;
    return nullptr;
}

std::string attribute(xmlNodePtr n, const char *name)
{
    xmlChar *value = xmlGetProp(n, reinterpret_cast<const xmlChar *>(name));
    std::string result = value ? reinterpret_cast<const char *>(value) : "(none)";
    xmlFree(value);
    return result;
}

// The outline elements below `parent` as text[note](children), siblings separated by commas.
std::string shape(xmlNodePtr parent)
{
    std::string out;
    for (xmlNodePtr n = parent->children; n; n = n->next) {
        if (!named(n, "outline")) continue;
        if (!out.empty()) out += ",";
        out += attribute(n, "text") + "[" + attribute(n, "_note") + "]";
        const std::string children = shape(n);
        if (!children.empty()) out += "(" + children + ")";
    }
    return out;
}

// The outline of an OPML text; "not XML" when libxml2 cannot read it.
std::string outline_of(const std::string &opml)
{
    XmlDocument xml(opml);
    if (!xml.doc) return "not XML";
    xmlNodePtr root = xmlDocGetRootElement(xml.doc);
    if (!root || !named(root, "opml") || attribute(root, "version") != "1.0") return "no opml root";
    xmlNodePtr body = child_named(root, "body");
    return body ? shape(body) : "no body";
}

struct OutlineCase {
    const char *name;
    std::string input;
    std::string outline;
};

class OpmlOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OpmlOutline, WritesTheOutline)
{
    const OutlineCase &c = GetParam();
    EXPECT_EQ(outline_of(opml_of(c.input)), c.outline);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpmlOutline,
    ::testing::Values(
        OutlineCase{"NestedByLevel", "# A\n## B\n## C\n# D\n", "A[](B[],C[]),D[]"},
        OutlineCase{"LinesBecomeTheNote", "# H\nx\ny\n", "H[x\ny\n]"},
        OutlineCase{"GroupsJoinedByOneLineEnd", "# H\nx\n\ny\n", "H[x\n\ny\n]"},
        OutlineCase{"ThreeLevelsAndBack", "# A\n## B\n### C\n## D\n# E\n", "A[](B[](C[]),D[]),E[]"},
        // A section more than one level deeper than the one before it goes under the nearest
        // shallower section, and what follows keeps its own place.
        OutlineCase{"SkippedLevelUnderNearestShallower", "# A\n### C\nc\n## B\n# D\n",
                    "A[](C[c\n],B[]),D[]"},
        OutlineCase{"SkippedLevelsUnderADeeperSection", "# A\n## B\n###### F\n### C\n",
                    "A[](B[](F[],C[]))"},
        OutlineCase{"DeepFirstSectionStaysAtTheTop", "### C\n## B\n#### D\n# A\n",
                    "C[],B[](D[]),A[]"},
        OutlineCase{"MarkupCharactersEscaped", "# \"a\" & <b>\n1 < 2 & 3 > \"2\"\n",
                    "\"a\" & <b>[1 < 2 & 3 > \"2\"\n]"},
        OutlineCase{"CarriageReturnLineEnds", "# H\r\nx\r\n", "H[x\n\n]"},
        // Code blocks belong to the note of their section, whole: a "#" line in them opens no
        // section, and their blank lines stay as they are.
        OutlineCase{"FencedCodeInTheNote", "# Title\n\n```sh\n# a comment\necho hi\n```\n",
                    "Title[```sh\n# a comment\necho hi\n```\n]"},
        OutlineCase{"FencedCodeKeepsItsBlankLines", "# T\n````\n## x\n\n\n  \ny\n````\n## U\n",
                    "T[````\n## x\n\n\n  \ny\n````\n](U[])"},
        OutlineCase{"CodeBeforeTheFirstHeadingIsBodyText", "```\n# c\n```\n# H\n", "H[]"},
        OutlineCase{"IndentedCodeBeforeASetextLine", "# T\n\n    code\n\n    more\n===\n",
                    "T[    code\n\n    more\n\n===\n]"},
        // An unclosed fence is no code block (as in the document grammar).
        OutlineCase{"UnclosedFenceIsText", "# T\n```\n# c\n", "T[```\n],c[]"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OpmlWriter, DocumentFrame)
{
    EXPECT_EQ(opml_of("# A\nx\n## B\n"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<opml version=\"1.0\">\n<body>\n"
              "<outline text=\"A\" _note=\"x&#10;\"><outline text=\"B\" _note=\"\"></outline>\n"
              "</outline>\n</body>\n</opml>");
}

TEST(OpmlWriter, MetadataGivesTheTitleAndAClosingOutline)
{
    const std::string opml = opml_of("Title: The  \"T\"  \nAuthor Name: Me\n\n# A\n");
    EXPECT_NE(opml.find("<head><title>The  &quot;T&quot;</title></head>\n<body>\n"),
              std::string::npos)
        << opml;
    EXPECT_EQ(outline_of(opml), "A[],Metadata[(none)](Title[The  \"T\"  ],Author Name[Me])");

    const std::string none = opml_of("# A\n");
    EXPECT_EQ(none.find("<head>"), std::string::npos);
    EXPECT_EQ(none.find("Metadata"), std::string::npos);
}

TEST(OpmlWriter, LinesBeforeTheFirstHeadingAreBodyText)
{
    XmlDocument xml(opml_of("intro & more\n\n# A\n"));
    ASSERT_NE(xml.doc, nullptr);
    xmlNodePtr body = child_named(xmlDocGetRootElement(xml.doc), "body");
    ASSERT_NE(body, nullptr);
    xmlChar *text = xmlNodeGetContent(body);
    EXPECT_NE(std::strstr(reinterpret_cast<const char *>(text), "intro & more"), nullptr);
    xmlFree(text);
}

// Bytes that XML cannot carry never reach the output: control bytes are dropped, broken UTF-8
// and the non-characters U+FFFE/U+FFFF become U+FFFD, valid UTF-8 passes unchanged.
TEST(OpmlWriter, WellFormedForAnyBytes)
{
    struct Case {
        std::string heading;
        std::string expected_text;
    } cases[] = {
        // 0x01 is reserved by the engine and comes in as U+FFFD; the other controls are dropped.
        {"a\x01"
         "b\x07"
         "c\x1b"
         "d\x7f",
         "a\xEF\xBF\xBD"
         "bcd\x7f"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"x\x80y", "x\xEF\xBF\xBDy"},                                 // stray continuation byte
        {"x\xC3", "x\xEF\xBF\xBD"},                                   // cut short at the line end
        {"x\xC0\xAFy", "x\xEF\xBF\xBD\xEF\xBF\xBDy"},                 // overlong form
        {"x\xED\xA0\x80y", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy"}, // a surrogate
        {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "x\xEF\xBF\xBDy\xEF\xBF\xBDz"},
        {"x\xF4\x90\x80\x80y", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy"},
    };
    for (const Case &c : cases) {
        const std::string opml = opml_of("# " + c.heading + "\n" + c.heading + "\n");
        EXPECT_EQ(outline_of(opml), c.expected_text + "[" + c.expected_text + "\n]") << opml;
    }
}

// Every single byte value, in headings, notes and metadata, gives a document libxml2 reads.
TEST(OpmlWriter, WellFormedForEveryByteValue)
{
    for (int byte = 1; byte < 256; ++byte) {
        const std::string b(1, char(byte));
        const std::string text = "Title: a" + b + "z\nKey" + b + ": v" + b + "\n\n" + "# h" + b +
                                 "\nline " + b + b + "\n" + b + "\n";
        EXPECT_NE(outline_of(opml_of(text)), "not XML") << "byte " << byte;
    }
}

// Thousands of nested inline openers in a heading must neither crash nor lose the text.
TEST(OpmlWriter, DeeplyNestedHeadingText)
{
    for (const char *opener : {"*", "[", "_", "<", "{++"}) {
        std::string heading;
        for (int i = 0; i < 4000; ++i) heading += opener;
        heading += "x";
        const std::string outline = outline_of(opml_of("# " + heading + "\nline\n"));
        ASSERT_NE(outline, "not XML") << opener;
        EXPECT_NE(outline.find(std::string(opener) + "x"), std::string::npos) << opener;
        EXPECT_NE(outline.find("line"), std::string::npos) << opener;
    }
}

} // namespace

namespace {

// The outline grammar builds no other kinds: any other one is reported and skipped, and the
// host goes on.
TEST(OpmlWriter, UnknownKindIsReportedAndSkipped)
{
    GString *out = g_string_new("");
    node *link = mk_node(LINK);
    ::testing::internal::CaptureStderr();
    print_opml_node(out, link);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "print_opml_node encountered unknown element key = 23\n");
    EXPECT_STREQ(out->str, "");
    free_node(link);
    g_string_free(out, true);
}

} // namespace
