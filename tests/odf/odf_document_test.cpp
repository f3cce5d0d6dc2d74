// The document around the body: the prologue in the schema's order, the metadata as
// office:meta, every used style defined, and what the writer does with nodes it cannot print.
#include "hostile_document.h"
#include "odf_fixture.h"

#include "document/tolv_string.h"
#include "platform/text.h"
#include "platform/user_defaults.h"

#include <cstring>

namespace odf_test {
namespace {

// The end of each flat document, without a line end after it. The empty document and the file
// written by the command are both checked against it.
constexpr const char *kClosing = "</office:text>\n</office:body>\n</office:document>";

TEST(OdfDocument, ThePrologueStandsInTheSchemasOrder)
{
    const std::string out = convert("Title: T\n\nText.\n");
    // rfind with position 0 can match only at the very start, so this tests that the output begins
    // with the XML declaration and the root element.
    EXPECT_EQ(out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document ", 0), 0u);
    // The title in the input is what brings office:meta into the list, since a document without
    // metadata has none. The last entry has no closing bracket because the paragraph's tag carries
    // attributes.
    const char *const order[] = {"<office:meta>",          "<office:font-face-decls>",
                                 "<office:styles>",        "<office:automatic-styles>",
                                 "<office:master-styles>", "<office:body>",
                                 "<office:text>",          "<text:p"};
    size_t at = 0;
    // Each search starts where the last element was found, so an element that stands too early is
    // not found again and is reported by name.
    for (const char *element : order) {
        const size_t next = out.find(element, at);
        ASSERT_NE(next, std::string::npos) << element << " missing or out of order";
        at = next;
    }
    EXPECT_EQ(count_of(out, "<office:meta>"), 1u);
    EXPECT_TRUE(contains(out, "office:version=\"1.2\""));
    EXPECT_TRUE(contains(out, "office:mimetype=\"application/vnd.oasis.opendocument.text\""));
}

TEST(OdfDocument, AnEmptyDocumentIsAWholeDocument)
{
    // Empty input still gives the prologue, the styles and a body that is opened and closed. Only
    // office:meta is left out.
    const std::string out = convert("");
    EXPECT_FALSE(contains(out, "<office:meta>"));
    EXPECT_TRUE(contains(out, "</office:master-styles>\n<office:body>\n<office:text>\n"));
    EXPECT_EQ(body_of(out), "");
    // Comparing the tail instead of searching for it also proves that nothing follows the root's
    // closing tag.
    EXPECT_EQ(out.substr(out.size() - std::strlen(kClosing)), kClosing);
}

// The author is the document's creator, and the title, authors and date open the body.
TEST(OdfDocument, TheTitleAuthorsAndDateAreFieldsAndTheTitleBlock)
{
    const std::string out =
        convert("Title: Only <&>\nAuthor: Ada <&>\n    Ben\nDate: May 1, 2024\n");
    // The two lines of the Author value are two authors: joined by "; " in the metadata and parted
    // by a line break in the body. The text is matched as one run up to the font declarations, so
    // the order of the fields counts too.
    EXPECT_TRUE(contains(out,
                         "<office:meta>\n<dc:title>Only &lt;&amp;&gt;</dc:title>\n"
                         "<meta:initial-creator>Ada &lt;&amp;&gt;; Ben</meta:initial-creator>\n"
                         "<dc:creator>Ada &lt;&amp;&gt;; Ben</dc:creator>\n"
                         "<dc:date>2024-05-01T00:00:00</dc:date>\n</office:meta>\n"
                         "<office:font-face-decls>"))
        << out;
    EXPECT_EQ(
        body_of(out),
        "<text:p text:style-name=\"Title\">Only &lt;&amp;&gt;</text:p>\n"
        "<text:p text:style-name=\"Tolv-Author\">Ada &lt;&amp;&gt;<text:line-break/>Ben</text:p>\n"
        "<text:p text:style-name=\"Tolv-Date\">May 1, 2024</text:p>");
    // Without those keys, or with empty values, there is no block.
    EXPECT_EQ(body_of(convert("Other: x\n")), "");
    // The tree is built by hand to get a value of white space only: a METADATA node holds the key,
    // and the key holds its value as a child.
    node *meta = mk_node(METADATA);
    meta->children = mk_pos_node(METADATAKEY, "Author", 0, 0);
    meta->children->children = mk_pos_node(METADATAVALUE, " \n  ", 0, 0);
    const std::string blank = document_of_tree(meta);
    EXPECT_EQ(body_of(blank), "");
    // The one word covers both meta:initial-creator and dc:creator.
    EXPECT_FALSE(contains(blank, "creator")) << blank;
}

// dc:date holds a date-time: a date that reads as one fills it, any other stays a user field.
TEST(OdfDocument, ADateThatReadsAsADateFillsTheDocumentsDate)
{
    // What the accepted rows show: missing times become 00:00:00, missing seconds 00, fractions of
    // a second are dropped, and a zone is kept as written. What the others show: the day must
    // exist (29 February in 2024 but not in 2023), the hour stops at 23, the year has four digits,
    // and 12/05/2024, which could be two different days, is not read.
    const struct {
        const char *written, *field; // field "" when the date is not read
    } cases[] = {
        {"2024-05-01", "2024-05-01T00:00:00"},
        {"2024-05-01T09:30", "2024-05-01T09:30:00"},
        {"2024-05-01 09:30:15.25+02:00", "2024-05-01T09:30:15+02:00"},
        {"2024-05-01T23:59:59Z", "2024-05-01T23:59:59Z"},
        {"2024/5/1", "2024-05-01T00:00:00"},
        {"May 1, 2024", "2024-05-01T00:00:00"},
        {"1 September 2024", "2024-09-01T00:00:00"},
        {"Jan. 5 2024", "2024-01-05T00:00:00"},
        {"29 Feb 2024", "2024-02-29T00:00:00"},
        {"29 Feb 2023", ""},
        {"2024-02-30", ""},
        {"2024-13-01", ""},
        {"2024-05-01T24:00", ""},
        {"2024-05-01 noon", ""},
        {"12/05/2024", ""},
        {"Spring 2024", ""},
        {"Mayday 1, 2024", ""},
        {"20240-05-01", ""},
    };
    for (const auto &c : cases) {
        const std::string out = convert(std::string("Date: ") + c.written + "\n\nText.\n");
        // An empty field sends the case to the other branch. "2024/5/1" must give dc:date and no
        // user field; "Spring 2024" must give the user field and no dc:date. The two never appear
        // together.
        if (c.field[0] != '\0') {
            EXPECT_TRUE(contains(out, std::string("<dc:date>") + c.field + "</dc:date>"))
                << c.written;
            EXPECT_FALSE(contains(out, "meta:name=\"Date\"")) << c.written;
        } else {
            EXPECT_FALSE(contains(out, "<dc:date>")) << c.written;
            EXPECT_TRUE(
                contains(out, std::string("<meta:user-defined meta:name=\"Date\">") + c.written))
                << c.written;
        }
        // The line shown under the title keeps the author's spelling in both cases: "Jan. 5 2024"
        // is printed as such though the metadata holds 2024-01-05.
        EXPECT_TRUE(contains(body_of(out), std::string("<text:p text:style-name=\"Tolv-Date\">") +
                                               c.written + "</text:p>"))
            << c.written;
    }
}

TEST(OdfDocument, MetadataKeysAreElementsFieldsOrSettings)
{
    // One document with the three kinds of key: those with an element of their own (Title,
    // Keywords), one that is unknown and becomes a user field (My Field, its trailing spaces cut),
    // and settings that steer the conversion.
    const std::string out =
        convert("Title: The Title\nKeywords: a, b\nCSS: style.css\nLaTeX Mode: memoir\nQuotes "
                "Language: french\n"
                "Base Header Level: 2\nMy Field: Value <&>  \n\n# Head\n\n\"q\"\n");
    EXPECT_TRUE(contains(out, "<dc:title>The Title</dc:title>\n"));
    EXPECT_TRUE(contains(out, "<meta:keyword>a, b</meta:keyword>\n"));
    EXPECT_TRUE(contains(
        out,
        "<meta:user-defined meta:name=\"My Field\">Value &lt;&amp;&gt;</meta:user-defined>\n"));
    // Settings leave no trace of their own in the output. For the base level the key's name is
    // searched, since its value, 2, would turn up elsewhere.
    for (const char *absent : {"style.css", "memoir", "french", "Base Header"})
        EXPECT_FALSE(contains(out, absent)) << absent;
    // The settings still work: the single # comes out at level 2, and the quotes below are French.
    EXPECT_TRUE(contains(out, "text:outline-level=\"2\""));
    EXPECT_TRUE(contains(out, "&#171;q&#187;")) << "French quotes";
}

TEST(OdfDocument, MetadataValuesHoldNoMarkup)
{
    // Continuation lines and runs of spaces stay text: office:meta's elements hold strings.
    const std::string out = convert("Title: Two    spaced\n    lines  \nOther: x\n\nText.\n");
    // Only the part inside dc:title is cut out and checked, because the same title in the body may
    // well hold text: elements for its spaces and line ends.
    const size_t start = out.find("<dc:title>"), end = out.find("</dc:title>");
    ASSERT_NE(end, std::string::npos);
    const std::string title = out.substr(start, end - start);
    EXPECT_FALSE(contains(title, "<text:")) << title;
}

TEST(OdfDocument, AKeysNameIsAnAttributeWithoutMarkup)
{
    // Keys of the grammar hold letters, digits and a few marks; a tree from elsewhere may hold
    // anything, and the name stays an attribute value.
    node *meta = mk_node(METADATA);
    // The name holds a run of four spaces, the characters XML reserves, a form feed and a tab.
    node *key = mk_pos_node(METADATAKEY, "Odd    <\"&>\x0c\tkey", 0, 0);
    key->children = mk_pos_node(METADATAVALUE, "v", 0, 0);
    meta->children = key;
    const std::string out = document_of_tree(meta);
    // The spaces stay as they are, the form feed goes, and the tab becomes &#9;, since an XML
    // reader turns a literal tab in an attribute into a space.
    EXPECT_TRUE(contains(
        out,
        "<meta:user-defined meta:name=\"Odd    &lt;&quot;&amp;&gt;&#9;key\">v</meta:user-defined>"))
        << out;
}

TEST(OdfDocument, TheOdfHeaderIsCopiedRawBeforeTheBody)
{
    // The value appears twice: escaped, as a user field like other keys, and as raw markup between
    // the master styles and the body.
    const std::string out = convert("ODF Header: <office:settings/>\n\nText.\n");
    EXPECT_TRUE(contains(out, "<meta:user-defined meta:name=\"ODF "
                              "Header\">&lt;office:settings/&gt;</meta:user-defined>"));
    EXPECT_TRUE(contains(out, "</office:master-styles>\n<office:settings/>\n<office:body>")) << out;
}

// Each style a document names (paragraph, text, graphic, list, page) is defined in it.
std::set<std::string> undefined_styles(const std::string &document)
{
    // The elements that define a style, each by its style:name. The set below holds the attributes
    // that refer to one, without their namespace prefix, because the same attribute occurs under
    // text:, draw:, table: and others.
    static const std::set<std::string> definitions = {"style:style", "text:list-style",
                                                      "style:page-layout", "style:master-page"};
    static const std::set<std::string> references = {
        "style-name",          "parent-style-name",        "list-style-name",  "default-style-name",
        "citation-style-name", "citation-body-style-name", "master-page-name", "page-layout-name"};
    // Both sets are filled in one pass and compared afterwards, so a style may be named before the
    // place that defines it.
    std::set<std::string> defined, used;
    for (const Tag &tag : tags_of(document)) {
        if (definitions.count(tag.name)) defined.insert(tag.attribute("style:name"));
        // The prefix is cut at the colon: "text:style-name" has it at 4, so substr(5) leaves
        // "style-name". For a name without a colon, npos + 1 wraps to 0 and the whole name is
        // looked up.
        for (const auto &[key, value] : tag.attributes)
            if (references.count(key.substr(key.find(':') + 1))) used.insert(value);
    }
    std::set<std::string> missing;
    for (const std::string &name : used)
        if (!defined.count(name)) missing.insert(name);
    return missing;
}

TEST(OdfDocument, EveryStyleUsedIsDefined)
{
    // The samples are chosen to reach many styles: the full example with and without an index, the
    // hostile text, and a short piece with a table in a list item, a rule, a numbered list, a
    // quote, code and a glossary note.
    const std::string documents[] = {
        convert(source_file("examples/every-feature.md")), convert(hostile_document()),
        convert(source_file("examples/every-feature.md"), kDefaultFlags | FLAG_TABLE_OF_CONTENTS),
        convert("* a\n\n    | t | u |\n    |---|---|\n    | 1 | 2 |\n\n---\n\n"
                "1. n\n\n> q\n\n    code\n\n[^g]\n\n[^g]: glossary: G\n    g.\n")};
    for (const std::string &document : documents) {
        const auto missing = undefined_styles(document);
        // The missing names are gathered into one string, so a failure lists them together.
        std::string names;
        for (const auto &name : missing) names += name + " ";
        EXPECT_TRUE(missing.empty()) << names;
    }
    // The check sees references: a document naming a style it lacks fails it.
    EXPECT_EQ(undefined_styles("<style:style style:name=\"A\"/><text:p text:style-name=\"B\"/>"),
              (std::set<std::string>{"B"}));
}

TEST(OdfDocument, NodesTheWriterCannotPrintAreReportedAndSkipped)
{
    // A key no rule builds, and a Critic mark (only an editor's tree holds one): a line on the
    // standard error stream, and the rest of the document survives.
    node *unknown = mk_node(16);
    node *critic = mk_pos_node(CRITICADDITION, "added", 0, 0);
    node *after = with_children(PARA, mk_str("after"));
    // The capture has to start before the conversion, which writes the messages, and is ended
    // before the first check.
    testing::internal::CaptureStderr();
    const std::string out = document_of_tree(
        seq({with_children(PARA, seq({mk_str("before"), critic})), unknown, after}));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(contains(errors, "print_odf_node encountered unknown node key = 16\n")) << errors;
    // 72 is the key of CRITICADDITION as the message prints it, so a change to the numbering of
    // the node types has to be followed here.
    EXPECT_TRUE(contains(errors, "print_odf_node encountered unknown node key = 72\n")) << errors;
    // The skipped nodes leave nothing behind: "before" ends its paragraph at once, and the usual
    // single blank line parts the two paragraphs.
    EXPECT_EQ(body_of(out), "<text:p text:style-name=\"Standard\">before</text:p>\n\n"
                            "<text:p text:style-name=\"Standard\">after</text:p>");
}

TEST(OdfDocument, ARawBlockThatReachesTheWriterKeepsItsText)
{
    // The text of a RAW node is escaped like ordinary text, not copied through as markup.
    node *raw = mk_pos_node(RAW, "raw <&> text", 0, 0);
    EXPECT_EQ(body_of(document_of_tree(with_children(PARA, raw))),
              "<text:p text:style-name=\"Standard\">raw &lt;&amp;&gt; text</text:p>");
}

TEST(OdfDocument, OutputOffsetsAreTrackedInASyncMap)
{
    // The map holds the converted text together with the tree, whose nodes carry out_start and
    // out_stop, their offsets in that text.
    syncmap *map = markdown_to_sync_map("# Head\n\nText.\n", kDefaultFlags, ODF_FORMAT);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->text, nullptr);
    // A copy, so the offsets are applied to a string that does not depend on the map.
    const std::string text = map->text;
    // The tree's first node is a section, and the heading is that section's first child.
    node *heading_section = map->tree;
    ASSERT_NE(heading_section, nullptr);
    node *heading = heading_section->children;
    ASSERT_NE(heading, nullptr);
    // out_stop is an end position, not a length, hence the subtraction. The piece cut out must
    // begin with the heading's own tag.
    EXPECT_EQ(
        text.substr(heading->out_start, heading->out_stop - heading->out_start).rfind("<text:h", 0),
        0u);
    free_syncmap(map);
}

TEST(OdfDocument, TheDocumentClassCachesItsOdfForm)
{
    auto &defaults = tolv::platform::UserDefaults::standardUserDefaults();
    // The defaults are one object shared by the whole process, so the key is set to a known value
    // here and removed at the end, lest it reach other tests.
    defaults.setBool("addMathJax", false);
    auto doc = tolv::TolvString::initWithString(tolv::platform::fromUTF8("# Head\n\nBody <&>.\n"));
    // Converts and stores the one format asked for. The check further down that htmlString() is
    // empty shows that the others are left alone.
    doc->updateConvertedStringForType(ODF_FORMAT);
    const auto odf = doc->odfString();
    ASSERT_TRUE(odf.has_value());
    const std::string text = tolv::platform::toUTF8(*odf);
    // The reference text is converted with the document's own extensions, because a different set
    // of flags could give a different output.
    EXPECT_EQ(text, convert("# Head\n\nBody <&>.\n", doc->extensions()));
    EXPECT_TRUE(contains(text, "Body &lt;&amp;&gt;."));
    // Asking by type must give the same text as odfString().
    EXPECT_EQ(doc->convertedStringForType(ODF_FORMAT), odf);
    EXPECT_FALSE(doc->htmlString().has_value());
    defaults.removeObjectForKey("addMathJax");
}

} // namespace
} // namespace odf_test

namespace odf_test {
namespace {

// Runs the converter as a process of its own, from a Markdown file to the file named by -o, and
// holds the result against the library's output.
TEST(OdfCommand, TolvWritesTheFlatDocument)
{
    tolv::platform::TemporaryFolder folder("tolv-odf-cli");
    ASSERT_TRUE(folder.valid());
    const fs::path input = fs::path(folder.path()) / "in.md";
    const fs::path output = fs::path(folder.path()) / "out.fodt";
    write_file(input, "# Title\n\nSome & text.\n");
    auto result = tolv::platform::runProcess(
        {TOLV_CONVERTER, "-t", "odf", "-o", output.string(), input.string()});
    // The result must hold a value before its status and its error text can be read.
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->succeeded()) << result->standardError;
    const std::string written = read_file(output);
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document ", 0),
              0u);
    EXPECT_TRUE(contains(written, kClosing));
    // The body must equal that of a conversion in this process, so the command line adds and loses
    // nothing in the text.
    EXPECT_EQ(body_of(written), body("# Title\n\nSome & text.\n"));
}

} // namespace
} // namespace odf_test
