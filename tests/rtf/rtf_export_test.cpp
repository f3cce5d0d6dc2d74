// RTF from the HTML page: the writer's escapes, the importer's reading of the page, and the
// document's conversion, with LibreOffice as the judge of what a word processor reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <libxml/HTMLparser.h>

#include "document/tolv_string.h"
#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "richtext/html_import.h"
#include "richtext/rtf_writer.h"

namespace tolv::richtext {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    std::ofstream(file, std::ios::binary) << rtf;
    fs::create_directories(fs::path(work.path()) / "home");
    platform::ProcessOptions options;
    options.timeout = std::chrono::milliseconds(120000);
    platform::runProcess({"env", "HOME=" + work.path() + "/home", "soffice",
                          "-env:UserInstallation=file://" + work.path() + "/profile", "--headless",
                          "--norestore", "--convert-to", format, "--outdir", work.path() + "/out",
                          file.string()},
                         {}, options);
    const fs::path out =
        fs::path(work.path()) / "out" / ("document." + format.substr(0, format.find(':')));
    if (!fs::exists(out)) return std::nullopt;
    if (format != "odt") return readFile(out);
    auto content = platform::runProcess({"unzip", "-p", out.string(), "content.xml"});
    if (!content || !content->succeeded()) return std::nullopt;
    return content->standardOutput;
}

std::string documentRTF(const std::string &source, int mode = TolvString::CriticNone)
{
    auto document = TolvString::initWithString(platform::fromUTF8(source));
    document->setHighlightCriticMarkup(mode);
    return document->rtfData().value_or("");
}

// The words of an HTML page's body, as a reader sees them.
std::set<std::string> wordsOfPage(const std::string &html)
{
    std::set<std::string> words;
    htmlDocPtr document = htmlReadMemory(
        html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!document) return words;
    std::string text;
    std::vector<xmlNode *> pending{xmlDocGetRootElement(document)};
    while (!pending.empty()) {
        xmlNode *current = pending.back();
        pending.pop_back();
        for (; current; current = current->next) {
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
    for (const char c : text + " ") {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += c;
        } else {
            if (word.size() >= 3) words.insert(word);
            word.clear();
        }
    }
    return words;
}

TEST(RTFWriter, EscapesEveryMarkupCharacterAndWritesUnicodeWithFallbacks)
{
    AttributedString text(u"a\\b{c}d \u00e9\u65e5\U0001F600\n");
    text.addAttribute(AttributeKey::Link, std::string("http://x.org/\"}{\\"),
                      platform::makeRange(0, 2));
    text.addAttribute(AttributeKey::Font, Font{"Odd{Font}\\", 12, 0}, platform::makeRange(6, 1));
    const std::string rtf = rtfFromAttributedString(text);
    EXPECT_NE(rtf.find("a\\\\"), std::string::npos);
    EXPECT_NE(rtf.find("\\{c\\}"), std::string::npos);
    EXPECT_NE(rtf.find("Odd\\{Font\\}\\\\;"), std::string::npos);
    EXPECT_NE(rtf.find("HYPERLINK \"http://x.org/%22\\}\\{\\\\\""), std::string::npos);
    EXPECT_NE(rtf.find("\\u233e"), std::string::npos) << "é falls back to e";
    EXPECT_NE(rtf.find("\\u26085?"), std::string::npos);
    EXPECT_NE(rtf.find("\\u-10179?\\u-8704?"), std::string::npos)
        << "outside the basic plane: two units";
    // Every group opened is closed, and no byte outside ASCII is written.
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        EXPECT_LT(static_cast<unsigned char>(rtf[i]), 0x80);
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST(HTMLImport, ReadsThePageAsAWordProcessorWould)
{
    const auto text = attributedStringFromHTML(
        "<html><head><title>T</title><script>var x;</script></head><body><h2>Head</h2>"
        "<p>a <em>it</em> <strong>bo</strong> <a href=\"https://e.org\">ok</a> "
        "<a href=\"javascript:alert(1)\">bad</a></p><ul><li>one</li><li><p>two</p></li></ul>"
        "<p><ins>new</ins><del>old</del><mark>hl</mark></p><pre>x  y\n z</pre>"
        "<table><tr><th>h</th><th>k</th></tr><tr><td>1</td><td>2</td></tr></table></body></html>");
    ASSERT_TRUE(text);
    const platform::String &string = text->string();
    EXPECT_EQ(string.find(u"var x"), platform::String::npos);
    EXPECT_NE(string.find(u"Head\na it bo ok bad\n\u2022\tone\n\u2022\ttwo\n"),
              platform::String::npos)
        << platform::toUTF8(string);
    EXPECT_NE(string.find(u"x  y\n z"), platform::String::npos)
        << "preformatted text keeps its spaces";
    auto at = [&](std::u16string_view piece) { return static_cast<int64_t>(string.find(piece)); };
    auto heading = std::get<ParagraphStyle>(
        *text->attributeAtIndex(AttributeKey::ParagraphStyle, at(u"Head")));
    EXPECT_EQ(heading.headerLevel, 2);
    EXPECT_TRUE(std::get<Font>(*text->attributeAtIndex(AttributeKey::Font, at(u"it"))).italic());
    EXPECT_TRUE(std::get<Font>(*text->attributeAtIndex(AttributeKey::Font, at(u"bo"))).bold());
    EXPECT_NE(text->attributeAtIndex(AttributeKey::Link, at(u"ok")), nullptr);
    EXPECT_EQ(text->attributeAtIndex(AttributeKey::Link, at(u"bad")), nullptr);
    EXPECT_NE(text->attributeAtIndex(AttributeKey::UnderlineStyle, at(u"new")), nullptr);
    EXPECT_NE(text->attributeAtIndex(AttributeKey::Strikethrough, at(u"old")), nullptr);
    EXPECT_NE(text->attributeAtIndex(AttributeKey::BackgroundColor, at(u"hl")), nullptr);
    const auto cell =
        std::get<TableCell>(*text->attributeAtIndex(AttributeKey::TableCell, at(u"2")));
    EXPECT_EQ(cell.row, 1);
    EXPECT_EQ(cell.column, 1);
    EXPECT_EQ(cell.columns, 2);
}

TEST(HTMLImport, DeepNestingAndOddPagesDegrade)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<span><em>";
    deep += "inner";
    EXPECT_TRUE(attributedStringFromHTML(deep));
    const auto empty = attributedStringFromHTML("");
    EXPECT_TRUE(!empty || empty->length() == 0);
    // An external entity is never loaded.
    const auto entity = attributedStringFromHTML(
        "<!DOCTYPE html [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><p>&x;</p>");
    ASSERT_TRUE(entity);
    EXPECT_EQ(platform::toUTF8(entity->string()).find("root:"), std::string::npos);
}

// libxml2's tree builder gives up at 256 levels unless told otherwise, and everything after
// that point was lost: the text inside, after, and the rest of the page.
TEST(HTMLImport, NestingPastTheParsersLimitKeepsEveryWord)
{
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
        if (at < 0) continue;
        EXPECT_EQ(
            std::get<ParagraphStyle>(*text->attributeAtIndex(AttributeKey::ParagraphStyle, at))
                .headerLevel,
            1)
            << c.open << ": the heading after the deep part keeps its style";
    }
}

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

