// XSLTHandler: transformations from files and memory, non-XML input, broken style sheets,
// the refusal of external entities and DTDs in input documents, and use from several threads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/temporary_folder.h"
#include "xslt/xslt_handler.h"

using namespace tolv;
using platform::fromUTF8;
using platform::String;

namespace {

// An outline-to-text style sheet: each outline element's text on a line, "# " per level.
const char *const OutlineStyleSheet = R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/">
    <xsl:for-each select="//outline">
      <xsl:for-each select="ancestor-or-self::outline">#</xsl:for-each>
      <xsl:value-of select="concat(' ', @text, '&#10;')"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
)XSL";

// Copies the text content of the root element.
const char *const TextStyleSheet =
    R"XSL(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/">[<xsl:value-of select="/*"/>]</xsl:template>
</xsl:stylesheet>
)XSL";

// The nested outline tests depth, while &#233; and &amp; make sure that references are decoded
// before the text reaches the style sheet.
const char *const Outline = R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<opml version="1.0"><head><title>T</title></head><body>
  <outline text="Caf&#233;"><outline text="Inner &amp; more"/></outline>
  <outline text="Second"/>
</body></opml>
)XSL";

// One "#" is written for the element and each outline around it, then a space, the text and a line
// feed. "Inner & more" sits inside one other outline and so gets "##".
const String ExpectedOutlineText = u"# Caf\u00E9\n## Inner & more\n# Second\n";

// GoogleTest builds a new fixture for each test, so files and handler are not carried from one
// test to the next. The folder is declared first and is therefore destroyed last, after the
// handler.
class XSLTFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with paths
        // in a folder that was not made.
        ASSERT_TRUE(folder.valid());
        outlineSheet = write("outline.xslt", OutlineStyleSheet);
        textSheet = write("text.xslt", TextStyleSheet);
        outline = write("outline.opml", Outline);
    }
    // Returns the full path in the String form the handler takes. The check is EXPECT_TRUE because
    // GoogleTest's ASSERT macros can only be used in functions that return void; a failed write is
    // reported and the path is returned anyway.
    String write(const std::string &name, std::string_view text)
    {
        const std::string path = folder.path() + "/" + name;
        EXPECT_TRUE(platform::writeFileBytes(path, text));
        return fromUTF8(path);
    }
    platform::TemporaryFolder folder{"tolv-xslt"};
    String outlineSheet, textSheet, outline;
    XSLTHandler handler;
};

} // namespace

// The three entry points differ in where document and style sheet come from, and must agree on the
// result for the same content.
TEST_F(XSLTFiles, TransformsFromFilesAndFromMemoryAlike)
{
    EXPECT_EQ(handler.parseFileWithStyleSheet(outline, outlineSheet), ExpectedOutlineText);
    EXPECT_EQ(handler.parseStringWithStyleSheetPath(fromUTF8(Outline), outlineSheet),
              ExpectedOutlineText);
    EXPECT_EQ(handler.parseStringWithStyleSheet(fromUTF8(Outline), fromUTF8(OutlineStyleSheet)),
              ExpectedOutlineText);
}

// The xml method with omit-xml-declaration leaves just the element, and count(//outline) is 3: two
// outlines at the top and one nested.
TEST_F(XSLTFiles, OutputSettingsOfTheStyleSheetApply)
{
    const char *const htmlSheet =
        R"XSL(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" omit-xml-declaration="yes"/>
  <xsl:template match="/"><p class="x"><xsl:value-of select="count(//outline)"/></p></xsl:template>
</xsl:stylesheet>)XSL";
    EXPECT_EQ(handler.parseStringWithStyleSheet(fromUTF8(Outline), fromUTF8(htmlSheet)),
              String(u"<p class=\"x\">3</p>\n"));
    // An empty result is a result, not a failure.
    const char *const emptySheet =
        R"XSL(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/><xsl:template match="/"/></xsl:stylesheet>)XSL";
    // The comparison holds only for an optional that contains an empty String. A nullopt, which
    // stands for failure, would not be equal to it.
    EXPECT_EQ(handler.parseStringWithStyleSheet(fromUTF8(Outline), fromUTF8(emptySheet)), String());
}

