/*
 * These tests make the C records with their mk_ functions, check the values they start with,
 * change some fields and give them back. Scratch pads and node trees are held by the owning
 * pointers of the support header, while parser data and sync maps are released by hand at the end
 * of the test. Lists and texts hung on a record go with it, so a test that attaches one does not
 * free it itself. The last two tests turn node kinds and whole trees into text and compare that.
 */
#include "library/nodes.h"
#include "test_support.h"
#include "writers/html_writer.h"
#include "writers/odf_writer.h"

#include <gtest/gtest.h>

#include <thread>

#include "library/processor_clock.h"

#include <string>

namespace {

TEST(Records, FreshScratchPadHasInitialValuesAndSentinelLists)
{
    pad_ptr pad(mk_scratch_pad(FLAG_NOTES | FLAG_SMART));
    // The flags are stored as given, both bits together.
    EXPECT_EQ(pad->extensions, FLAG_NOTES | FLAG_SMART);
    EXPECT_EQ(pad->padded, 2);
    EXPECT_EQ(pad->baseheaderlevel, 1);
    EXPECT_EQ(pad->language, ENGLISH);
    EXPECT_EQ(pad->max_footnote_number, 0);
    // An empty list is one SENTINEL node, not a null pointer, and the count leaves that node out.
    for (node *list : {pad->notes, pad->links, pad->used_notes}) {
        EXPECT_EQ(dump(list), "SENTINEL [0,0]\n");
        EXPECT_EQ(count_node_from_end(list), 0);
    }
}

// A writer's own state is made for a pad when first asked for, found again after, replaced
// when another writer asks, and released with the pad (the sanitizer build sees a leak).
TEST(Records, AWriterFindsItsOwnStateInThePad)
{
    pad_ptr pad(mk_scratch_pad(FLAG_COMPLETE));
    EXPECT_EQ(pad->writer_state, nullptr);
    // The pad owns the state and this is a reference into it, good until another writer asks.
    tolv::html::State &html = tolv::html::state(pad.get());
    EXPECT_TRUE(html.complete) << "made from the pad's flags";
    html.head_closed = true;
    // Addresses are compared, so an equal copy would not pass.
    EXPECT_EQ(&tolv::html::state(pad.get()), &html);
    EXPECT_TRUE(tolv::html::state(pad.get()).head_closed);
    // Asking for this state drops the other writer's, so the reference `html` must not be used
    // from here on.
    tolv::odf::State &odf = tolv::odf::state(pad.get());
    EXPECT_FALSE(odf.body_open);
    odf.body_open = true;
    EXPECT_FALSE(tolv::html::state(pad.get()).head_closed) << "a fresh state, not the old one";
}

TEST(Records, ParserDataBorrowsTextAndOwnsLists)
{
    const char *text = "input";
    parser_data *data = mk_parser_data(text, FLAG_CRITIC);
    // Comparing char pointers with EXPECT_EQ compares addresses: the record points at the caller's
    // text, which must outlive it.
    EXPECT_EQ(data->charbuf, text);
    EXPECT_EQ(data->input, text);
    EXPECT_EQ(data->result, nullptr);
    EXPECT_EQ(data->labels, nullptr);
    EXPECT_EQ(data->extensions, FLAG_CRITIC);
    EXPECT_FALSE(data->timed_out);
    // From here the record owns both lists.
    data->result = mk_list(PARA, mk_str("x"));
    data->labels = mk_node(LINKREFERENCE);
    free_parser_data(data); // the sanitizer build catches a leak or double free here
}

TEST(Records, CheckTimeoutFollowsDeadline)
{
    parser_data *data = mk_parser_data("", 0);
    EXPECT_TRUE(check_timeout(data));
    // The clock is read on the first of every 256 checks; a passed deadline is seen by then.
    data->deadline = -1;
    bool passed = false;
    // If the check above took the first place in a group of 256, the clock is next read at k =
    // 255, the last turn of this loop.
    for (int k = 0; k < 256 && !passed; ++k) passed = !check_timeout(data);
    EXPECT_TRUE(passed);
    EXPECT_TRUE(data->timed_out);
    data->deadline = clock() + 1000000000;
    // Zero makes the next check one that reads the clock, so the refusal comes from the earlier
    // timeout and not from a skipped reading.
    data->timeout_checks = 0;
    EXPECT_FALSE(check_timeout(data)) << "a timed-out parse stays timed out";
    free_parser_data(data);
}

TEST(Records, DeadlineCountsTheCallingThreadsProcessorTime)
{
    // Another thread busy for longer than this parse's budget does not use the budget up.
    parser_data *data = mk_parser_data("", 0);
    // The budget is an eighth of a second and the other thread burns a quarter, so a clock of the
    // whole process would be past the deadline.
    data->deadline = tolv::thread_processor_clock() + CLOCKS_PER_SEC / 8;
    std::thread busy([] {
        const clock_t start = tolv::thread_processor_clock();
        volatile unsigned spin = 0;
        while (tolv::thread_processor_clock() - start < CLOCKS_PER_SEC / 4) spin = spin + 1;
    });
    // Joining first makes sure all that time is spent before the check.
    busy.join();
    // Without this the check might skip the clock and pass without proving anything.
    data->timeout_checks = 0;
    EXPECT_TRUE(check_timeout(data));
    free_parser_data(data);
}

TEST(Records, SyncmapStartsEmpty)
{
    syncmap *map = mk_syncmap();
    EXPECT_EQ(map->tree, nullptr);
    EXPECT_EQ(map->text, nullptr);
    map->tree = mk_str("t");
    // A heap copy, not a literal, because the map takes the text over and free_syncmap releases
    // it.
    map->text = strdup("out");
    free_syncmap(map);
}

TEST(Records, ExtensionTestsAnyBit)
{
    EXPECT_TRUE(extension(FLAG_NOTES, FLAG_NOTES | FLAG_SMART));
    // One shared bit is enough; the flags need not all match.
    EXPECT_TRUE(extension(FLAG_NOTES | FLAG_CRITIC, FLAG_CRITIC));
    EXPECT_FALSE(extension(FLAG_NOTES, FLAG_SMART));
    // All bits are set in -1, yet zero shares none of them.
    EXPECT_FALSE(extension(0, -1));
}

TEST(NodeKinds, NamesMatchTheKindTable)
{
    const std::pair<int, const char *> cases[] = {{LOCMARKER, "LOCMARKER"},
                                                  {PARA, "PARA"},
                                                  {H6, "H6"},
                                                  {METADATA, "METADATA"},
                                                  {AUTOLABEL, "AUTOLABEL"},
                                                  {NOTELABEL, "NOTELABEL"},
                                                  {SENTINEL, "SENTINEL"},
                                                  {CRITICSUBSTITUTION, "CRITICSUBSTITUTION"},
                                                  {TABLEHEAD, "TABLEHEAD"}};
    for (const auto &[key, name] : cases) EXPECT_STREQ(node_kind_name(key), name) << key;
    // Numbers without a kind give null, negative and large ones too, so a caller must test before
    // using the name.
    for (int unused : {16, 26, 63, -1, 80, 1000})
        EXPECT_EQ(node_kind_name(unused), nullptr) << unused;
}

TEST(TreeDump, EscapesTextAndIndentsChildren)
{
    // The result is an empty text and not "<null>", so even a null list yields an allocated
    // string.
    EXPECT_EQ(dump(nullptr), "");
    // The children are consed last first; mk_pos_list turns them round, which is why STR comes
    // before SPACE in the dump.
    node *para =
        mk_pos_list(PARA, cons(mk_pos_node(SPACE, " ", 5, 6), mk_pos_str("Hello", 0, 5)), 0, 12);
    // Control bytes and 0x7f are escaped, while the two bytes of the UTF-8 letter pass through
    // unchanged.
    para->next = mk_pos_node(CODE, "a\n\t\"\\\x01\x7f\xc3\xa9", 13, 20);
    para->next->next = mk_node(LINK);
    para->next->next->link_data = mk_link_data(nullptr, nullptr, "T", nullptr);
    node *unknown = mk_node(0);
    // The key is overwritten with a number that has no name, to reach the KIND(16) form.
    unknown->key = 16;
    para->next->next->next = unknown;
    // One owner is enough for the siblings and children, since all hang on the first node.
    tree_ptr owner(para);
    EXPECT_EQ(dump(para), "PARA [0,12]\n"
                          "  STR [0,5] \"Hello\"\n"
                          "  SPACE [5,6] \" \"\n"
                          "CODE [13,20] \"a\\n\\t\\\"\\\\\\x01\\x7f\xc3\xa9\"\n"
                          "LINK [0,0] {title=\"T\"}\n"
                          "KIND(16) [0,0]\n");
}

} // namespace
