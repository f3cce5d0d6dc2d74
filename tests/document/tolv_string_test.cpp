// TolvString: construction, properties, the conversion cache and the HTML wrappers.
#include <atomic>
#include <thread>

#include "document_fixture.h"
#include "platform/log.h"
#include "tests/support/fast_processor_clock.h"

namespace tolv::testing {
namespace {

using platform::String;

// Head of the page written around a bare fragment. Its title is empty, so the constant fits only
// documents without a heading; the tabs tell it from the head the library writes itself.
constexpr const char *kPreamble = "<!DOCTYPE html>\n\t<html>\n\t<head>\n\t<title></title>\n\t<meta "
                                  "charset=\"utf-8\"/>\n\t</head>\n<body>\n";
// Starts with a line break because the converted fragment before it ends without one.
constexpr const char *kPageEnd = "\n</body></html>\n";

TEST_F(DocumentTest, NewInstanceHasTheDefaults)
{
    auto doc = TolvString::init();
    EXPECT_EQ(doc->extensions(), 0x30);
    EXPECT_TRUE(doc->readonly());
    // Must start out true: updateStatistics() takes false for a count in progress and returns at
    // once, so a new document could otherwise not be counted.
    EXPECT_TRUE(doc->statsAreComplete());
    EXPECT_EQ(doc->highlightCriticMarkup(), 0);
    EXPECT_FALSE(doc->htmlmapInProgress());
    EXPECT_FALSE(doc->delayedHtmlMapSet());
    EXPECT_EQ(doc->string(), nullptr);
    EXPECT_FALSE(doc->filePath().has_value());
    // The map object exists from the start and only its members are null, so "no map yet" has to
    // be read from the tree, not from this pointer alone.
    ASSERT_NE(doc->htmlmap(), nullptr);
    EXPECT_EQ(doc->htmlmap()->tree, nullptr);
    EXPECT_EQ(doc->htmlmap()->text, nullptr);
}

TEST_F(DocumentTest, InitialisersCopyOrShareTheText)
{
    String original = u16("abc");
    auto copied = TolvString::initWithString(original);
    // Changing the source after construction is what shows the copy: a document that still
    // referred to it would read "abcd".
    original += u"d";
    EXPECT_EQ(u8(*copied->string()), "abc");
    EXPECT_FALSE(copied->readonly());

    auto shared = std::make_shared<String>(u16("x"));
    auto editable = TolvString::initWithMutableStringPointer(shared);
    auto readonly = TolvString::initWithStringPointer(shared);
    // Compares the pointers, not the characters: an equal copy would fail here.
    EXPECT_EQ(editable->string(), shared);
    EXPECT_EQ(readonly->string(), shared);
    EXPECT_FALSE(editable->readonly());
    EXPECT_TRUE(readonly->readonly());
    // Edits by the owner are seen by the document and the other way round.
    *shared += u"y";
    EXPECT_EQ(u8(*editable->string()), "xy");
    *editable->string() += u"z";
    EXPECT_EQ(u8(*shared), "xyz");
}

TEST_F(DocumentTest, ConvertedStringForTypeReadsOnlyTheCache)
{
    auto doc = document("Some *text*.\n");
    // Reading does not convert on demand; until updateConvertedStringForType() has run for the
    // format, the answer is no value.
    EXPECT_FALSE(doc->convertedStringForType(HTML_FORMAT).has_value()) << "nothing converted yet";
    // The source format needs no conversion before it, since the document's own text is the
    // answer.
    EXPECT_EQ(u8(doc->convertedStringForType(SOURCE_FORMAT)), "Some *text*.\n");
    doc->updateConvertedStringForType(HTML_FORMAT);
    EXPECT_EQ(u8(doc->convertedStringForType(HTML_FORMAT)), "<p>Some <em>text</em>.</p>");
    EXPECT_FALSE(doc->convertedStringForType(TEXT_FORMAT).has_value());
    EXPECT_FALSE(doc->convertedStringForType(RTF_FORMAT).has_value());
    // Every format of the library's list has its cache, not only the named properties.
    doc->updateConvertedStringForType(CRITIC_ACCEPT_FORMAT);
    EXPECT_EQ(u8(doc->convertedStringForType(CRITIC_ACCEPT_FORMAT)), "Some *text*.\n");
    EXPECT_EQ(u8(doc->convertedStringForType(HTML_FORMAT)), "<p>Some <em>text</em>.</p>");
}

// Each library format lands in its own property and in no other.
TEST_F(DocumentTest, EachFormatIsCachedInItsProperty)
{
    struct Case {
        int format;
        // A pointer to the getter lets one loop read the property under test and check that the
        // other three stayed empty.
        std::optional<String> (TolvString::*property)() const;
    };
    const Case cases[] = {
        {HTML_FORMAT, &TolvString::htmlString},
        {LATEX_FORMAT, &TolvString::latexString},
        {OPML_FORMAT, &TolvString::opmlString},
        {ODF_FORMAT, &TolvString::odfString},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // A fresh document for each format, or results cached by an earlier round would fail the
        // check of the other properties.
        auto doc = document("# Head\n\nBody line.\n");
        platform::ScopedLogCapture log;
        doc->updateConvertedStringForType(c.format);
        for (const Case &other : cases) {
            if (other.format != c.format) {
                // The outer parentheses are needed because a call binds tighter than the .*
                // operator.
                EXPECT_FALSE(((*doc).*other.property)().has_value());
            }
        }
        if (!tolv_format_available(c.format)) {
            // A writer this build lacks: the failure is logged and nothing is stored.
            EXPECT_FALSE(((*doc).*c.property)().has_value());
            EXPECT_TRUE(log.contains("error converting markdown_to_string"));
            continue;
        }
        auto stored = ((*doc).*c.property)();
        ASSERT_TRUE(stored.has_value());
        EXPECT_NE(u8(stored).find("Head"), std::string::npos);
        // The property and the lookup by type must give the same text, so callers can use either.
        EXPECT_EQ(stored, doc->convertedStringForType(c.format));
    }
}

TEST_F(DocumentTest, TypesTheLibraryRejectsAreNeverPassedOn)
{
    // The library ends the process for an unknown format; the document must not get there.
    for (int type : {8, int(SOURCE_FORMAT), 13, -1, 1000}) {
        auto doc = document("text\n");
        doc->updateConvertedStringForType(type);
        EXPECT_FALSE(doc->htmlString().has_value()) << type;
    }
    // With no text even a valid format stores nothing, rather than an empty string that would look
    // like a finished conversion.
    auto empty = TolvString::init();
    empty->updateConvertedStringForType(HTML_FORMAT);
    EXPECT_FALSE(empty->htmlString().has_value());
}

TEST_F(DocumentTest, CompleteHTMLWrapsAFragment)
{
    auto doc = document("Hello.\n");
    // No update call comes first: completeHTML() runs the conversion itself when it is needed.
    EXPECT_EQ(u8(doc->completeHTML()), std::string(kPreamble) + "<p>Hello.</p>" + kPageEnd);
    EXPECT_EQ(u8(TolvString::init()->completeHTML()), std::string(kPreamble) + kPageEnd);
}

// The wrapped page is titled by its first heading, as the library titles a page without a
// Title: the heading's text without its markup, cut for a tab; no heading, no title text.
TEST_F(DocumentTest, CompleteHTMLTitlesAWrappedPageByItsFirstHeading)
{
    // Longer than the limit of 200 characters, so the expected title is the first 200 of these 300
    // letters.
    const std::string longHeading(300, 'a');
    const struct {
        const char *name;
        std::string text;
        std::string title;
    } cases[] = {
        {"the first heading, markup dropped", "# Only a *heading* & more\n\n## Second\n",
         "Only a heading &amp; more"},
        {"a later heading", "Text first.\n\nLater\n-----\n", "Later"},
        {"white space made single", "# A  `code`\tpart\n", "A code part"},
        {"a long heading is cut", "# " + longHeading + "\n", longHeading.substr(0, 200)},
        {"no heading", "Just *this*.\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = u8(document(c.text)->completeHTML());
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // closing tag is part of the prefix, so a title with extra text after the expected one
        // fails.
        EXPECT_EQ(page.rfind(
                      "<!DOCTYPE html>\n\t<html>\n\t<head>\n\t<title>" + c.title + "</title>\n", 0),
                  0u)
            << page;
    }
}

TEST_F(DocumentTest, CompleteHTMLKeepsALibraryDocument)
{
    auto doc = document("Title: A & B\n\nHello.\n");
    std::string page = u8(doc->completeHTML());
    // The metadata makes the library write a whole page, which is returned as it is; wrapping it
    // again would give two heads. The same call leaves the page in the HTML cache.
    EXPECT_EQ(page, u8(doc->htmlString()));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html>\n<head>", 0), 0u) << page;
    EXPECT_NE(page.find("<title>A &amp; B</title>"), std::string::npos);
    EXPECT_NE(page.find("</head>"), std::string::npos);
}

TEST_F(DocumentTest, SnippetHTMLIsTheBodyOnly)
{
    auto titled = document("Title: T\n\nHello *you*.\n");
    std::string snippet = u8(titled->snippetHTML());
    // The library's "\n\n</body>\n</html>" loses its last 16 characters.
    EXPECT_EQ(snippet, "\n\n<p>Hello <em>you</em>.</p>\n") << snippet;

    auto plain = document("Hello.\n");
    // Without metadata the conversion is a fragment with no page ending, so nothing may be cut
    // from it.
    EXPECT_EQ(u8(plain->snippetHTML()), "<p>Hello.</p>");
    EXPECT_EQ(u8(TolvString::init()->snippetHTML()), "");
}

TEST_F(DocumentTest, CriticModes)
{
    EXPECT_EQ(TolvString::criticFlagsForMode(0), 0);
    // Both flags together do not cancel out: they ask for highlighting, which keeps additions and
    // deletions side by side in their own tags.
    EXPECT_EQ(TolvString::criticFlagsForMode(1), FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT);
    EXPECT_EQ(TolvString::criticFlagsForMode(2), FLAG_CRITIC_REJECT);
    EXPECT_EQ(TolvString::criticFlagsForMode(3), FLAG_CRITIC_ACCEPT);
    // A mode outside the known ones adds no flags, just like mode 0.
    EXPECT_EQ(TolvString::criticFlagsForMode(7), 0);

    struct Case {
        int32_t mode;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {TolvString::CriticHighlight,
         {"<ins>new</ins>", "<del>old</del>",
          "<mark>hi</mark><span class=\"critic comment\">note</span>"},
         {}},
        {TolvString::CriticReject, {"old", "hi"}, {"new", "<del>", "note"}},
        {TolvString::CriticAccept, {"new", "hi"}, {"old", "<ins>", "note"}},
        {TolvString::CriticNone, {}, {"<ins>", "<del>", "<mark>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Holds an addition, a deletion, a highlight and a comment. Rejecting keeps "old" and
        // "hi", accepting keeps "new" and "hi", and both drop the note.
        auto doc = document("A {++new++} B {--old--} C {==hi==}{>>note<<}.\n");
        doc->setHighlightCriticMarkup(c.mode);
        doc->updateConvertedStringForType(HTML_FORMAT);
        std::string html = u8(doc->htmlString());
        for (const auto &text : c.present) EXPECT_NE(html.find(text), std::string::npos) << html;
        for (const auto &text : c.absent) EXPECT_EQ(html.find(text), std::string::npos) << html;
        // The mode is added for the conversion only.
        EXPECT_EQ(doc->extensions(), TolvString::kDefaultExtensions);
    }
}

TEST_F(DocumentTest, MetadataAndVersion)
{
    EXPECT_TRUE(document("Title: T\n\nBody\n")->hasMetadata());
    EXPECT_FALSE(document("Just a paragraph.\n")->hasMetadata());
    EXPECT_FALSE(TolvString::init()->hasMetadata());
    EXPECT_FALSE(TolvString::isStillParsing());
    EXPECT_TRUE(TolvString::canBeginParse());

    auto version = TolvString::tolvVersion();
    ASSERT_TRUE(version.has_value());
    EXPECT_FALSE(version->empty());
    // Asking for the version must leave the parser idle, or the next caller would take it for
    // busy.
    EXPECT_FALSE(TolvString::isStillParsing());
}

TEST_F(DocumentTest, AtomicPropertiesNeverTear)
{
    auto doc = TolvString::init();
    // The two values differ in length and in every character, so a mixture of old and new content
    // equals neither.
    const String first(4096, u'a');
    const String second(8192, u'b');
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) doc->setHtmlString(i % 2 ? first : second);
        done = true;
    });
    int reads = 0;
    // Reads go on until the writer is done and number at least 100, so the loop checks something
    // even when the writer finishes first.
    while (!done || reads < 100) {
        auto value = doc->htmlString();
        // Before the first write there is no value, which is a valid state and not a torn read.
        if (value) {
            ASSERT_TRUE(*value == first || *value == second);
        }
        ++reads;
    }
    writer.join();
}

} // namespace
} // namespace tolv::testing

namespace tolv::testing {
namespace {

// A conversion that gives up stores nothing: the failure message is no document.
TEST(DocumentFailure, AnAbandonedConversionIsNotStoredAsTheDocument)
{
    auto doc = TolvString::initWithString(
        platform::fromUTF8(tolv::testing::text_that_reads_the_clock_often()));
    platform::ScopedLogCapture log;
    {
        // The fast clock lasts only for this block: the conversion inside it runs out of time,
        // while the one after it gets ordinary time again.
        tolv::testing::FastProcessorClock fast;
        doc->updateConvertedStringForType(HTML_FORMAT);
    }
    EXPECT_FALSE(doc->htmlString().has_value());
    EXPECT_TRUE(log.contains("error converting markdown_to_string"));
    // and one that succeeds afterwards is stored as usual
    doc->updateConvertedStringForType(HTML_FORMAT);
    // Giving up leaves no mark on the document, so the same text converts on the next request.
    EXPECT_TRUE(doc->htmlString().has_value());
}

} // namespace
} // namespace tolv::testing
