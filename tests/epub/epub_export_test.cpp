// The export's parts on their own: the image gathering, failures, the private folder, the
// identifier generator.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <regex>

#include "document/tolv_string.h"
#include "epub_support.h"
#include "platform/log.h"
#include "platform/user_defaults.h"
#include "platform/uuid.h"
#include "richtext/epub.h"
#include "richtext/epub_html.h"
#include "richtext/epub_images.h"
#include "richtext/epub_style_sheets.h"
#include "tests/support/fast_processor_clock.h"
#include "tolv/services.h"

namespace {

namespace fs = std::filesystem;
using namespace tolv::epubtest;
using tolv::platform::fromUTF8;
using tolv::platform::toUTF8;
using tolv::richtext::gatherBookImages;
using tolv::richtext::makeEpub;

// The body takes the place of the single %s. It is put in by string replacement, not by a printf
// call, so a percent sign in a body, such as width=50%, needs no escaping.
const char *const kPage =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta "
    "charset=\"utf-8\"/>\n<title>T</title>\n</head>\n<body>\n%s\n</body>\n</html>\n";

// The search for %s runs over the template before the body is in it, so a body that holds %s
// itself is left as it is.
std::string page(const std::string &body)
{
    std::string text = kPage;
    text.replace(text.find("%s"), 2, body);
    return text;
}

// Sets TMPDIR for the life of the object (the export makes its private folder there).
class TemporaryDirectory {
public:
    // The environment belongs to the whole process, so an object of this class must be alive
    // around the export it is meant for, and its block must end before other code needs the usual
    // folder.
    explicit TemporaryDirectory(const std::string &folder)
    {
        // The old value is copied because setenv may change or free what getenv points to. An
        // empty optional means the variable was not set, which is not the same as set to an empty
        // text.
        if (const char *old = getenv("TMPDIR")) previous_ = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    // Puts back exactly the earlier state: a variable that was not set is unset again, not left
    // empty.
    ~TemporaryDirectory()
    {
        if (previous_)
            setenv("TMPDIR", previous_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> previous_;
};

// Four tags give two images and one note. The second pic.png comes from another folder, so its
// copy needs a name of its own and gets an x before the extension. The fourth tag names the first
// file again and shares its copy. The tag of the missing file keeps its source, and the note names
// it.
TEST(EpubImages, TagsOfCopiedImagesPointAtTheCopyAndOthersStayAsWritten)
{
    ScratchFolder folder("tags");
    folder.write("a/pic.png", fixtureImage("tiny.png"));
    folder.write("b/pic.png", fixtureImage("tiny.png"));
    const std::string html =
        "<p><img src=\"a/pic.png\" alt=\"1\" /><img src=\"b/pic.png\" alt=\"2\" />"
        "<img src=\"missing.png\" alt=\"3\" /><img src=\"a/pic.png\" alt=\"again\" /></p>";
    const auto gathered = gatherBookImages(fromUTF8(html), folder.path().string());
    EXPECT_EQ(
        toUTF8(gathered.html),
        "<p><img src=\"images/pic.png\" alt=\"1\" /><img src=\"images/picx.png\" alt=\"2\" />"
        "<img src=\"missing.png\" alt=\"3\" /><img src=\"images/pic.png\" alt=\"again\" /></p>");
    // The sizes are asserted, not just expected, because the next lines index into the lists.
    ASSERT_EQ(gathered.images.size(), 2u);
    EXPECT_EQ(gathered.images[0].bytes, fixtureImage("tiny.png"));
    ASSERT_EQ(gathered.notes.size(), 1u);
    EXPECT_NE(gathered.notes[0].find("\"missing.png\" is not in the book: not found"),
              std::string::npos);
}

// Each source is decoded to find the file, and the file's name is then made fit for an entry. For
// example, we%20ird.png finds "we ird.png" and becomes we_ird.png. The two bytes of the accented
// letter each become an underscore, which gives caf__.gif. Leading dots go, so ..png ends as png.
TEST(EpubImages, NamesInsideTheBookAreSafeAndFree)
{
    ScratchFolder folder("names");
    struct Case {
        std::string file;   // written in the folder
        std::string source; // as the tag names it
        std::string entry;
    };
    // The order matters for the last two: images/pic.png comes first and takes the name pic.png,
    // so other/pic.png must become picx.png.
    const std::vector<Case> cases = {
        {"..png", "..png", "images/png"},
        {"we ird.png", "we%20ird.png", "images/we_ird.png"},
        {"a&b.PNG", "a&amp;b.PNG", "images/a_b.PNG"},
        {"caf\xC3\xA9.gif", "caf\xC3\xA9.gif", "images/caf__.gif"},
        {"images/pic.png", "images/pic.png", "images/pic.png"},
        {"other/pic.png", "other/pic.png", "images/picx.png"},
    };
    std::string html;
    for (const Case &c : cases) {
        folder.write(c.file, fixtureImage("tiny.png"));
        html += "<img src=\"" + c.source + "\" />";
    }
    const auto gathered = gatherBookImages(fromUTF8(html), folder.path().string());
    EXPECT_TRUE(gathered.notes.empty()) << ::testing::PrintToString(gathered.notes);
    ASSERT_EQ(gathered.images.size(), cases.size());
    // Images are matched to cases by index, so this also holds the gathering to the order of the
    // tags.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(gathered.images[i].entryName, cases[i].entry) << cases[i].file;
}

// Images outside the document's folder are copied only from the folders allowed, at any depth
// there; a folder's name as a prefix of another's allows nothing, and a link is judged by
// where it leads.
TEST(EpubImages, ImagesOutsideComeOnlyFromTheFoldersAllowed)
{
    ScratchFolder folder("outside");
    for (const char *file :
         {"shared/pic.png", "shared/sub/deep.png", "sharedfoo/x.png", "other/o.png"})
        folder.write(file, fixtureImage("tiny.png"));
    fs::create_directories(folder.path() / "doc");
    // The link lies in the shared folder but leads to a file in the other one, so allowing only
    // the shared folder must not let it in.
    fs::create_symlink(folder.path() / "other" / "o.png", folder.path() / "shared" / "link.png");
    const std::string html =
        "<img src=\"../shared/pic.png\" /><img src=\"../shared/sub/deep.png\" />"
        "<img src=\"../sharedfoo/x.png\" /><img src=\"../other/o.png\" />"
        "<img src=\"../shared/link.png\" />";
    const std::string shared = (folder.path() / "shared").string();
    const std::string other = (folder.path() / "other").string();
    struct Case {
        std::vector<std::string> allowed;
        std::vector<std::string> copied;
        size_t leftOut; // the link shares the copy of the file it leads to
    };
    // There are five tags. With nothing allowed, all five are left out. With the shared folder,
    // two are copied, and sharedfoo, other and the link are left out, which makes three notes.
    // With both folders, only sharedfoo is left out, though four tags give just three copies. The
    // slash at the end of the second list shows that a folder may be written either way.
    const std::vector<Case> cases = {
        {{}, {}, 5},
        {{shared}, {"images/pic.png", "images/deep.png"}, 3},
        {{shared + "/", other}, {"images/pic.png", "images/deep.png", "images/o.png"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.allowed));
        const auto gathered =
            gatherBookImages(fromUTF8(html), (folder.path() / "doc").string(), c.allowed);
        std::vector<std::string> copied;
        for (const auto &image : gathered.images) copied.push_back(image.entryName);
        EXPECT_EQ(copied, c.copied);
        EXPECT_EQ(gathered.notes.size(), c.leftOut) << ::testing::PrintToString(gathered.notes);
    }
}

// The page as a book holds it: any HTML read into XML, with nothing that runs or loads from
// outside the book. Each case: a body, what the result must hold, and what it must not.
TEST(EpubHtml, OrdinaryHTMLBecomesXMLWithoutScriptsOrRemoteContent)
{
    struct Case {
        std::string body;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Some cases turn on small differences. A scheme counts as a script even with a space before
    // it, mixed case and a tab reference inside. Of two equal ids the first stays and the second
    // goes, and a link to an id that is not there keeps its text but loses its href. Numbers are
    // judged by value: height=10 and rowspan=2 stay, width=50% and colspan=0 go.
    const std::vector<Case> cases = {
        {"<p>a&nbsp;b &copy;</p>",
         {"<p>a\xC2\xA0"
          "b \xC2\xA9</p>"},
         {"&nbsp;", "&copy;"}},
        {"<p>a<br>b<hr>c", {"a<br/>b", "<hr/>", "c"}, {"<br>", "<hr>"}},
        {"<p><img src=\"a.png\"> <b>unclosed",
         {"<img src=\"a.png\"/>", "<b>unclosed", "</b></p>"},
         {}},
        {"<p onclick=x OnMouseOver='y' style=\"color:red\">t</p>",
         {"<p style=\"color:red\">t</p>"},
         {"onclick", "mouseover"}},
        {"<a href=\"javascript:alert(1)\">l</a><a href=\" JaVa&#9;Script:x\">m</a><a "
         "href=vbscript:x>n</a>",
         {"<a>l</a>", "<a>m</a>", "<a>n</a>"},
         {"script:"}},
        {"<iframe src=\"http://x/\">fallback</iframe>", {"fallback"}, {"iframe", "http"}},
        {"<video src=http://x/v.mp4 controls><source src=http://x/v.webm><track "
         "src=t.vtt>fallback</video>",
         {"fallback"},
         {"video", "source", "track", "http", "t.vtt"}},
        {"<audio src=http://x/a.mp3>a</audio><embed src=http://x/e>after<object "
         "data=http://x/o><param name=p "
         "value=v>o</object>",
         {"a", "after", "o"},
         {"audio", "embed", "object", "param", "http"}},
        {"<script>alert(1)</script><form action=http://x/><input "
         "name=q><select><option>s</option></select></form>",
         {},
         {"alert", "script", "form", "input", "select", "http"}},
        {"<style>p{background:url(http://x/)}</style><div "
         "style=\"background:url(http://x/)\">d</div>",
         {"<div>d</div>"},
         {"http", "url"}},
        {"<meta http-equiv=refresh content=\"0;url=http://x/\"><base href=http://x/><link "
         "rel=stylesheet "
         "href=http://x/s.css>",
         {},
         {"http", "refresh", "base", "link"}},
        {"<p id=a>1</p><p id=a>2</p><a href=\"#a\">to a</a><a href=\"#nowhere\">to nothing</a>",
         {"<p id=\"a\">1</p><p>2</p>", "<a href=\"#a\">to a</a>", "<a>to nothing</a>"},
         {}},
        {"<font color=red>f</font><center>c</center><img src=a.png width=50% height=10 "
         "srcset=\"http://x/ 2x\">",
         {"f", "c", "<img src=\"a.png\" height=\"10\"/>"},
         {"font", "center", "width", "http"}},
        {"<p>a&#1;b\x7F c<wbr>d</p><!-- note -->", {"ab\x7F c<wbr/>d</p>"}, {"note", "&#1;"}},
        {"<td colspan=0 rowspan=2>x</td><ol start=-2 type=q reversed><li value=3>i</ol>",
         {"rowspan=\"2\"", "start=\"-2\"", "reversed=\"reversed\"", "value=\"3\""},
         {"colspan", "type"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        const auto ready = tolv::richtext::bookReadyHTML(page(c.body));
        // Without a result there is nothing to read in the checks below, so the test stops here.
        ASSERT_TRUE(ready);
        EXPECT_TRUE(isWellFormedXML(*ready)) << *ready;
        // The search starts at the body tag, so text in the head can neither satisfy a wanted
        // piece nor trip a forbidden one.
        const std::string body = ready->substr(ready->find("<body"));
        for (const std::string &text : c.present)
            EXPECT_NE(body.find(text), std::string::npos) << text << " in " << body;
        for (const std::string &text : c.absent)
            EXPECT_EQ(body.find(text), std::string::npos) << text << " in " << body;
    }
    // The style of the body moves to the head, where a content document has it.
    const auto styled =
        tolv::richtext::bookReadyHTML(page("<style>p { color: blue; }</style><p>x</p>"));
    ASSERT_TRUE(styled);
    // If the rule were missing, find would give npos, the largest size_t, and the comparison would
    // fail too. So this one line checks both presence and order.
    EXPECT_LT(styled->find("p { color: blue; }"), styled->find("<body"));
    // Empty input gives no result at all, not an empty page. The export relies on this to refuse a
    // document without HTML.
    EXPECT_FALSE(tolv::richtext::bookReadyHTML(""));
}

// A page nested deeper than the parser's usual limit keeps all its text: the deepest elements
// give way to their content, so the book's XML stays within what its style sheets can read.
TEST(EpubHtml, DeepNestingIsFlattenedNotCutOff)
{
    std::string body;
    // No div is closed, so each one lies inside the one before, 5000 deep. The number in each
    // makes lost text show up.
    for (int i = 0; i < 5000; ++i) body += "<div>" + std::to_string(i) + " ";
    const auto ready = tolv::richtext::bookReadyHTML(page(body + "end"));
    ASSERT_TRUE(ready);
    // The innermost number and the closing word stand next to each other only if the text of the
    // deepest level came through.
    EXPECT_NE(ready->find("4999 end"), std::string::npos);
    size_t opened = 0;
    // Only opening tags match, since a closing tag has a slash after its bracket.
    for (size_t at = ready->find("<div>"); at != std::string::npos;
         at = ready->find("<div>", at + 1))
        ++opened;
    // The two bounds belong together: the upper one shows that the deep part was flattened, the
    // lower one that the outer levels kept their elements and were not all stripped.
    EXPECT_LE(opened, 200u);
    EXPECT_GT(opened, 100u);
}

TEST(EpubImages, MediaTypesByTheLastExtension)
{
    EXPECT_EQ(tolv::richtext::imageMediaType("a.b.JPEG"), "image/jpeg");
    EXPECT_EQ(tolv::richtext::imageMediaType("a.jpg"), "image/jpeg");
    EXPECT_EQ(tolv::richtext::imageMediaType("a.png.svg"), "image/svg+xml");
    EXPECT_EQ(tolv::richtext::imageMediaType("a.gif"), "image/gif");
    EXPECT_EQ(tolv::richtext::imageMediaType("a.png.txt"), std::nullopt);
    EXPECT_EQ(tolv::richtext::imageMediaType("png"), std::nullopt);
}

// The last part of the path is dropped as the file's name, unless the path ends in a slash and so
// names the folder itself. Percent escapes of a file URL are decoded, a plain path is taken too,
// and an empty base means the current folder.
TEST(EpubImages, BaseURLNamesTheDocumentFolder)
{
    EXPECT_EQ(tolv::richtext::documentFolderForBaseURL("file:///docs/my%20book/book.md"),
              "/docs/my book");
    EXPECT_EQ(tolv::richtext::documentFolderForBaseURL("file:///docs/"), "/docs");
    EXPECT_EQ(tolv::richtext::documentFolderForBaseURL("/docs/book/"), "/docs/book");
    EXPECT_EQ(tolv::richtext::documentFolderForBaseURL(""), ".");
}

// A folder name that a shell would split and run: the export uses no shell, so the image is
// found and nothing is run.
TEST(EpubExport, PathsWithShellCharactersAreJustPaths)
{
    ScratchFolder folder("shell");
    // A shell would split this at the semicolon and the ampersand, run touch, and expand the
    // command in the brackets.
    const std::string name = "a folder; touch pwned & echo $(id) 'q'";
    folder.write(name + "/pic.png", fixtureImage("tiny.png"));
    const auto result = makeEpub(fromUTF8(page("<p><img src=\"pic.png\" alt=\"p\"/></p>")),
                                 fromUTF8((folder.path() / name).string()));
    ASSERT_TRUE(result.book) << result.error;
    EXPECT_TRUE(result.notes.empty());
    const auto entries = readArchive(*result.book);
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entryBytes(*entries, "images/pic.png"));
    // A file made by a shell could land in the document's folder or in the working folder, so both
    // are looked at. The second check needs a working folder that holds no such file beforehand.
    EXPECT_FALSE(fs::exists(folder.path() / name / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(EpubExport, EachExportUsesAPrivateFolderAndRemovesIt)
{
    ScratchFolder temporary("private");
    // Declared after the scratch folder, so it is destroyed first: TMPDIR is back to its old value
    // before the folder object goes.
    TemporaryDirectory scope(temporary.path().string());
    // A leftover of an interrupted export under the old fixed name must not reach the book.
    const std::string leftover =
        temporary.write("vinter-epub/images/leftover.png", fixtureImage("tiny.png"));
    const auto made = makeEpub(fromUTF8(page("<h1 id=\"a\">A</h1>")), u".");
    ASSERT_TRUE(made.book) << made.error;
    const auto entries = readArchive(*made.book);
    ASSERT_TRUE(entries);
    for (const Entry &entry : *entries) EXPECT_EQ(entry.name.find("leftover"), std::string::npos);
    // Empty HTML makes the export fail. It runs before the folder is listed, so the listing covers
    // a failed export as well as a good one.
    const auto failed = makeEpub(u"", u".");
    EXPECT_FALSE(failed.book);
    // Only the leftover is there: each export's folder went with it.
    std::vector<std::string> left;
    // The iterator does not go into subfolders, so the leftover counts as its top folder alone.
    // With one name expected, the unspecified order of the listing does not matter.
    for (const auto &item : fs::directory_iterator(temporary.path()))
        left.push_back(item.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"vinter-epub"});
}

TEST(EpubExport, FailuresGiveNoBookAndSayWhy)
{
    {
        // The capture lives only in this block, so the message must come from the one call below
        // it.
        tolv::platform::ScopedLogCapture log;
        EXPECT_FALSE(tolv::richtext::ePubWithBaseURL(u"", u"."));
        EXPECT_TRUE(log.contains("The HTML of this document is not valid for exporting to ePub"));
    }
    {
        // The page is valid here, so the only thing that can fail is making the folder. The
        // block's end restores TMPDIR for the tests that follow.
        TemporaryDirectory scope("/nonexistent-folder-for-tolv-tests");
        const auto result = makeEpub(fromUTF8(page("<p>x</p>")), u".");
        EXPECT_FALSE(result.book);
        EXPECT_EQ(result.error, "cannot make a private folder for the book");
    }
}

// A conversion that fails (here: its parse passes the deadline) makes no book; an empty book
// would pass for the document.
TEST(EpubExport, ADocumentThatCannotBeConvertedMakesNoBook)
{
    // Stays in force to the end of the test, because both the C function and the document class
    // below must meet the deadline.
    tolv::testing::FastProcessorClock fast;
    // Starts as null, so the check after the call shows that a failed export hands out no buffer.
    char *book = nullptr;
    size_t length = 0;
    char *messages = nullptr;
    EXPECT_NE(tolv_services_export_epub(tolv::testing::text_that_reads_the_clock_often(), 0, ".",
                                        nullptr, &book, &length, &messages),
              0);
    EXPECT_EQ(book, nullptr);
    ASSERT_NE(messages, nullptr);
    EXPECT_STREQ(messages, tolv::TolvString::kUnconvertedDocument);
    // The message text belongs to the caller and is released with free, as is usual for memory
    // handed over a C interface.
    std::free(messages);

    // The same failure through the class has no message argument to fill, so it is looked for in
    // the log.
    tolv::platform::ScopedLogCapture log;
    auto document = tolv::TolvString::initWithString(
        fromUTF8(tolv::testing::text_that_reads_the_clock_often()));
    EXPECT_FALSE(document->ePubWithBaseURL(u"."));
    EXPECT_TRUE(log.contains(tolv::TolvString::kUnconvertedDocument));
}

TEST(EpubExport, TheBooksStyleSheetIsTheUsersOrTheBuiltInOne)
{
    // Makes a new book at each call, so a change of the setting between calls shows. A failed
    // export or a missing entry gives an empty text, which matches none of the expected sheets.
    auto css = [] {
        const auto made = makeEpub(fromUTF8(page("<p>x</p>")), u".");
        const auto entries = made.book ? readArchive(*made.book) : std::nullopt;
        return entries ? entryBytes(*entries, "stylesheet.css").value_or("") : std::string();
    };
    auto &defaults = tolv::platform::UserDefaults::standardUserDefaults();
    defaults.setString("styleSheet.css", "p { color: red; }");
    // Expected, not asserted: a failure here must not skip the next line, or the setting would
    // stay behind for other tests.
    EXPECT_EQ(css(), "p { color: red; }");
    defaults.removeObjectForKey("styleSheet.css");
    EXPECT_EQ(css(), std::string(tolv::richtext::builtInBookCSS()));
    EXPECT_NE(css().find("h1 { page-break-after: avoid; break-after: avoid; }"), std::string::npos);
}

TEST(EpubExport, RandomIdentifiersAreVersionFourAndDiffer)
{
    const auto first = tolv::platform::UUID::randomVersion4();
    const auto second = tolv::platform::UUID::randomVersion4();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The third group must begin with 4, the version. The fourth begins with 8, 9, A or B, because
    // its top two bits are fixed at 10, which leaves the values 1000 to 1011. Letters must be
    // upper case.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(first->toString(), form)) << first->toString();
}

} // namespace