// Plain text, an empty string, a file that is not XML and a file that does not exist all give
// nullopt, not an empty result.
TEST_F(XSLTFiles, InputThatIsNotXMLGivesNothing)
{
    const String tolvText = u"Title: A note\n\n# Heading\n\nSome *text* & <b>more</b>.\n";
    EXPECT_EQ(handler.parseStringWithStyleSheetPath(tolvText, outlineSheet), std::nullopt);
    EXPECT_EQ(handler.parseStringWithStyleSheet(tolvText, fromUTF8(OutlineStyleSheet)),
              std::nullopt);
    EXPECT_EQ(handler.parseStringWithStyleSheetPath(String(), outlineSheet), std::nullopt);

    const String notXML = write("note.md", platform::toUTF8(tolvText));
    // Capture starts after the calls that take text from memory, so the list below covers the two
    // file calls alone. A file with other content and a missing file log the same message, once
    // each.
    platform::ScopedLogCapture capture;
    EXPECT_EQ(handler.parseFileWithStyleSheet(notXML, outlineSheet), std::nullopt);
    EXPECT_EQ(
        handler.parseFileWithStyleSheet(fromUTF8(folder.path() + "/missing.opml"), outlineSheet),
        std::nullopt);
    EXPECT_EQ(capture.messages(),
              (std::vector<std::string>{"loaded file is not XML", "loaded file is not XML"}));
}

// Covers a sheet that is missing, one that cannot be parsed, and one that is well-formed XML but
// no style sheet, each by path and the last two also from memory.
TEST_F(XSLTFiles, MissingOrBrokenStyleSheetGivesNothing)
{
    // The start tag is never closed, so this fails as XML, before the question of whether it is a
    // style sheet comes up.
    const String broken = write("broken.xslt", "<xsl:stylesheet version=\"1.0\"");
    // This parses as XML, but the root is neither xsl:stylesheet nor a literal element with an
    // xsl:version attribute, so XSLT cannot take it as a style sheet.
    const String notXslt = write("plain.xml", "<root/>");
    EXPECT_EQ(handler.parseStringWithStyleSheetPath(fromUTF8(Outline),
                                                    fromUTF8(folder.path() + "/none.xslt")),
              std::nullopt);
    EXPECT_EQ(handler.parseStringWithStyleSheetPath(fromUTF8(Outline), broken), std::nullopt);
    EXPECT_EQ(handler.parseFileWithStyleSheet(outline, notXslt), std::nullopt);
    EXPECT_EQ(handler.parseStringWithStyleSheet(fromUTF8(Outline), u"not a style sheet"),
              std::nullopt);
    EXPECT_EQ(handler.parseStringWithStyleSheet(fromUTF8(Outline), u"<root/>"), std::nullopt);
    // The handler still works afterwards.
    EXPECT_EQ(handler.parseFileWithStyleSheet(outline, outlineSheet), ExpectedOutlineText);
}

// The shipped style sheets walk text by halves, not by lines or characters, so that texts of
// thousands of lines or trailing blanks stay far below libxslt's limit of nested calls.
TEST_F(XSLTFiles, ShippedStyleSheetsTakeLongTexts)
{
    const std::string resources = std::string(TOLV_SOURCE_DIR) + "/resources/";
    // One set of lines in four forms: plain for the pre element, joined by &#10; for the
    // attribute, and as expected output with "> " or four spaces. A raw line feed in an attribute
    // would be turned into a space by XML's attribute normalization, so the reference is needed to
    // keep the lines apart.
    std::string lines, note, quoted, indented; // the note's line ends as attribute references
    // The separator is left out before the first line, so 4000 lines have 3999 line ends. For
    // quoted the first line still needs its own "> ".
    for (int i = 0; i < 4000; ++i) {
        const std::string line = "l" + std::to_string(i);
        lines += (i ? "\n" : "") + line;
        note += (i ? "&#10;" : "") + line;
        quoted += (i ? "\n> " : "> ") + line;
        indented += (i ? "\n    " : "") + line;
    }
    // The run of blanks goes at the end of each text and is missing from the expected results, so
    // the sheets have to strip it, however long it is.
    const std::string blanks(6000, ' ');
    // The first case puts a code block inside a quote, so its fences carry "> " too. The last
    // turns the "Metadata" outline into a key, a tab and the value, whose later lines are
    // indented, and the next outline into a heading with its note below.
    const struct {
        const char *sheet;
        std::string input;
        std::string expected;
    } cases[] = {
        {"tolv.xslt",
         "<html><body><blockquote><pre>" + lines + blanks + "</pre></blockquote></body></html>",
         "> ```\n" + quoted + "\n> ```\n\n"},
        {"tolv.xslt", "<html><body><p>a" + blanks + "\n\n</p></body></html>", "a\n\n"},
        {"opml2tolv.xslt",
         "<opml version=\"1.0\"><body><outline text=\"Metadata\"><outline text=\"Key\" _note=\"" +
             note + "\"/></outline><outline text=\"A\" _note=\"x" + blanks + "\"/></body></opml>",
         "Key:\t" + indented + "\n\n# A\n\nx\n\n"},
    };
    for (const auto &c : cases) {
        auto result =
            handler.parseStringWithStyleSheetPath(fromUTF8(c.input), fromUTF8(resources + c.sheet));
        // Stops before the optional is dereferenced, which would be undefined behaviour without a
        // value.
        ASSERT_TRUE(result.has_value()) << c.sheet;
        EXPECT_EQ(platform::toUTF8(*result), c.expected) << c.sheet;
    }
}

