// GeneratePreviewForURL through the preview host's loader: the page for Tolv files with and
// without metadata, OPML outlines, Critic marks, odd file names and unreadable files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/temporary_folder.h"
#include "platform/user_defaults.h"
#include "plugin_library.h"
#include "pluginmodel/generator_bundle.h"

namespace tolv::testing {
namespace {

// Loads the plug-in bundle once for the whole suite and has it preview small documents, checking
// the returned HTML for expected fragments or, in the plainest case, as a whole. A test writes a
// file into its own scratch folder, passes the path to the preview helper and searches the string
// it gets back. The bundle and the text of its style sheet are shared between tests, while the
// folder is new for each. The MathJax setting lives in the process-wide defaults, so it is set
// before each test and removed after it.
class Preview : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        // release() hands the bundle over to the raw static pointer, so TearDownTestSuite has to
        // delete it. On failure the pointer is null and error holds the reason.
        bundle = pluginmodel::GeneratorBundle::load(kBundlePath, error).release();
        ASSERT_NE(bundle, nullptr) << error;
        // The expected style text is read from the bundle itself, so a changed style sheet needs
        // no change here.
        auto css = platform::readFileAsUTF8(kBundlePath + "/Contents/Resources/tolv.css");
        ASSERT_TRUE(css.has_value());
        cssText = platform::toUTF8(*css);
    }
    static void TearDownTestSuite()
    {
        // Deleting null does nothing, so this also holds after a failed load.
        delete bundle;
        bundle = nullptr;
    }
    void SetUp() override
    {
        // Stops the test here when the suite has no bundle, before previewOf() would go through a
        // null pointer.
        ASSERT_NE(bundle, nullptr);
        ASSERT_TRUE(folder.valid());
        // insertion() expects the style element directly in front of the closing head tag, so the
        // pages are compared with MathJax off.
        platform::UserDefaults::standardUserDefaults().setBool("addMathJax", false);
    }
    void TearDown() override
    {
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("addMathJax");
    }

