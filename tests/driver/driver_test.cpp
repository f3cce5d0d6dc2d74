// The driver's entry points: passes, RAW re-parsing, metadata queries and format handling.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "driver/driver_internal.h"
#include "grammar/engine.h"
#include "library/nodes.h"
#include "library/processor_clock.h"
#include "tests/support/fast_processor_clock.h"
#include "tests/support/rule_runner.h"
#include "tolv/compat.h"

namespace {

using tolv::testing::take_dump;

std::string convert(const std::string &text, int flags, int format = HTML_FORMAT)
{
    char *out = markdown_to_string(text.c_str(), flags, format);
    std::string result = out ? out : "(null)";
    std::free(out);
    return result;
}

TEST(Driver, EmptyTextGivesEmptyHtml)
{
    EXPECT_EQ(convert("", 0), "");
    EXPECT_EQ(convert("", FLAG_SMART | FLAG_NOTES), "");
}

TEST(Driver, CompleteDocumentWithEmptyBodyIsWellFormed)
{
    for (const char *text : {"", "Title: Only metadata\n"}) {
        const std::string page = convert(text, FLAG_COMPLETE);
        const size_t head_end = page.find("</head>\n<body>");
        ASSERT_NE(head_end, std::string::npos) << page;
        EXPECT_EQ(page.find("</head>", head_end + 1), std::string::npos) << page;
        EXPECT_LT(head_end, page.find("</body>\n</html>")) << page;
    }
}

TEST(Driver, VersionIsTheLibraryVersion)
{
    char *version = tolv_version();
    EXPECT_STREQ(version, "4.3");
    std::free(version);
}

TEST(Driver, FormatWithoutWriterInThisBuildConvertsToNull)
{
    for (int format : {LATEX_FORMAT, MEMOIR_FORMAT, BEAMER_FORMAT, ODF_FORMAT}) {
        if (tolv_format_available(format)) continue;
        EXPECT_EQ(markdown_to_string("Text\n", 0, format), nullptr) << format;
    }
}

TEST(Driver, FormatCodesThatNameNoFormatConvertToNothingAndTheHostGoesOn)
{
    for (int code : {int(RTF_FORMAT), 8, 13, -1, 1000}) {
        ::testing::internal::CaptureStderr();
        char *out = markdown_to_string("Text\n", 0, code);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, nullptr) << code;
        EXPECT_EQ(log, "Unknown export format = " + std::to_string(code) + "\n");
        std::free(out);
    }
}

TEST(Driver, RawBlockPiecesAreParsedAsDocumentsWithSourceOffsets)
{
    // A RAW block at offset 10 holding two pieces separated by a chunk separator: the second
    // piece's offsets are shifted by the first piece's length, the separator counts nothing.
    node *raw = mk_pos_node(RAW, "one\n\x01two\n", 10, 19);
    process_raw_blocks(raw, 0);
    const std::string dump = take_dump(raw);
    free_node_tree(raw);
    EXPECT_EQ(dump.rfind("LIST [10,19]\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("STR [10,13] \"one\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("STR [14,17] \"two\""), std::string::npos) << dump;
}

TEST(Driver, RawBlocksNestedBeyondTheBoundStayText)
{
    // Thousands of nested quote markers: deep levels are kept as text, nothing overflows.
    std::string text;
    for (int k = 0; k < 5000; ++k) text += "> ";
    text += "deep\n";
    const std::string html = convert(text, FLAG_SMART | FLAG_NOTES);
    EXPECT_NE(html.find("deep"), std::string::npos);
}

TEST(Driver, PassedDeadlineEndsTheParseAndMarksTheBudget)
{
    // Hostile texts no longer reach the deadline, so the parse is given one that has passed: the
    // engine notices it within a few hundred cached calls, every rule then fails, and the parse
    // ends at once with the budget marked, from which the entry points give the failure message.
    std::string text;
    for (int k = 0; k < 2000; ++k) text += "A *paragraph* with [a link](x) and \"quotes\".\n\n";
    for (int k = 0; k < 2000; ++k) text += "[a *b _c ";
    text += "\n";
    tolv::driver::Budget passed{tolv::thread_processor_clock() - 1};
    tolv::driver::ParsedDocument parsed =
        tolv::driver::parse(text.c_str(), FLAG_SMART | FLAG_NOTES, yy_Doc, &passed);
    EXPECT_TRUE(parsed.timed_out);
    EXPECT_TRUE(passed.timed_out);

    tolv::driver::Budget ample = tolv::driver::budget_for(text.c_str());
    tolv::driver::ParsedDocument whole =
        tolv::driver::parse(text.c_str(), FLAG_SMART | FLAG_NOTES, yy_Doc, &ample);
    EXPECT_FALSE(whole.timed_out);
    EXPECT_FALSE(ample.timed_out);
    EXPECT_NE(whole.tree, nullptr);
}

