/*
 * Runs the growing text buffer through its C functions and checks its text, length and capacity
 * after the calls. Capacity starts at 1024 and doubles until the text and its closing NUL fit. A
 * buffer made by g_string_new ends with g_string_free, whose flag decides between freeing the text
 * as well and handing it to the caller, who must then call std::free. One test measures
 * handed-over blocks with malloc_usable_size and so depends on how the platform's malloc rounds
 * sizes.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>
#include <string>

namespace {

struct capacity_case {
    size_t length;
    size_t capacity;
};

TEST(GString, NewTextCapacityIsSmallestDoublingOf1024AboveLength)
{
    // The NUL counts: 1023 characters fill 1024 bytes exactly, while 1024 characters need 1025 and
    // so get 2048. For 5000 the doubling runs through 2048 and 4096 to 8192.
    const capacity_case cases[] = {{0, 1024},    {1023, 1024}, {1024, 2048},
                                   {2047, 2048}, {2048, 4096}, {5000, 8192}};
    for (const auto &c : cases) {
        std::string text(c.length, 'x');
        GString *buffer = g_string_new(text.c_str());
        EXPECT_EQ(buffer->capacity, c.capacity) << "length " << c.length;
        EXPECT_EQ(buffer->len, c.length);
        EXPECT_EQ(std::string(buffer->str), text);
        g_string_free(buffer, true);
    }
}

// The text a buffer hands over is kept by nodes and callers: a text in less than half its
// buffer (a word in 1024 bytes) must not keep the spare room, and one that fills at least half
// (a buffer that grew by doubling) keeps its block, since giving back the tail of a large block
// only fragments the heap.
TEST(GString, HandedOverTextHoldsOnlyItsLength)
{
    // The rows lie on both sides of half the capacity: 400 is below 512 of 1024 and 600 above it,
    // 1500 is above 1024 of 2048, and 70000 is above 65536 of 131072.
    struct Case {
        size_t length;
        bool shrunk;
    } cases[] = {{0, true}, {5, true}, {400, true}, {600, false}, {1500, false}, {70000, false}};
    for (const Case &c : cases) {
        GString *buffer = g_string_new("");
        for (size_t k = 0; k < c.length; ++k) g_string_append_c(buffer, char('a' + k % 26));
        // Read now, because the buffer itself is gone after g_string_free, whichever flag it gets.
        const size_t capacity = buffer->capacity;
        char *text = g_string_free(buffer, false);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::strlen(text), c.length);
        if (c.shrunk) {
            // The 64 bytes leave room for malloc's rounding and smallest block size, yet are far
            // too few to hide an unshrunk 1024.
            EXPECT_LT(malloc_usable_size(text), c.length + 1 + 64) << "length " << c.length;
        } else {
            EXPECT_GE(malloc_usable_size(text), capacity) << "length " << c.length;
        }
        if (c.length > 0) {
            EXPECT_EQ(text[c.length - 1], char('a' + (c.length - 1) % 26));
        }
        std::free(text);
    }
}

TEST(GString, NullTextIsEmpty)
{
    GString *buffer = g_string_new(nullptr);
    EXPECT_EQ(buffer->len, 0u);
    EXPECT_STREQ(buffer->str, "");
    g_string_free(buffer, true);
}

TEST(GString, AppendsGrowByDoublingAndKeepInvariant)
{
    GString *buffer = g_string_new(std::string(1022, 'a').c_str());
    g_string_append_c(buffer, 'b'); // 1023 bytes + NUL still fit in 1024
    EXPECT_EQ(buffer->capacity, 1024u);
    g_string_append_c(buffer, 'c'); // 1024 bytes need 2048
    EXPECT_EQ(buffer->capacity, 2048u);
    // 1024 + 5000 characters and the NUL need 6025 bytes, so 4096 is passed over within one call.
    g_string_append(buffer, std::string(5000, 'd').c_str()); // one jump straight to 8192
    EXPECT_EQ(buffer->capacity, 8192u);
    EXPECT_EQ(buffer->len, 6024u);
    EXPECT_EQ(buffer->str[buffer->len], '\0');
    // The explicit length is needed because the text runs on past byte 1024. It shows that the old
    // content survived each move to a larger block.
    EXPECT_EQ(std::string(buffer->str, 1024), std::string(1022, 'a') + "bc");
    g_string_free(buffer, true);
}

TEST(GString, AppendPrependAndPrintf)
{
    GString *buffer = g_string_new("middle");
    // Null and empty arguments leave the text as it is, at either end.
    g_string_append(buffer, nullptr);
    g_string_append(buffer, "");
    g_string_prepend(buffer, nullptr);
    g_string_prepend(buffer, "");
    EXPECT_STREQ(buffer->str, "middle");
    g_string_prepend(buffer, "<");
    g_string_append(buffer, ">");
    g_string_append_printf(buffer, "%d-%s-%.4f", 42, "x", 0.5);
    EXPECT_STREQ(buffer->str, "<middle>42-x-0.5000");
    EXPECT_EQ(buffer->len, std::strlen(buffer->str));
    g_string_free(buffer, true);
}

TEST(GString, PrependAcrossGrowthKeepsBothParts)
{
    std::string tail(1000, 't');
    std::string head(100, 'h');
    GString *buffer = g_string_new(tail.c_str());
    // 1000 + 100 characters and the NUL exceed 1024, so the old text must both survive the growth
    // and move up by 100.
    g_string_prepend(buffer, head.c_str());
    EXPECT_EQ(buffer->capacity, 2048u);
    EXPECT_EQ(std::string(buffer->str), head + tail);
    g_string_free(buffer, true);
}

TEST(GString, AppendingItsOwnTextSurvivesGrowth)
{
    std::string half(700, 'q');
    GString *buffer = g_string_new((half + "!").c_str());
    // 701 characters twice and a NUL make 1403 bytes. The argument points into the block that
    // growth may move, so its old address can't be relied on once the buffer has grown.
    g_string_append(buffer, buffer->str); // grows from 1024 to 2048 while reading itself
    EXPECT_EQ(std::string(buffer->str), half + "!" + half + "!");
    // Here 2048 bytes suffice and nothing grows. The argument is the final "!", which moves up by
    // one when room is made in front, so the source shifts during the call.
    g_string_prepend(buffer, buffer->str + buffer->len - 1);
    EXPECT_EQ(std::string(buffer->str), "!" + half + "!" + half + "!");
    g_string_free(buffer, true);
}

TEST(GString, FreeKeepingTextHandsItToCaller)
{
    GString *buffer = g_string_new("kept");
    g_string_append(buffer, " text");
    char *text = g_string_free(buffer, false);
    EXPECT_STREQ(text, "kept text");
    std::free(text);
    // When the text is freed as well, the result is null and there is nothing for the caller to
    // release.
    EXPECT_EQ(g_string_free(g_string_new("gone"), true), nullptr);
}

} // namespace