    std::string write(const std::string &name, const std::string &text)
    {
        std::string path = folder.path() + "/" + name;
        // Binary mode keeps the bytes exactly as given, which the tests with wide encodings and
        // NUL bytes depend on. The unnamed stream closes with this statement, so the file is
        // complete before it is previewed.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Uses EXPECT because ASSERT can only return from a void function. Without a result the
    // failure is already recorded, and the empty string lets the calling test run on.
    std::string previewOf(const std::string &path)
    {
        auto result = bundle->preview(path);
        EXPECT_TRUE(result.has_value());
        if (!result) return "";
        EXPECT_EQ(result->contentType, "public.html");
        return result->data;
    }

    // What GeneratePreviewForURL puts first in the head, and in front of "</head>".
    static std::string base(const std::string &url)
    {
        return "<head><base href=\"" + url + "\"/>\n";
    }
    // The closing tag is part of the text, so a match also proves that nothing stands between the
    // style sheet and the end of the head.
    static std::string insertion() { return "<style>" + cssText + "</style></head>"; }

    static inline pluginmodel::GeneratorBundle *bundle = nullptr;
    static inline std::string cssText;
    platform::TemporaryFolder folder{"preview"};
};

TEST_F(Preview, TolvFileWithMetadataIsTheLibrarysDocument)
{
    std::string path = write("notes.md", "Title: Notes\n\n# Start\n\nText.\n");
    std::string page = previewOf(path);
    // A prefix test, since rfind may match only at 0. base() ends with a line break and the head's
    // own text begins with another, so an empty line follows the base element.
    EXPECT_EQ(
        page.rfind("<!DOCTYPE html>\n<html>\n" + base("file://" + path) + "\n\t<meta charset", 0),
        0u)
        << page.substr(0, 400);
    // The title is the last thing in the document's own head, so the style sheet follows it
    // directly.
    EXPECT_NE(page.find("<title>Notes</title>\n" + insertion()), std::string::npos)
        << page.substr(0, 400);
    EXPECT_EQ(page.find("</head>"), page.rfind("</head>")) << "one head";
    EXPECT_NE(page.find("<h1 id=\"start\">Start</h1>"), std::string::npos);
}

TEST_F(Preview, TolvFileWithoutMetadataIsTheWrapperPage)
{
    std::string path = write("plain.md", "Just *this*.\n");
    std::string page = previewOf(path);
    // Compares the whole page, white space included. With no metadata to take a title from, the
    // file name becomes the title.
    EXPECT_EQ(page, "<!DOCTYPE html>\n\t<html>\n\t" + base("file://" + path) +
                        "\n\t<title>plain.md</title>\n\t<meta charset=\"utf-8\"/>\n\t" +
                        insertion() + "\n<body>\n<p>Just <em>this</em>.</p>\n</body></html>\n");
}

TEST_F(Preview, OutlineIsPreviewedAsItsTolvText)
{
    std::string path = write(
        "plan.opml", "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>Plan</title></head>"
                     "<body><outline text=\"Goals\" _note=\"Be *clear*.\">"
                     "<outline text=\"Steps\"/></outline></body></opml>");
    std::string page = previewOf(path);
    EXPECT_NE(page.find("<title>Plan</title>"), std::string::npos) << page;
    // Nesting sets the heading level: Goals at the top becomes h1 and Steps inside it h2, while
    // the _note text becomes a paragraph below its heading.
    EXPECT_NE(page.find("<h1 id=\"goals\">Goals</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("<p>Be <em>clear</em>.</p>"), std::string::npos);
    EXPECT_NE(page.find("<h2 id=\"steps\">Steps</h2>"), std::string::npos);
    EXPECT_EQ(page.find("outline"), std::string::npos);
}

// Valid outlines whose notes hold many lines or long runs of trailing blanks convert (the style
// sheet's recursion over text is logarithmic); one nested beyond what the XML reader accepts,
// or one that is not well-formed, gives a clear message instead of its XML source.
TEST_F(Preview, LargeAndUnreadableOutlines)
{
    auto outline = [](const std::string &body) {
        return "<?xml version=\"1.0\"?><opml "
               "version=\"1.0\"><head><title>Big</title></head><body>" +
               body + "</body></opml>";
    };
    std::string lines, values;
    for (int i = 0; i < 2000; ++i) {
        lines += "line " + std::to_string(i) + "&#10;";
        values += (i ? "&#10;v" : "v") + std::to_string(i);
    }
    std::string deep, deepEnd;
    // 300 nested elements, each closed again by deepEnd, so this outline is well-formed and fails
    // for its depth alone.
    for (int i = 0; i < 300; ++i) {
        deep += "<outline text=\"L" + std::to_string(i) + "\">";
        deepEnd += "</outline>";
    }
    // shown is a fragment the page must hold. For "many lines" it is the last line the loop wrote,
    // closing its paragraph, which shows that the text was carried through to the end. For
    // "trailing blanks" the 5000 spaces and two line breaks must be gone, leaving only x in the
    // paragraph.
    const struct {
        const char *name;
        std::string file;
        std::string shown;
    } cases[] = {
        {"many lines", outline("<outline text=\"A\" _note=\"" + lines + "\"/>"), "line 1999</p>"},
        {"trailing blanks",
         outline("<outline text=\"A\" _note=\"x" + std::string(5000, ' ') + "&#10;&#10;\"/>"),
         "<h1 id=\"a\">A</h1>\n\n<p>x</p>"},
        {"long metadata value",
         outline("<outline text=\"Metadata\"><outline text=\"Note\" _note=\"" + values +
                 "\"/></outline>"
                 "<outline text=\"A\"/>"),
         "<meta name=\"note\" content=\"v0\nv1"},
        {"too deep", outline(deep + deepEnd), "This outline could not be shown"},
        {"not well-formed", "<opml version=\"1.0\"><body><outline text=\"A\"></body>",
         "This outline could not be shown"},
        // Its title alone: the title block, and no text.
        {"empty", outline(""),
         "<body>\n<header class=\"title-block\">\n<h1 class=\"title\">Big</h1>\n</header>\n\n\n"
         "</body>"},
    };
    for (const auto &c : cases) {
        // Every case reuses the same file name; opening it for writing drops the previous content.
        std::string page = previewOf(write("big.opml", c.file));
        EXPECT_NE(page.find(c.shown), std::string::npos) << c.name << "\n" << page.substr(0, 3000);
        // The search is for two words because the message for a failed conversion itself contains
        // "outline".
        EXPECT_EQ(page.find("outline text"), std::string::npos)
            << c.name << ": the XML source is shown";
    }
}

TEST_F(Preview, CriticChangesAreHighlighted)
{
    std::string page =
        previewOf(write("draft.md", "Keep {++this++} and {--that--}, {~~old~>new~~}.\n"));
    // A substitution has no element of its own: it becomes the deleted text followed by the
    // inserted one.
    for (const char *text :
         {"<ins>this</ins>", "<del>that</del>", "<del>old</del><ins>new</ins>"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    }
}

// The library keeps the text of a stray Critic opening sequence rather than blanking the whole
// document, so the preview shows it.
TEST_F(Preview, AStrayCriticOpeningKeepsTheText)
{
    std::string page =
        previewOf(write("broken.md", "Text {++ without an end\n\nand {==more==}.\n"));
    EXPECT_NE(page.find("Text {++ without an end"), std::string::npos) << page;
    EXPECT_NE(page.find("more"), std::string::npos);
}

// A file name holding markup characters must not end the base element's attribute.
TEST_F(Preview, BaseURLOfAnOddFileNameIsEscaped)
{
    std::string path = write("a\"b<i>c&d e#1.md", "Hello.\n");
    std::string page = previewOf(path);
    // Quote, angle brackets, ampersand, space and number sign are percent-encoded. A bare # would
    // cut the address short, since what follows it counts as a fragment.
    std::string encoded = "file://" + folder.path() + "/a%22b%3Ci%3Ec%26d%20e%231.md";
    EXPECT_NE(page.find("<base href=\"" + encoded + "\"/>"), std::string::npos)
        << page.substr(0, 300);
    // This looks through the whole page, so it covers the title too, which is the file name for a
    // document without metadata.
    EXPECT_EQ(page.find("<i>c"), std::string::npos) << "the name's markup reached the page";
    EXPECT_EQ(page.find("a\"b"), std::string::npos);
}

// A document's meta elements and base elements must not act in the preview: every http-equiv
// attribute is made inert (wherever and however it is written) without changing what the page
// shows, and the plug-in's base element comes before the document's header metadata.
TEST_F(Preview, DocumentMetaAndBaseElementsDoNotAct)
{
    // The hyphen is replaced by &#45;. A browser decodes character references in text, so a reader
    // still sees http-equiv there, but not in attribute names, so the attribute is no longer one
    // it knows. The cases cover the body, the header metadata, mixed case with a line break inside
    // the tag, and plain text and code.
    const struct {
        const char *text;
        const char *shown; // what must still be in the page
    } cases[] = {
        {"Title: T\n\n<meta http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:9/\">\n\nx\n",
         "<meta http&#45;equiv=\"refresh\""},
        {"Title: T\nHTML header: <META HTTP-EQUIV=Refresh CONTENT=0>\n\nx\n",
         "<META HTTP&#45;EQUIV=Refresh"},
        {"x <meta\nHttp-Equiv='content-security-policy' content=\"default-src *\"> y\n",
         "Http&#45;Equiv='content-security-policy'"},
        {"The `http-equiv` attribute, and http-equiv in text.\n",
         "<code>http&#45;equiv</code> attribute, and http&#45;equiv in text."},
    };
    for (const auto &c : cases) {
        std::string page = previewOf(write("meta.md", c.text));
        EXPECT_NE(page.find(c.shown), std::string::npos) << page;
        std::string lower = page;
        // tolower is undefined for negative values other than EOF, so bytes above 127 go through
        // unsigned char first.
        for (char &byte : lower)
            byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
        EXPECT_EQ(lower.find("http-equiv"), std::string::npos) << page;
    }

    std::string path = write(
        "based.md", "Title: T\nHTML header: <base href=\"http://127.0.0.1:9/\">\n\n![i](i.png)\n");
    std::string page = previewOf(path);
    size_t ours = page.find("<base href=\"file://" + path + "\"/>");
    ASSERT_NE(ours, std::string::npos) << page;
    EXPECT_LT(ours, page.find("<base href=\"http://")) << page;
    // The first base element with an href is the one a browser uses, so no other may come before
    // the plug-in's own.
    EXPECT_EQ(page.find("<base"), ours) << page;
}

TEST_F(Preview, UnreadableFileIsAnEmptyDocument)
{
    // The second path exists but is a folder, so both a missing file and one that cannot be read
    // as text are covered.
    for (const std::string &path : {folder.path() + "/missing.md", folder.path()}) {
        std::string page = previewOf(path);
        EXPECT_NE(page.find(base("file://" + path)), std::string::npos) << page;
        EXPECT_NE(page.find(insertion() + "\n<body>\n\n</body></html>\n"), std::string::npos)
            << page;
    }
}

TEST_F(Preview, TextInOtherEncodingsIsRead)
{
    // UTF-16 with a byte-order mark and a Latin-1 file both preview as text.
    std::string utf16 = "\xFF\xFE";
    // Each Latin-1 byte equals its code point, so adding a zero high byte gives little-endian
    // UTF-16: E9 becomes E9 00, matching the FF FE mark. The page is UTF-8, where the same letter
    // is C3 A9.
    for (char c : std::string("Caf\xE9 ok.\n")) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    EXPECT_NE(previewOf(write("wide.md", utf16)).find("<p>Caf\xC3\xA9 ok.</p>"), std::string::npos);
    // In UTF-8, E9 would open a three-byte sequence, but a space follows, so the file is not valid
    // UTF-8 and has to be read as Latin-1.
    EXPECT_NE(previewOf(write("latin.md", "Caf\xE9 ok.\n")).find("<p>Caf\xC3\xA9 ok.</p>"),
              std::string::npos);
}

TEST_F(Preview, WideEncodingsAndNulBytesKeepTheWholeText)
{
    auto wide = [](const std::string &ascii, bool utf32) {
        // The length is given because the literal holds NUL bytes. The UTF-32 mark begins with the
        // two bytes of the UTF-16 mark, so the longer one has to be recognised first.
        std::string bytes = utf32 ? std::string("\xFF\xFE\0\0", 4) : std::string("");
        for (char c : ascii) {
            bytes.push_back(c);
            // Little-endian padding: W becomes 57 00 00 00 in UTF-32 and 57 00 in UTF-16.
            bytes.append(utf32 ? 3 : 1, '\0');
        }
        return bytes;
    };
    // In the NUL case the length 13 is 6 + 1 + 5 + 1, counting the NUL and the line break. The NUL
    // shows as U+FFFD, the bytes EF BF BD. That literal is split in two because the A and f of
    // "After" would otherwise be read as more hex digits.
    struct Case {
        const char *name;
        std::string bytes;
        const char *present;
    } cases[] = {
        {"utf32.md", wide("Wide text.\n", true), "<p>Wide text.</p>"},
        {"utf16.md", wide("No mark.\n", false), "<p>No mark.</p>"},
        {"nul.md", std::string("Before\0After\n", 13),
         "<p>Before\xEF\xBF\xBD"
         "After</p>"},
    };
    for (const auto &c : cases) {
        const std::string page = previewOf(write(c.name, c.bytes));
        EXPECT_NE(page.find(c.present), std::string::npos) << c.name << ": " << page;
    }
}

TEST_F(Preview, DebugSwitchLogsEachStep)
{
    // The switch belongs to the loaded plug-in library. Setting it here affects previewOf(), so
    // both work on the same loaded copy.
    auto &plugin = PluginLibrary::shared();
    ASSERT_NE(plugin.debug, nullptr);
    EXPECT_FALSE(*plugin.debug) << "off in a normal build";
    std::string path = write("traced.md", "Body.\n");
    std::vector<std::string> messages;
    {
        // The capture lives only in this block, so its messages are copied out before it ends.
        platform::ScopedLogCapture log;
        *plugin.debug = true;
        previewOf(path);
        *plugin.debug = false;
        messages = log.messages();
    }
    // Stops on any other count, since the checks below index the list. The order is the file name,
    // the text read, the path of the outline style sheet (logged for this .md file too), the text
    // again, and the finished page.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], "attempt quicklook for traced.md");
    EXPECT_EQ(messages[1], "'Body.\n'");
    EXPECT_EQ(messages[2], kBundlePath + "/Contents/Resources/opml2tolv.xslt");
    EXPECT_EQ(messages[3], "'Body.\n'");
    EXPECT_EQ(messages[4].rfind("quicklook: '<!DOCTYPE html>", 0), 0u);

    // With the switch off again the same preview must log nothing.
    platform::ScopedLogCapture quiet;
    previewOf(path);
    EXPECT_TRUE(quiet.messages().empty());
}

} // namespace
} // namespace tolv::testing