TEST(Driver, LargeOrdinaryDocumentIsNotAbandoned)
{
    const std::string block = "A paragraph with *emphasis*, a [link](http://example.com) and "
                              "\"quotes\" that goes on for a while.\n\n- item one\n- item two\n\n";
    std::string text;
    while (text.size() < (1u << 20)) text += block;
    const std::string html = convert(text, FLAG_SMART | FLAG_NOTES);
    EXPECT_NE(html, TOLV_PARSE_FAILURE_MESSAGE);
    EXPECT_NE(html.rfind("<li>item two</li>"), std::string::npos);
    // Whether it finishes in time depends on the machine (the suite runs with a far larger
    // budget, TOLV_PARSE_TIME_FACTOR); what the driver promises is a budget that grows with the
    // length: a megabyte more text gives kTicksPerMegabyte more.
    const clock_t fixed = tolv::driver::budget_for("").deadline;
    const clock_t grown = tolv::driver::budget_for(text.c_str()).deadline;
    EXPECT_GE(double(grown - fixed),
              tolv::driver::kTicksPerMegabyte * tolv::driver::parse_time_factor());
}

TEST(Driver, MetadataQueries)
{
    const std::string text = "Title: A Study\nAuthor Name: Ann Example  \n\nBody text.\n";
    EXPECT_TRUE(has_metadata(text.c_str(), 0));
    EXPECT_FALSE(has_metadata("Body text.\n", 0));
    EXPECT_FALSE(has_metadata("Key:\nvalue\n", 0)); // a key with nothing after the colon

    char *keys = extract_metadata_keys(text.c_str(), 0);
    EXPECT_STREQ(keys, "title\nauthorname\n");
    std::free(keys);
    char *none = extract_metadata_keys("Body text.\n", 0);
    EXPECT_STREQ(none, "");
    std::free(none);

    char *value = extract_metadata_value(text.c_str(), 0, "AUTHOR NAME");
    EXPECT_STREQ(value, "Ann Example");
    std::free(value);
    EXPECT_EQ(extract_metadata_value(text.c_str(), 0, "date"), nullptr);
}

TEST(Driver, CriticOpeningWithoutCloseDoesNotBlankTheDocument)
{
    // A stray opening sequence gives the pre-pass no tree: the text is converted unchanged.
    for (int flags : {int(FLAG_CRITIC_ACCEPT), int(FLAG_CRITIC_REJECT),
                      FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT}) {
        const std::string html = convert("Keep this {++ never closed.\n", flags);
        EXPECT_NE(html.find("Keep this"), std::string::npos) << flags << ": " << html;
        EXPECT_NE(html.find("never closed."), std::string::npos) << flags << ": " << html;
    }
}

TEST(Driver, CriticPrePassChoosesItsWriterByFlagsAndFormat)
{
    const std::string text = "a {++new++}{--old--} b\n";
    const int both = FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT;
    struct Case {
        int flags;
        int format;
        const char *present;
        const char *absent;
    } cases[] = {
        {FLAG_CRITIC_ACCEPT, HTML_FORMAT, "new", "old"},
        {FLAG_CRITIC_REJECT, HTML_FORMAT, "old", "new"},
        {both, HTML_FORMAT, "<ins>new</ins>", "{++"},
        {both, TEXT_FORMAT, "", "<ins>"}, // highlighting is for HTML only
    };
    for (const auto &c : cases) {
        if (!tolv_format_available(c.format)) continue;
        const std::string out = convert(text, c.flags, c.format);
        EXPECT_NE(out.find(c.present), std::string::npos) << c.flags << ": " << out;
        EXPECT_EQ(out.find(c.absent), std::string::npos) << c.flags << ": " << out;
    }
}