// Two marker texts show what was loaded: TOPSECRET comes from the outside file and DTDTEXT from
// the DTD. The style sheet prints the text of the root element, so an entity that was filled in
// from either place would appear in the output.
TEST_F(XSLTFiles, InputDocumentsLoadNoExternalEntityOrDTD)
{
    const std::string secretPath = folder.path() + "/secret.txt";
    // The files must exist for the test to mean anything: without them the markers would be
    // missing from the output for the wrong reason.
    ASSERT_TRUE(platform::writeFileBytes(secretPath, "TOPSECRET"));
    // The DTD declares one entity that points on to the other file and one with its text inline.
    // The second gives away a loaded DTD even when the further file is not fetched.
    ASSERT_TRUE(platform::writeFileBytes(folder.path() + "/evil.dtd",
                                         "<!ENTITY leak SYSTEM \"file://" + secretPath +
                                             "\">\n<!ENTITY fromdtd \"DTDTEXT\">\n"));
    const std::string dtdPath = folder.path() + "/evil.dtd";
    const std::vector<std::string> attacks = {
        // a general external entity, by absolute URL and by relative path
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"file://" + secretPath + "\">]><r>a&s;b</r>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"" + secretPath + "\">]><r>a&s;b</r>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"secret.txt\">]><r>a&s;b</r>",
        // an external DTD subset that defines the entities
        "<!DOCTYPE r SYSTEM \"" + dtdPath + "\"><r>a&leak;&fromdtd;b</r>",
        // a parameter entity that pulls in the DTD
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdPath + "\"> %p;]><r>a&leak;&fromdtd;b</r>",
        // an entity in an attribute default fetched through the DTD
        "<!DOCTYPE r SYSTEM \"file://" + dtdPath + "\"><r>ab</r>",
    };
    for (const auto &attack : attacks) {
        const String text = fromUTF8(attack);
        // The list is built before the loop body runs, so each document goes through the three
        // entry points first. The file version lies in the same folder as secret.txt, which is
        // where the relative path would lead.
        for (const auto &result :
             {handler.parseStringWithStyleSheetPath(text, textSheet),
              handler.parseStringWithStyleSheet(text, fromUTF8(TextStyleSheet)),
              handler.parseFileWithStyleSheet(write("attack.xml", attack), textSheet)}) {
            if (!result) continue; // refusing the whole document is safe too
            const std::string output = platform::toUTF8(*result);
            EXPECT_EQ(output.find("TOPSECRET"), std::string::npos) << attack;
            EXPECT_EQ(output.find("DTDTEXT"), std::string::npos) << attack;
        }
    }
}