// Under highlighting the HTML shows the changes marked, and RTF, made from it, shows the same.
TEST(DocumentRTF, HighlightModeShowsWhatTheHTMLShows)
{
    const std::string rtf =
        documentRTF("keep {++added++} {--removed--} end\n", TolvString::CriticHighlight);
    EXPECT_NE(rtf.find("\\ul"), std::string::npos);
    EXPECT_NE(rtf.find("added"), std::string::npos);
    EXPECT_NE(rtf.find("\\strike"), std::string::npos);
    EXPECT_NE(rtf.find("removed"), std::string::npos);
    const std::string rejected =
        documentRTF("keep {++added++} {--removed--} end\n", TolvString::CriticReject);
    EXPECT_EQ(rejected.find("added"), std::string::npos);
    EXPECT_NE(rejected.find("removed"), std::string::npos);
}

TEST(DocumentRTF, TheConversionStoresTheAttributedText)
{
    auto document = TolvString::initWithString(u"# Head\n\ntext\n");
    EXPECT_FALSE(document->rtfString());
    document->updateConvertedStringForType(RTF_FORMAT);
    ASSERT_TRUE(document->rtfString());
    EXPECT_NE(document->rtfString()->string().find(u"Head\ntext"), platform::String::npos);
    EXPECT_TRUE(document->htmlString());
}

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
    ASSERT_GT(words.size(), 50u);
    const auto text = officeConvert(document->rtfData().value_or(""), "txt:Text");
    ASSERT_TRUE(text) << "LibreOffice refused the RTF";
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
    ASSERT_FALSE(content.empty()) << "LibreOffice refused the RTF";
    EXPECT_NE(content.find("text:outline-level=\"1\""), std::string::npos);
    EXPECT_NE(content.find("text:outline-level=\"2\""), std::string::npos);
    EXPECT_NE(content.find("Main Head"), std::string::npos);
    EXPECT_NE(content.find("fo:font-weight=\"bold\""), std::string::npos);
    EXPECT_NE(content.find("fo:font-style=\"italic\""), std::string::npos);
    EXPECT_NE(content.find("xlink:href=\"https://example.com/page\""), std::string::npos);
    EXPECT_NE(content.find("<table:table "), std::string::npos);
    EXPECT_NE(content.find("<table:table-cell"), std::string::npos);
}

TEST_F(OfficeJudge, MarkupCharactersAndUnicodeRoundTrip)
{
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
        if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
        EXPECT_EQ(*text, row.shown);
    }
}

TEST(TolvCommand, WritesRTF)
{
    auto run = platform::runProcess({TOLV_CONVERTER, "-t", "rtf", "-"}, "# Head\n\nBody *it*\n");
    ASSERT_TRUE(run && run->succeeded()) << (run ? run->standardError : "");
    EXPECT_EQ(run->standardOutput.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(run->standardOutput.find("Head"), std::string::npos);
}

} // namespace
} // namespace tolv::richtext