TEST(Driver, CriticFormatsGiveTheSourceWithChangesProcessed)
{
    const std::string text = "Title: T\n\na {++new++}{--old--}{~~x~>y~~}{==hl==}{>>note<<} b\n";
    EXPECT_EQ(convert(text, 0, CRITIC_ACCEPT_FORMAT), "Title: T\n\na newyhl b\n");
    EXPECT_EQ(convert(text, 0, CRITIC_REJECT_FORMAT), "Title: T\n\na oldxhl b\n");
    EXPECT_EQ(
        convert(text, 0, CRITIC_HIGHLIGHT_FORMAT),
        "Title: T\n\na <ins>new</ins><del>old</del><del>x</del><ins>y</ins><mark>hl</mark> b\n");
    // A stray opening sequence leaves the text as it is.
    EXPECT_EQ(convert("one {++ two\n", 0, CRITIC_ACCEPT_FORMAT), "one {++ two\n");

    syncmap *map = markdown_to_sync_map(text.c_str(), 0, CRITIC_REJECT_FORMAT);
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->text, "Title: T\n\na oldxhl b\n");
    free_syncmap(map);
}

// 0x01, 0x02 and 0xFF mean something to the engine (a piece separator, a gap filler, a momentary
// end of input). Typed in a document they reach it as U+FFFD: they neither change the
// structure nor vanish, whichever entry point or pass reads them first.
TEST(Driver, BytesTheEngineReservesReachItAsReplacementCharacters)
{
#define R "\xEF\xBF\xBD"
    const struct {
        const char *input;
        int flags;
        int format;
        const char *expected;
    } cases[] = {
        {"> q \x01# inside\n", 0, HTML_FORMAT,
         "<blockquote>\n<p>q " R "# inside</p>\n</blockquote>"},
        {"* a\x01* b\n", 0, HTML_FORMAT, "<ul>\n<li>a" R "* b</li>\n</ul>"},
        {"a\xff"
         "b c\n",
         0, HTML_FORMAT, "<p>a" R "b c</p>"},
        {"a\x02"
         "b c\n",
         0, HTML_FORMAT, "<p>a" R "b c</p>"},
        {"a\xff"
         "b {++c++}\n",
         FLAG_CRITIC_ACCEPT, HTML_FORMAT, "<p>a" R "b c</p>"},
        {"a\x01"
         "b {++c++}\n",
         0, CRITIC_ACCEPT_FORMAT, "a" R "b c\n"},
        {"# H\x01# I\n", 0, OPML_FORMAT,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<opml version=\"1.0\">\n<body>\n"
         "<outline text=\"H" R "# I\" _note=\"\"></outline>\n</body>\n</opml>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convert(c.input, c.flags, c.format), c.expected) << c.input;

    char *title = extract_metadata_value("Title: a\x02"
                                         "b\n\ntext\n",
                                         0, "title");
    EXPECT_STREQ(title, "a" R "b");
    std::free(title);

    // The editor's tree counts characters: the replacement is one, like the byte it stands for.
    node *tree = markdown_to_parse_tree("a\x01"
                                        "b\n\nnext\n",
                                        0);
    const std::string dump = take_dump(tree);
    free_node_tree(tree);
    EXPECT_NE(dump.find("STR [5,9] \"next\""), std::string::npos) << dump;
#undef R
}

TEST(Driver, ParseTreeCountsCharactersNotBytes)
{
    node *tree = markdown_to_parse_tree("\xC3\xA9t\xC3\xA9 x\n\nnext\n", 0);
    const std::string dump = take_dump(tree);
    free_node_tree(tree);
    // "été x" is five characters: the second paragraph starts at character 7.
    EXPECT_NE(dump.find("\"next\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("STR [7,11] \"next\""), std::string::npos) << dump;
}

TEST(Driver, SyncMapTracksOutputAndKeepsTheTree)
{
    syncmap *map = markdown_to_sync_map("Hello\n", 0, HTML_FORMAT);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->text, nullptr);
    EXPECT_NE(std::string(map->text).find("Hello"), std::string::npos);
    EXPECT_NE(map->tree, nullptr);
    free_syncmap(map);
}

} // namespace

