// RTF from the HTML page: the writer's escapes, the importer's reading of the page, and the
// document's conversion, with LibreOffice as the judge of what a word processor reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libxml/HTMLparser.h>

#include "document/tolv_string.h"
#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "richtext/html_import.h"
#include "richtext/rtf_writer.h"
#include "rtf_office_reading.h"

namespace tolv::richtext {
namespace {

namespace fs = std::filesystem;

using rtftest::OfficeCell;

// Bytes come back unchanged, since the stream is binary. A file that cannot be opened gives an
// empty string and no error, so callers that depend on the content have to check for that
// themselves.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `command -v` is built into the shell, hence the run through sh. It exits with a failure when the
// name is not found, and a process that could not be started counts as no office too.
bool haveOffice()
{
    auto found = platform::runProcess({"sh", "-c", "command -v soffice"});
    return found && found->succeeded();
}

// LibreOffice converts the RTF to `format` ("txt:Text", "odt") with a profile and home of its
// own. It exits 0 even when it refuses a file, so the answer is what came out, or none.
std::optional<std::string> officeConvert(const std::string &rtf, const std::string &format)
{
    platform::TemporaryFolder work("rtf-office");
    const fs::path file = fs::path(work.path()) / "document.rtf";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before soffice opens it.
    std::ofstream(file, std::ios::binary) << rtf;
    fs::create_directories(fs::path(work.path()) / "home");
    platform::ProcessOptions options;
    // 120000 ms is two minutes, the limit handed to runProcess for one conversion.
    options.timeout = std::chrono::milliseconds(120000);
    // HOME and the profile address both lie in the temporary folder, so the user's own LibreOffice
    // settings play no part. The result of the call is dropped on purpose: the file looked for
    // below decides.
    platform::runProcess({"env", "HOME=" + work.path() + "/home", "soffice",
                          "-env:UserInstallation=file://" + work.path() + "/profile", "--headless",
                          "--norestore", "--convert-to", format, "--outdir", work.path() + "/out",
                          file.string()},
                         {}, options);
    // soffice names its output after the input and the extension. "txt:Text" is cut at the colon
    // and gives document.txt; "odt" has no colon, so find returns npos, substr keeps the whole
    // string, and the name is document.odt.
    const fs::path out =
        fs::path(work.path()) / "out" / ("document." + format.substr(0, format.find(':')));
    if (!fs::exists(out)) return std::nullopt;
    if (format != "odt") return readFile(out);
    // An ODT file is a zip archive. Its content.xml holds the body with the automatic styles,
    // which is what the tests search, and -p prints that entry to standard output without
    // unpacking it to disk.
    auto content = platform::runProcess({"unzip", "-p", out.string(), "content.xml"});
    if (!content || !content->succeeded()) return std::nullopt;
    return content->standardOutput;
}

// Goes the whole way from Markdown source to RTF bytes. A conversion without a result comes back
// as an empty string, so searches for expected text fail instead of dereferencing an empty
// optional.
std::string documentRTF(const std::string &source, int mode = TolvString::CriticNone)
{
    auto document = TolvString::initWithString(platform::fromUTF8(source));
    // The mode has to be set before the RTF is asked for, because it changes what the conversion
    // makes of additions and deletions.
    document->setHighlightCriticMarkup(mode);
    return document->rtfData().value_or("");
}

// The words of an HTML page's body, as a reader sees them.
std::set<std::string> wordsOfPage(const std::string &html)
{
    std::set<std::string> words;
    // The parser repairs what it can, stays quiet about errors and does not touch the network.
    // When it yields no document the set stays empty, which the caller has to guard against.
    htmlDocPtr document = htmlReadMemory(
        html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!document) return words;
    std::string text;
    // An explicit stack takes the place of recursion, so deep pages cannot exhaust the call stack.
    // Each entry is the first node of a sibling list and may be null for an element without
    // children. Text is not gathered in page order: `a<b>b</b>c` gives "a c b", which does not
    // matter for a set of words.
    std::vector<xmlNode *> pending{xmlDocGetRootElement(document)};
    while (!pending.empty()) {
        xmlNode *current = pending.back();
        pending.pop_back();
        for (; current; current = current->next) {
            // The space keeps the text of neighbouring elements from running together, so two
            // table cells "one" and "two" do not become the word "onetwo".
            if (current->type == XML_TEXT_NODE && current->content)
                text += std::string(" ") + reinterpret_cast<char *>(current->content);
            const std::string name =
                current->name ? reinterpret_cast<const char *>(current->name) : "";
            if (current->type == XML_ELEMENT_NODE && name != "head" && name != "script" &&
                name != "style") {
                pending.push_back(current->children);
            }
        }
    }
    xmlFreeDoc(document);
    std::string word;
    // The added space ends the last word, which would otherwise never reach the set.
    for (const char c : text + " ") {
        // Only ASCII letters make up a word; a digit, a sign or a byte of a UTF-8 sequence ends
        // it. "naïve" falls into "na" and "ve", and both are then dropped as shorter than three
        // letters.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += c;
        } else {
            if (word.size() >= 3) words.insert(word);
            word.clear();
        }
    }
    return words;
}

// A picture of one colour, `width` x `height` pixels, as `type` ("png", "jpeg") bytes.
std::string pictureBytes(const char *type, int width, int height)
{
    GdkPixbuf *pixels = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pixels) return {};
    // The colour is given as RGBA, so the last byte, ff, is the alpha, which has no effect on a
    // picture made without an alpha channel.
    gdk_pixbuf_fill(pixels, 0x3366ccff);
    gchar *buffer = nullptr;
    gsize size = 0;
    GError *error = nullptr;
    std::string bytes;
    // The null at the end closes the list of save options. On success the buffer belongs to this
    // function, so its bytes are copied before g_free; on failure the result stays empty and
    // g_free accepts the null pointer.
    if (gdk_pixbuf_save_to_buffer(pixels, &buffer, &size, type, &error, nullptr))
        bytes.assign(buffer, size);
    if (error) g_error_free(error);
    g_free(buffer);
    g_object_unref(pixels);
    return bytes;
}