TEST_F(XSLTFiles, InternalEntitiesAreStillSubstituted)
{
    const std::string document =
        "<!DOCTYPE r [<!ENTITY name \"Tolv\"><!ENTITY both \"&name; &amp; &#233;\">]>"
        "<r>Hello &name;: &both;</r>";
    const String expected = u"[Hello Tolv: Tolv & \u00E9]";
    EXPECT_EQ(handler.parseStringWithStyleSheetPath(fromUTF8(document), textSheet), expected);
    EXPECT_EQ(handler.parseFileWithStyleSheet(write("internal.xml", document), textSheet),
              expected);
}

TEST_F(XSLTFiles, TextIsReadAsTheUnicodeItHoldsWhateverItsDeclarationSays)
{
    // The text was decoded already (e.g. from a Latin-1 file); its declaration is stale.
    const String text = u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\u00E9 \u20AC</r>";
    EXPECT_EQ(handler.parseStringWithStyleSheetPath(text, textSheet),
              String(u"[caf\u00E9 \u20AC]"));
    // A file is decoded by its own declaration.
    const String file =
        write("latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>");
    // The file holds the single byte E9, which is not valid UTF-8 before "<". The right letter can
    // only come from reading the declaration.
    EXPECT_EQ(handler.parseFileWithStyleSheet(file, textSheet), String(u"[caf\u00E9]"));
}

// Files named by the style sheet itself are still loaded, both through xsl:include and through
// document(). Their relative names are resolved from the folder of main.xslt; the input comes from
// memory and has no folder of its own.
TEST_F(XSLTFiles, OwnStyleSheetsStillIncludeAndReadTheirFiles)
{
    write("lookup.xml", "<names><name>from lookup</name></names>");
    write("part.xslt",
          R"XSL(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template name="part">included</xsl:template></xsl:stylesheet>)XSL");
    const String main =
        write("main.xslt",
              R"XSL(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="part.xslt"/>
  <xsl:output method="text"/>
  <xsl:template match="/"><xsl:call-template name="part"/>+<xsl:value-of select="document('lookup.xml')//name"/></xsl:template>
</xsl:stylesheet>)XSL");
    EXPECT_EQ(handler.parseStringWithStyleSheetPath(u"<r/>", main),
              String(u"included+from lookup"));
}

// Each thread counts its correct results and the main thread checks the counts at the end, so a
// wrong or missing result shows up as a count below Rounds.
TEST_F(XSLTFiles, SeveralThreadsTransformAtOnce)
{
    constexpr int Threads = 6;
    constexpr int Rounds = 15;
    std::vector<int> correct(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop changes it while threads are running. The rest
        // is shared by reference: the paths and expected text are only read, and each thread
        // writes just its own element of correct, so no lock is needed.
        threads.emplace_back([&, t] {
            // Handlers are not shared between threads; what is tested is several handlers working
            // at the same time in one process.
            XSLTHandler own;
            for (int i = 0; i < Rounds; ++i) {
                const std::string document =
                    "<r>thread " + std::to_string(t) + " round " + std::to_string(i) + "</r>";
                // Strips "<r>" (3 characters) and "</r>" (4), hence the 7. "<r>thread 0 round
                // 0</r>" has 23 characters, and the 16 from index 3 are "thread 0 round 0".
                const String expected =
                    fromUTF8("[" + document.substr(3, document.size() - 7) + "]");
                std::optional<String> result;
                // Adding t makes neighbouring threads start with different entry points, so
                // parsing from memory and from files overlaps. Over 15 rounds each thread uses
                // each of the three 5 times.
                switch ((t + i) % 3) {
                case 0:
                    result = own.parseStringWithStyleSheetPath(fromUTF8(document), textSheet);
                    break;
                case 1:
                    result =
                        own.parseStringWithStyleSheet(fromUTF8(document), fromUTF8(TextStyleSheet));
                    break;
                default:
                    result = own.parseFileWithStyleSheet(outline, outlineSheet);
                    break;
                }
                // Remainder 2 is the default branch above, which transforms the shared outline
                // file and not the thread's own document, so it needs the other expected text.
                if ((t + i) % 3 == 2 ? result == ExpectedOutlineText : result == expected)
                    ++correct[t];
            }
        });
    }
    // The counts may be read only after the joins, which also keep the locals captured by
    // reference alive until the last thread has finished.
    for (auto &thread : threads) thread.join();
    for (int t = 0; t < Threads; ++t) EXPECT_EQ(correct[t], Rounds) << "thread " << t;
}