namespace {

using tolv::testing::FastProcessorClock;
using tolv::testing::text_that_reads_the_clock_often;

TEST(DriverStatus, AConversionThatGivesUpIsToldFromADocument)
{
    // A document may say the failure message itself: only the status tells them apart.
    tolv_status status = TOLV_STATUS_PARSE_TIMEOUT;
    char *saying =
        tolv_markdown_to_string_status(TOLV_PARSE_FAILURE_MESSAGE "\n", 0, TEXT_FORMAT, &status);
    EXPECT_EQ(status, TOLV_STATUS_OK);
    std::free(saying);

    struct Case {
        const char *name;
        int extensions;
        int format;
    } cases[] = {
        {"html", FLAG_SMART | FLAG_NOTES, HTML_FORMAT},
        {"text", 0, TEXT_FORMAT},
        {"critic pre-pass", FLAG_CRITIC_ACCEPT, HTML_FORMAT},
    };
    for (const auto &c : cases) {
        FastProcessorClock fast;
        status = TOLV_STATUS_OK;
        char *out = tolv_markdown_to_string_status(text_that_reads_the_clock_often(), c.extensions,
                                                   c.format, &status);
        EXPECT_EQ(out, nullptr) << c.name;
        EXPECT_EQ(status, TOLV_STATUS_PARSE_TIMEOUT) << c.name;
        std::free(out);
        // The form without status keeps returning the failure message for its callers.
        EXPECT_TRUE(convert(text_that_reads_the_clock_often(), c.extensions, c.format) ==
                    TOLV_PARSE_FAILURE_MESSAGE)
            << c.name;
    }
    FastProcessorClock fast;
    status = TOLV_STATUS_OK;
    EXPECT_EQ(tolv_parse_tree_dump_status(text_that_reads_the_clock_often(), 0, &status), nullptr);
    EXPECT_EQ(status, TOLV_STATUS_PARSE_TIMEOUT);
}

TEST(DriverStatus, NestedParsesShareTheConversionsClockReadings)
{
    // Every list item and quote is parsed again on its own (4,000 parses here); the deadline's
    // counters go on from one of those parses to the next, so a document of many small blocks
    // reads the clock about as often as one long block would, not once or twice for each.
    std::string items;
    for (int k = 0; k < 2000; ++k) items += "- item [a] and [b]\n> quoted [c]\n\n";
    const unsigned long before = tolv::testing::processor_clock_readings();
    EXPECT_TRUE(convert(items.c_str(), 0, HTML_FORMAT).find("<li><p>item [a] and [b]</p>") !=
                std::string::npos);
    EXPECT_LT(tolv::testing::processor_clock_readings() - before, 2000ul);
}

TEST(DriverStatus, MetadataQueriesThatGiveUpAreToldFromAnswers)
{
    // A metadata block long enough that its parse reads the clock.
    std::string long_block;
    for (int k = 0; k < 20000; ++k) long_block += "key" + std::to_string(k) + ": value\n";
    long_block += "\nBody.\n";
    const std::string short_block = "Title: A\n\nBody.\n";

    tolv_status status = TOLV_STATUS_PARSE_TIMEOUT;
    char *keys = tolv_extract_metadata_keys_status(short_block.c_str(), 0, &status);
    EXPECT_STREQ(keys, "title\n");
    EXPECT_EQ(status, TOLV_STATUS_OK);
    std::free(keys);
    status = TOLV_STATUS_PARSE_TIMEOUT;
    EXPECT_EQ(tolv_extract_metadata_value_status(short_block.c_str(), 0, "author", &status),
              nullptr);
    EXPECT_EQ(status, TOLV_STATUS_OK) << "an absent key is no failure";

    FastProcessorClock fast;
    status = TOLV_STATUS_OK;
    EXPECT_EQ(tolv_extract_metadata_keys_status(long_block.c_str(), 0, &status), nullptr);
    EXPECT_EQ(status, TOLV_STATUS_PARSE_TIMEOUT);
    status = TOLV_STATUS_OK;
    EXPECT_EQ(tolv_extract_metadata_value_status(long_block.c_str(), 0, "key7", &status), nullptr);
    EXPECT_EQ(status, TOLV_STATUS_PARSE_TIMEOUT);
    // The forms without status keep answering the failure message.
    char *message = extract_metadata_value(long_block.c_str(), 0, "key7");
    EXPECT_STREQ(message, TOLV_PARSE_FAILURE_MESSAGE);
    std::free(message);
}

// A text handed over converts as one lent, and is the library's to free whatever the outcome
// (the sanitizer build sees a leak or a second free).
TEST(DriverStatus, AHandedTextConvertsAsALentOneAndIsFreed)
{
    const std::string table = "| a | b |\n|---|---|\n| 1 | 2 |\n";
    struct Case {
        const char *name;
        std::string text;
        int extensions;
        int format;
    } cases[] = {
        {"html", "# Head\n\nSome *text* and a [link][x].\n\n[x]: /url\n", FLAG_SMART | FLAG_NOTES,
         HTML_FORMAT},
        {"latex", table, 0, LATEX_FORMAT},
        {"critic pre-pass", "a {++b++} {--c--}\n", FLAG_CRITIC_ACCEPT, HTML_FORMAT},
        {"critic format", "a {++b++}\n", FLAG_CRITIC, CRITIC_REJECT_FORMAT},
        {"no such format", "x\n", 0, 1000},
    };
    for (const auto &c : cases) {
        tolv_status lent_status = TOLV_STATUS_OUT_OF_MEMORY,
                    handed_status = TOLV_STATUS_OUT_OF_MEMORY;
        char *lent =
            tolv_markdown_to_string_status(c.text.c_str(), c.extensions, c.format, &lent_status);
        char *handed = tolv_markdown_to_string_status_handed(strdup(c.text.c_str()), c.extensions,
                                                             c.format, &handed_status);
        EXPECT_EQ(handed_status, lent_status) << c.name;
        EXPECT_EQ(std::string(handed ? handed : "(null)"), std::string(lent ? lent : "(null)"))
            << c.name;
        std::free(lent);
        std::free(handed);
    }
    tolv_status status = TOLV_STATUS_PARSE_TIMEOUT;
    char *empty = tolv_markdown_to_string_status_handed(nullptr, 0, HTML_FORMAT, &status);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(status, TOLV_STATUS_OK);
    std::free(empty);
    FastProcessorClock fast;
    EXPECT_EQ(tolv_markdown_to_string_status_handed(strdup(text_that_reads_the_clock_often()), 0,
                                                    HTML_FORMAT, &status),
              nullptr);
    EXPECT_EQ(status, TOLV_STATUS_PARSE_TIMEOUT);
}

TEST(DriverStatus, FormatsThatCannotConvertSaySo)
{
    for (int format : {int(RTF_FORMAT), 8, -1, 1000}) {
        tolv_status status = TOLV_STATUS_OK;
        EXPECT_EQ(tolv_markdown_to_string_status("Hello\n", 0, format, &status), nullptr) << format;
        EXPECT_EQ(status, TOLV_STATUS_FORMAT_UNAVAILABLE) << format;
    }
    tolv_status status = TOLV_STATUS_PARSE_TIMEOUT;
    char *out = tolv_markdown_to_string_status("Hello\n", 0, HTML_FORMAT, &status);
    EXPECT_STREQ(out, "<p>Hello</p>");
    EXPECT_EQ(status, TOLV_STATUS_OK);
    std::free(out);
    EXPECT_STREQ(tolv_status_message(TOLV_STATUS_OUT_OF_MEMORY), "out of memory");
}

} // namespace

namespace {

// The options record as programs were built with it when tolv_convert was published: the
// library must read no field past it (a hook added at its end would be read from whatever
// follows the caller's record).
struct PublishedOptions {
    int extensions;
    int format;
    tolv_output output;
    const char *metadata_key;
    bool take_text;
};

TEST(DriverOptions, ARecordOfThePublishedLayoutIsReadWhole)
{
    static_assert(sizeof(tolv_options) == sizeof(PublishedOptions),
                  "tolv_options must keep its published layout; new fields go in a new record");
    static_assert(offsetof(tolv_options, take_text) == offsetof(PublishedOptions, take_text));
    // The record followed by bytes that would be a pointer to call if read as one.
    struct {
        PublishedOptions options;
        unsigned char after[32];
    } record;
    std::memset(&record, 0xA5, sizeof record);
    record.options = {0, TOLV_FORMAT_ODF, TOLV_OUTPUT_DOCUMENT, nullptr, false};
    tolv_status status = TOLV_STATUS_OUT_OF_MEMORY;
    char *out =
        tolv_convert("![a](pic.png)\n", reinterpret_cast<const tolv_options *>(&record), &status);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(status, TOLV_STATUS_OK);
    std::free(out);
}

} // namespace