// The folders are made first because an output stream does not create them. The file is closed
// when the statement ends, so it can be read straight after the call.
void writeFile(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The search moves on by one character after a hit, so overlapping hits count: "aa" occurs twice
// in "aaa".
size_t occurrences(const std::string &text, const std::string &piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

TEST(RTFWriter, EscapesEveryMarkupCharacterAndWritesUnicodeWithFallbacks)
{
    AttributedString text(u"a\\b{c}d \u00e9\u65e5\U0001F600\n");
    // The link covers the first two characters. Its address holds a quote, both braces and a
    // backslash, the characters that could end the field's argument or upset the RTF groups.
    text.addAttribute(AttributeKey::Link, std::string("http://x.org/\"}{\\"),
                      platform::makeRange(0, 2));
    // Index 6 is the letter d. The font name carries braces and a backslash, so the entry in the
    // font table needs escaping as much as the body text does.
    text.addAttribute(AttributeKey::Font, Font{"Odd{Font}\\", 12, 0}, platform::makeRange(6, 1));
    const std::string rtf = rtfFromAttributedString(text);
    EXPECT_NE(rtf.find("a\\\\"), std::string::npos);
    EXPECT_NE(rtf.find("\\{c\\}"), std::string::npos);
    EXPECT_NE(rtf.find("Odd\\{Font\\}\\\\;"), std::string::npos);
    // The quote has to become %22, since a bare one would end the address early. The braces and
    // the backslash get the usual RTF escape, so `"}{\` is written as `%22\}\{\\`.
    EXPECT_NE(rtf.find("HYPERLINK \"http://x.org/%22\\}\\{\\\\\""), std::string::npos);
    EXPECT_NE(rtf.find("\\u233e"), std::string::npos) << "é falls back to e";
    EXPECT_NE(rtf.find("\\u26085?"), std::string::npos);
    EXPECT_NE(rtf.find("\\u-10179?\\u-8704?"), std::string::npos)
        << "outside the basic plane: two units";
    // Every group opened is closed, and no byte outside ASCII is written.
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        EXPECT_LT(static_cast<unsigned char>(rtf[i]), 0x80);
        // The byte after a backslash is passed over, so the escaped forms of the braces and of the
        // backslash itself do not count as opening or closing a group.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        // A negative depth means a group was closed that was not open. The check has to sit inside
        // the loop, since a later opening brace could bring the final count back to 0.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST(HTMLImport, ReadsThePageAsAWordProcessorWould)
{
    // One page holds a sample of each construct, and the checks below look up its pieces in the
    // resulting text. The second list item wraps its text in a paragraph and must still read like
    // the first, without an extra line.
    const auto text = attributedStringFromHTML(
        "<html><head><title>T</title><script>var x;</script></head><body><h2>Head</h2>"
        "<p>a <em>it</em> <strong>bo</strong> <a href=\"https://e.org\">ok</a> "
        "<a href=\"javascript:alert(1)\">bad</a></p><ul><li>one</li><li><p>two</p></li></ul>"
        "<p><ins>new</ins><del>old</del><mark>hl</mark></p><pre>x  y\n z</pre>"
        "<table><tr><th>h</th><th>k</th></tr><tr><td>1</td><td>2</td></tr></table></body></html>");
    ASSERT_TRUE(text);
    const platform::String &string = text->string();
    EXPECT_EQ(string.find(u"var x"), platform::String::npos);
    // The title is absent from the expected lines, the list items get a bullet and a tab, and the
    // word of the javascript link stays as plain text.
    EXPECT_NE(string.find(u"Head\na it bo ok bad\n\u2022\tone\n\u2022\ttwo\n"),
              platform::String::npos)
        << platform::toUTF8(string);
    EXPECT_NE(string.find(u"x  y\n z"), platform::String::npos)
        << "preformatted text keeps its spaces";
    // Gives the index of the first occurrence, so a piece must not turn up earlier in the page
    // than the place meant. A piece that is missing gives -1, as npos is converted to a signed
    // number.
    auto at = [&](std::u16string_view piece) { return static_cast<int64_t>(string.find(piece)); };
    auto heading = std::get<ParagraphStyle>(
        *text->attributeAtIndex(AttributeKey::ParagraphStyle, at(u"Head")));
    EXPECT_EQ(heading.headerLevel, 2);
    EXPECT_TRUE(std::get<Font>(*text->attributeAtIndex(AttributeKey::Font, at(u"it"))).italic());
    EXPECT_TRUE(std::get<Font>(*text->attributeAtIndex(AttributeKey::Font, at(u"bo"))).bold());
    EXPECT_NE(text->attributeAtIndex(AttributeKey::Link, at(u"ok")), nullptr);
    // The text of a javascript: address is kept but carries no link, so nothing of the address can
    // reach the RTF.
    EXPECT_EQ(text->attributeAtIndex(AttributeKey::Link, at(u"bad")), nullptr);
    // ins and del are tracked changes, as a word processor pasting the page keeps them.
    const AttributeValue *inserted = text->attributeAtIndex(AttributeKey::Revision, at(u"new"));
    const AttributeValue *deleted = text->attributeAtIndex(AttributeKey::Revision, at(u"old"));
    ASSERT_TRUE(inserted != nullptr && deleted != nullptr);
    // The revision attribute holds a number: 1 marks an insertion and 2 a deletion.
    EXPECT_EQ(std::get<int64_t>(*inserted), 1);
    EXPECT_EQ(std::get<int64_t>(*deleted), 2);
    EXPECT_NE(text->attributeAtIndex(AttributeKey::BackgroundColor, at(u"hl")), nullptr);
    const auto cell =
        std::get<TableCell>(*text->attributeAtIndex(AttributeKey::TableCell, at(u"2")));
    // Rows and columns count from 0, so "2" in the second row and second column is at 1, 1, while
    // columns is the width of the whole table.
    EXPECT_EQ(cell.row, 1);
    EXPECT_EQ(cell.column, 1);
    EXPECT_EQ(cell.columns, 2);
}

TEST(HTMLImport, DeepNestingAndOddPagesDegrade)
{
    std::string deep;
    // This makes 10000 open elements, none of them closed. The page passes if the importer returns
    // a text at all, without running out of stack.
    for (int i = 0; i < 5000; ++i) deep += "<span><em>";
    deep += "inner";
    EXPECT_TRUE(attributedStringFromHTML(deep));
    const auto empty = attributedStringFromHTML("");
    // Both answers are accepted for an empty page: no text, or a text of length 0.
    EXPECT_TRUE(!empty || empty->length() == 0);
    // An external entity is never loaded.
    const auto entity = attributedStringFromHTML(
        "<!DOCTYPE html [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><p>&x;</p>");
    ASSERT_TRUE(entity);
    // On Unix the password file has a line for root, so "root:" in the text would mean that the
    // entity had been read from disk.
    EXPECT_EQ(platform::toUTF8(entity->string()).find("root:"), std::string::npos);
}

// libxml2's tree builder gives up at 256 levels unless told otherwise, and everything after
// that point was lost: the text inside, after, and the rest of the page.
TEST(HTMLImport, NestingPastTheParsersLimitKeepsEveryWord)
{
    // The levels lie well past 256: 300 and 1000 single elements, and 5000 pairs, which nest 10000
    // deep. Each close string undoes its open string in reverse order, so the pages are well
    // formed inside the first paragraph.
    const struct {
        const char *open;
        const char *close;
        int levels;
    } cases[] = {
        {"<b>", "</b>", 300}, {"<div>", "</div>", 1000}, {"<span><em>", "</em></span>", 5000}};
    for (const auto &c : cases) {
        std::string page = "<p>before ";
        for (int i = 0; i < c.levels; ++i) page += c.open;
        page += "inner";
        for (int i = 0; i < c.levels; ++i) page += c.close;
        page += " after</p><h1>Chapter 2</h1><p>last</p>";
        const auto text = attributedStringFromHTML(page);
        ASSERT_TRUE(text) << c.open;
        const std::string read = platform::toUTF8(text->string());
        for (const char *word : {"before", "inner", "after", "Chapter 2", "last"})
            EXPECT_NE(read.find(word), std::string::npos)
                << c.open << " x " << c.levels << ": " << word;
        const auto at = static_cast<int64_t>(text->string().find(u"Chapter 2"));
        // A missing heading gives -1 and has already been reported by the word check, so the case
        // ends here and no attribute is asked for at a negative index.
        if (at < 0) continue;
        EXPECT_EQ(
            std::get<ParagraphStyle>(*text->attributeAtIndex(AttributeKey::ParagraphStyle, at))
                .headerLevel,
            1)
            << c.open << ": the heading after the deep part keeps its style";
    }
}

// Runs the same danger through the whole chain, from Markdown with 300 raw <b> tags to RTF. The
// words searched for stand inside the nesting, just after it, and in the blocks that follow.
TEST(DocumentRTF, TheChapterAfterDeepNestingStays)
{
    std::string source = "Start ";
    for (int i = 0; i < 300; ++i) source += "<b>";
    source += "deep";
    for (int i = 0; i < 300; ++i) source += "</b>";
    source += " end.\n\n# Chapter 2\n\nChapter text.\n";
    const std::string rtf = documentRTF(source);
    for (const char *word : {"deep", "end.", "Chapter 2", "Chapter text."})
        EXPECT_NE(rtf.find(word), std::string::npos) << word;
}

// Under highlighting the HTML shows the changes marked, and RTF, made from it, has them as
// revisions (tracked changes, which tests/rtf/rtf_review_test.cpp has LibreOffice read).
TEST(DocumentRTF, HighlightModeShowsWhatTheHTMLShows)
{
    const std::string rtf =
        documentRTF("keep {++added++} {--removed--} end\n", TolvString::CriticHighlight);
    // The revision table lists the authors of changes, and revauth0 in the lines below points to
    // its first entry. The `\*` lets a reader that does not know the table skip it.
    EXPECT_NE(rtf.find("{\\*\\revtbl"), std::string::npos);
    EXPECT_NE(rtf.find("\\revised\\revauth0 added"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\deleted\\revauth0 removed"), std::string::npos) << rtf;
    // Rejecting turns the changes back: the added word disappears and the word marked for removal
    // stays in the text.
    const std::string rejected =
        documentRTF("keep {++added++} {--removed--} end\n", TolvString::CriticReject);
    EXPECT_EQ(rejected.find("added"), std::string::npos);
    EXPECT_NE(rejected.find("removed"), std::string::npos);
}

// No attributed text exists until a conversion is asked for. The RTF is made from the HTML, so the
// same call leaves the HTML stored in the document as well.
TEST(DocumentRTF, TheConversionStoresTheAttributedText)
{
    auto document = TolvString::initWithString(u"# Head\n\ntext\n");
    EXPECT_FALSE(document->rtfString());
    document->updateConvertedStringForType(RTF_FORMAT);
    ASSERT_TRUE(document->rtfString());
    EXPECT_NE(document->rtfString()->string().find(u"Head\ntext"), platform::String::npos);
    EXPECT_TRUE(document->htmlString());
}

// Base for the tests that need soffice. Skipping in SetUp keeps the test body from running, so a
// machine without LibreOffice reports these tests as skipped and not as failed.
class OfficeJudge : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
};

TEST_F(OfficeJudge, TheEveryFeatureExampleKeepsEveryWord)
{
    const std::string source =
        readFile(fs::path(TOLV_SOURCE_DIR) / "examples" / "every-feature.md");
    auto document = TolvString::initWithString(platform::fromUTF8(source));
    const std::set<std::string> words = wordsOfPage(platform::toUTF8(document->completeHTML()));
    // More than 50 words must be found first. Without this guard an unreadable example or a page
    // that did not parse would give an empty set, and the loop below would pass without checking a
    // thing.
    ASSERT_GT(words.size(), 50u);
    const auto text = officeConvert(document->rtfData().value_or(""), "txt:Text");
    ASSERT_TRUE(text) << "LibreOffice refused the RTF";
    // The search is for a piece of text, so a word also counts as kept when it appears within a
    // longer one.
    for (const std::string &word : words) EXPECT_NE(text->find(word), std::string::npos) << word;
}

TEST_F(OfficeJudge, HeadingsEmphasisLinksAndTablesSurviveToODT)
{
    const std::string content =
        officeConvert(
            documentRTF("# Main Head\n\n## Second Head\n\nSome **strong** and *slanted* and "
                        "[a link](https://example.com/page).\n\n| a | b |\n|---|---|\n| 1 | 2 |\n"),
            "odt")
            .value_or("");
    // A refused file has become an empty string by now, and stopping here gives one clear message
    // in place of eight failed searches.
    ASSERT_FALSE(content.empty()) << "LibreOffice refused the RTF";
    EXPECT_NE(content.find("text:outline-level=\"1\""), std::string::npos);
    EXPECT_NE(content.find("text:outline-level=\"2\""), std::string::npos);
    EXPECT_NE(content.find("Main Head"), std::string::npos);
    EXPECT_NE(content.find("fo:font-weight=\"bold\""), std::string::npos);
    EXPECT_NE(content.find("fo:font-style=\"italic\""), std::string::npos);
    EXPECT_NE(content.find("xlink:href=\"https://example.com/page\""), std::string::npos);
    // The space after the name matters: without it the search would also be met by
    // <table:table-cell or <table:table-row.
    EXPECT_NE(content.find("<table:table "), std::string::npos);
    EXPECT_NE(content.find("<table:table-cell"), std::string::npos);
}

TEST_F(OfficeJudge, MarkupCharactersAndUnicodeRoundTrip)
{
    // A backslash before a space is no Markdown escape and stays, while a doubled one shows as
    // one. The bytes of the third case are split into two literals because the "e" after \x9F
    // would be read as another hex digit.
    const struct {
        const char *source;
        const char *shown;
    } cases[] = {
        {"\\ { }\n", "\\ { }"},
        {"a \\\\ b {c} d\n", "a \\ b {c} d"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\n",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
    };
    for (const auto &row : cases) {
        auto text = officeConvert(documentRTF(row.source), "txt:Text");
        ASSERT_TRUE(text) << row.source;
        // The text export may begin with the three-byte UTF-8 mark. rfind with position 0 looks at
        // the start only, so this is a test for a prefix; the mark and the closing line breaks go
        // before the exact comparison.
        if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
        EXPECT_EQ(*text, row.shown);
    }
}

// The importer keeps what the page shows where it shows it: an empty cell in its column, a span
// as wide as its columns, the alignment each cell asks for; a hidden element (a citation's
// key) is not text, and an image is one attachment character with its alt text and size.
TEST(HTMLImport, CellsKeepTheirColumnsHiddenTextIsGoneAndImagesAreAttachments)
{
    // The first row sets three columns and leaves the middle cell empty, the second spans two of
    // them, and the third stops after one cell. "Right" has a capital letter and a space before
    // it, to show that the style is not matched letter by letter.
    const auto text = attributedStringFromHTML(
        "<table><tr><td>1</td><td style=\"text-align:center;\"></td>"
        "<td style=\"text-align: Right\">3</td></tr>"
        "<tr><td colspan=\"2\">a</td><td>b</td></tr><tr><td>short</td></tr></table>"
        "<p>See [1]<span class=\"citekey\" style=\"display:none\">Howard1833</span>.</p>"
        "<p><img src=\"p.png\" alt=\"Chart\" style=\"width:150px;\"/></p>");
    ASSERT_TRUE(text);
    const platform::String &string = text->string();
    EXPECT_EQ(string.find(u"Howard1833"), platform::String::npos);
    EXPECT_NE(string.find(u"See [1]."), platform::String::npos);
    auto cellAt = [&](int64_t at) {
        return std::get<TableCell>(*text->attributeAtIndex(AttributeKey::TableCell, at));
    };
    auto at = [&](std::u16string_view piece) { return static_cast<int64_t>(string.find(piece)); };
    // Offset 2 from "1" passes the digit and its line break and lands on the line break of the
    // empty cell. "b" is in column 2, not 1, because "a" before it covers columns 0 and 1.
    const struct {
        std::u16string_view piece;
        int64_t offset; // from the piece's start: the empty cell is the line after "1"
        int32_t row, column, span;
        TextAlignment alignment;
    } cases[] = {
        {u"1\n", 0, 0, 0, 1, TextAlignment::Natural},
        {u"1\n", 2, 0, 1, 1, TextAlignment::Center},
        {u"3\n", 0, 0, 2, 1, TextAlignment::Right},
        {u"a\n", 0, 1, 0, 2, TextAlignment::Natural},
        {u"b\n", 0, 1, 2, 1, TextAlignment::Natural},
        {u"short", 0, 2, 0, 1, TextAlignment::Natural},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(platform::toUTF8(platform::String(c.piece)));
        const int64_t index = at(c.piece) + c.offset;
        // A piece that is not found makes the index -1 plus the offset, which is below the offset:
        // for offset 2 that is 1 < 2. The case then stops before any attribute is read.
        ASSERT_GE(index, c.offset);
        const TableCell cell = cellAt(index);
        EXPECT_EQ(cell.row, c.row);
        EXPECT_EQ(cell.column, c.column);
        EXPECT_EQ(cell.span, c.span);
        // The width is that of the whole table, so even the row with a single cell reports 3
        // columns.
        EXPECT_EQ(cell.columns, 3);
        EXPECT_EQ(
            std::get<ParagraphStyle>(*text->attributeAtIndex(AttributeKey::ParagraphStyle, index))
                .alignment,
            c.alignment);
    }
    EXPECT_EQ(string[static_cast<size_t>(at(u"1\n") + 2)], u'\n') << "the empty cell's line";
    // U+FFFC is the object replacement character, which holds the place of the image in the text.
    const int64_t image = at(u"\uFFFC");
    ASSERT_GE(image, 0);
    EXPECT_EQ(string.find(u"Chart"), platform::String::npos) << "alt text is not text";
    const auto &attachment =
        std::get<ImageAttachment>(*text->attributeAtIndex(AttributeKey::Attachment, image));
    EXPECT_EQ(attachment.source, "p.png");
    EXPECT_EQ(attachment.alt, "Chart");
    EXPECT_EQ(attachment.width, 150);
    // The style gives a width only, and 0 stands for a size that the page does not state.
    EXPECT_EQ(attachment.height, 0);
}

// Pictures come only from PNG and JPEG files inside the folders allowed; every other image is
// its alt text, with a note that says why.
TEST(RtfPictures, OnlyPNGAndJPEGFilesInsideTheAllowedFoldersAreTaken)
{
    platform::TemporaryFolder work("rtf-pictures");
    const fs::path root(work.path());
    writeFile(root / "doc" / "wide.png", pictureBytes("png", 64, 32));
    writeFile(root / "doc" / "photo.jpg", pictureBytes("jpeg", 30, 40));
    writeFile(root / "doc" / "fake.png", "not an image at all");
    // Twelve bytes hold the 8-byte PNG signature and the length field of the first chunk, but not
    // the dimensions. The file looks like a PNG at its start and still cannot be read.
    writeFile(root / "doc" / "truncated.png", pictureBytes("png", 64, 32).substr(0, 12));
    writeFile(root / "doc" / "anim.gif",
              readFile(fs::path(TOLV_SOURCE_DIR) / "tests/epub/images/tiny.gif"));
    // Real JPEG bytes under a .txt name: the extension alone is enough to refuse the file.
    writeFile(root / "doc" / "photo.txt", pictureBytes("jpeg", 30, 40));
    writeFile(root / "outside.png", pictureBytes("png", 8, 8));
    writeFile(root / "more" / "allowed.png", pictureBytes("png", 5, 7));
    // A folder may bear a picture's name, so the reader has to look at what kind of file it is
    // before opening it.
    fs::create_directories(root / "doc" / "folder.png");
    // A row with a width of 0 expects a refusal, and its last field is then a part of the note.
    // Rows with a picture have no such text, so it is null and must not be used.
    const struct {
        std::string source;
        int64_t width, height; // 0: no picture
        const char *why;
    } cases[] = {
        {"wide.png", 64, 32, nullptr},
        {"photo.jpg", 30, 40, nullptr},
        {(root / "more" / "allowed.png").string(), 5, 7, nullptr},
        {"fake.png", 0, 0, "not a readable png image"},
        {"truncated.png", 0, 0, "not a readable png image"},
        {"anim.gif", 0, 0, "not a PNG or JPEG image"},
        {"photo.txt", 0, 0, "not an image of a type"},
        {"../outside.png", 0, 0, "outside the document's folder"},
        {"missing.png", 0, 0, "not found"},
        {"folder.png", 0, 0, "not a regular file"},
        {"https://example.com/a.png", 0, 0, "not a local file"},
    };
    // Relative names are resolved from the first folder, and the second argument adds further
    // folders that are allowed. The absolute path into "more" passes for that reason, while
    // outside.png beside "doc" does not.
    RtfPictureFiles pictures((root / "doc").string(), {(root / "more").string()});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        // One object serves all the cases, so its notes pile up; the count before the two calls
        // shows how many this case added.
        const size_t notesBefore = pictures.notes().size();
        const RtfPicture *picture = pictures.picture(ImageAttachment{c.source, "alt", 0, 0});
        // Asked again, the same answer without a second note.
        EXPECT_EQ(pictures.picture(ImageAttachment{c.source, "alt", 0, 0}), picture);
        if (c.width == 0) {
            EXPECT_EQ(picture, nullptr);
            // Exactly one note for two questions: the refusal is remembered, so a picture used
            // twice in a document is reported once.
            ASSERT_EQ(pictures.notes().size(), notesBefore + 1);
            EXPECT_NE(pictures.notes().back().find(c.why), std::string::npos)
                << pictures.notes().back();
            continue;
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->height, c.height);
        EXPECT_EQ(pictures.notes().size(), notesBefore);
    }
    // Without a folder no file is read.
    RtfPictureFiles none;
    // This file is a good PNG and was accepted above. An object made without a folder refuses it
    // even by its absolute path.
    EXPECT_EQ(none.picture(ImageAttachment{(root / "doc" / "wide.png").string(), "", 0, 0}),
              nullptr);
}

// LibreOffice's own reading of the table: every value under its header, an empty cell in its
// place, a span over two columns, each column's alignment; and of the text around it: the
// space between paragraphs, and a citation without its hidden key.
TEST_F(OfficeJudge, CellsStandInTheirColumnsAlignedAndParagraphsKeepTheirSpacing)
{
    // The doubled bar after "a" makes that cell span two columns, so its row has two cells where
    // the others have three. The key of the source appears in the citation and in its definition,
    // and must show in neither place.
    const std::string content =
        officeConvert(documentRTF("# Results\n\n"
                                  "| Left | Mid | Right |\n"
                                  "|:-----|:---:|------:|\n"
                                  "| 1    |     | 3     |\n"
                                  "| a    || b |\n"
                                  "| x    | y   | z     |\n\n"
                                  "A claim [#Howard1833].\n\n"
                                  "Second paragraph.\n\n"
                                  "[#Howard1833]: Howard, L. 1833. Climate.\n"),
                      "odt")
            .value_or("");
    ASSERT_FALSE(content.empty()) << "LibreOffice refused the RTF";
    const rtftest::OfficeReading reading = rtftest::readOfficeContent(content);
    ASSERT_EQ(reading.tables.size(), 1u) << content;
    const auto &rows = reading.tables[0];
    // The header and three body rows. The line of dashes only sets the alignment and is no row.
    ASSERT_EQ(rows.size(), 4u);
    auto texts = [](const std::vector<OfficeCell> &cells) {
        std::vector<std::string> out;
        for (const OfficeCell &cell : cells) out.push_back(cell.text);
        return out;
    };
    EXPECT_EQ(texts(rows[0]), (std::vector<std::string>{"Left", "Mid", "Right"}));
    EXPECT_EQ(texts(rows[1]), (std::vector<std::string>{"1", "", "3"}));
    EXPECT_EQ(texts(rows[2]), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(rows[2][0].span, 2);
    EXPECT_EQ(texts(rows[3]), (std::vector<std::string>{"x", "y", "z"}));
    // Row 2 is left out, since its span leaves it with two cells. Row 0 is the header, whose cells
    // follow the alignment of their columns too. ODF writes "start" and "end" for left and right.
    for (size_t row : {0u, 1u, 3u}) {
        SCOPED_TRACE(row);
        ASSERT_EQ(rows[row].size(), 3u);
        EXPECT_EQ(rows[row][0].align, "start");
        EXPECT_EQ(rows[row][1].align, "center");
        EXPECT_EQ(rows[row][2].align, "end");
    }
    EXPECT_EQ(reading.text.find("Howard1833"), std::string::npos) << reading.text;
    EXPECT_NE(reading.text.find("A claim [1]."), std::string::npos) << reading.text;
    // Both start at 0, so a paragraph that is not found at all fails the comparisons below just as
    // one without spacing does.
    double headingBefore = 0;
    double bodyAfter = 0;
    for (const auto &paragraph : reading.paragraphs) {
        if (paragraph.text == "Results") headingBefore = paragraph.spaceBefore;
        if (paragraph.text == "Second paragraph.") bodyAfter = paragraph.spaceAfter;
    }
    // The reading is in inches: 12 points are 12/72 = 0.167 and 6 points are 6/72 = 0.083. The
    // limits lie a little lower, to leave room for rounding.
    EXPECT_GT(headingBefore, 0.1) << "12 points before a heading";
    EXPECT_GT(bodyAfter, 0.05) << "6 points after a paragraph";
}

// Through the command, as users make RTF: PNG and JPEG images are embedded at their own size
// (never wider than the text) or the size the document asks for; a figure shows its caption
// once, not its alt text as well; an image that cannot be had is its alt text, with a note.
TEST_F(OfficeJudge, ImagesAreEmbeddedAtTheirSizeOrDegradeToTheirAltText)
{
    platform::TemporaryFolder work("rtf-images");
    const fs::path doc = fs::path(work.path()) / "doc";
    writeFile(doc / "big.png", pictureBytes("png", 1920, 960));
    writeFile(doc / "photos" / "photo.jpg", pictureBytes("jpeg", 300, 150));
    writeFile(doc / "small.png", pictureBytes("png", 48, 24));
    writeFile(doc / "tiny.gif", readFile(fs::path(TOLV_SOURCE_DIR) / "tests/epub/images/tiny.gif"));
    // The first image stands alone in its paragraph and becomes a figure with a caption. The photo
    // takes its width from the reference at the end, and the last two images cannot be embedded:
    // one file is absent, the other is a GIF.
    writeFile(doc / "report.md",
              "![Big chart](big.png)\n\n"
              "A photo ![Photo][photo] inline, a small ![Small](small.png) one, a missing "
              "![Gone picture](missing.png) and a ![Gif picture](tiny.gif).\n\n"
              "[photo]: photos/photo.jpg width=150px\n");
    const std::string rtfPath = (doc / "report.rtf").string();
    const auto run = platform::runProcess(
        {TOLV_CONVERTER, "-t", "rtf", "-o", rtfPath, (doc / "report.md").string()});
    ASSERT_TRUE(run && run->succeeded()) << (run ? run->standardError : "");
    // An image that is missing does not fail the command. It still succeeds and names the file on
    // standard error.
    EXPECT_NE(run->standardError.find("missing.png"), std::string::npos) << run->standardError;
    const std::string rtf = readFile(rtfPath);
    const std::string content = officeConvert(rtf, "odt").value_or("");
    ASSERT_FALSE(content.empty()) << "LibreOffice refused the RTF";
    const rtftest::OfficeReading reading = rtftest::readOfficeContent(content);
    ASSERT_EQ(reading.pictures.size(), 3u) << content;
    // A pixel counts as 1/96 inch and a twip as 1/1440. 1920 pixels would be 20 inches, so the
    // width is cut to 9026 twips, about 6.27 inches, and the height to half of that. The photo of
    // 300 x 150 is asked for at 150 wide, so it becomes 75 high.
    const struct {
        const char *mediaType;
        double width, height; // inches
    } expected[] = {
        {"image/png", 9026.0 / 1440, 4513.0 / 1440}, // 20 inches wide, scaled to the text
        {"image/jpeg", 150.0 / 96, 75.0 / 96},       // as the document asks, aspect kept
        {"image/png", 48.0 / 96, 24.0 / 96},         // its own size
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reading.pictures[i].mediaType, expected[i].mediaType);
        EXPECT_NEAR(reading.pictures[i].width, expected[i].width, 0.01);
        EXPECT_NEAR(reading.pictures[i].height, expected[i].height, 0.01);
    }
    EXPECT_EQ(occurrences(reading.text, "Big chart"), 1u) << reading.text;
    // With a space on both sides, the alt text would stand in the running sentence, which must not
    // happen when the picture itself is there.
    for (const char *alt : {"Photo", "Small"})
        EXPECT_EQ(reading.text.find(std::string(" ") + alt + " "), std::string::npos) << alt;
    EXPECT_NE(reading.text.find("a missing Gone picture and a Gif picture."), std::string::npos)
        << reading.text;

    // The PDF LibreOffice prints holds the three pictures.
    const auto pdf = officeConvert(rtf, "pdf");
    ASSERT_TRUE(pdf);
    const fs::path pdfPath = fs::path(work.path()) / "report.pdf";
    writeFile(pdfPath, *pdf);
    const auto listed = platform::runProcess({"pdfimages", "-list", pdfPath.string()});
    // By this point the checks on the RTF and ODT have run, so only the count of images in the PDF
    // is skipped when the tool is missing.
    if (!listed || !listed->succeeded()) GTEST_SKIP() << "pdfimages (poppler-utils) is missing";
    size_t images = 0;
    std::istringstream lines(listed->standardOutput);
    for (std::string line; std::getline(lines, line);) {
        // The list has one line for each image with its type in a column. Transparency masks are
        // listed as "smask", so looking for " image " leaves them out.
        if (line.find(" image ") != std::string::npos) ++images;
    }
    EXPECT_EQ(images, 3u) << listed->standardOutput;
}

// The lone dash makes the command read its source from standard input, and without -o the RTF goes
// to standard output. rfind with position 0 checks that the output begins with the RTF header.
TEST(TolvCommand, WritesRTF)
{
    auto run = platform::runProcess({TOLV_CONVERTER, "-t", "rtf", "-"}, "# Head\n\nBody *it*\n");
    ASSERT_TRUE(run && run->succeeded()) << (run ? run->standardError : "");
    EXPECT_EQ(run->standardOutput.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(run->standardOutput.find("Head"), std::string::npos);
}

} // namespace
} // namespace tolv::richtext
