// Text conversion and file reading with encoding detection.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/temporary_folder.h"
#include "platform/text.h"
#include "tolv/bounded_read.h"

using namespace tolv::platform;

// Checks conversion between UTF-8 and UTF-16, the range helpers, and the reading of files whose
// encoding has to be found from their bytes. Bytes go from a file or a literal through detection
// and decoding into a UTF-16 String, with U+FFFD in place of what cannot be decoded. The file
// tests write their input into a TemporaryFolder, which removes it again at the end of its scope.
TEST(Text, Utf8RoundTripKeepsEveryPlaneAndCountsUtf16Units)
{
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € 😀
    const String text = fromUTF8(utf8);
    EXPECT_EQ(text, u"a\u00E9\u20AC\U0001F600");
    // One unit each for a, é and €, and two for the emoji, although the UTF-8 form has 1 + 2 + 3 +
    // 4 = 10 bytes.
    EXPECT_EQ(text.size(), 5u); // the emoji is a surrogate pair
    EXPECT_EQ(toUTF8(text), utf8);
}

TEST(Text, IllFormedInputIsReplacedNotDropped)
{
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would
    // be one escape, not a byte and a letter.
    EXPECT_EQ(fromUTF8("a\xFF"
                       "b"),
              u"a\uFFFD"
              "b");
    EXPECT_FALSE(isValidUTF8("a\xFF"));
    EXPECT_FALSE(isValidUTF8("\xC3")); // truncated sequence
    EXPECT_TRUE(isValidUTF8(""));
    // A high surrogate followed by y instead of a low surrogate has no UTF-8 form, so it becomes
    // U+FFFD, the bytes EF BF BD.
    const String lone = {u'x', static_cast<char16_t>(0xD800), u'y'};
    EXPECT_EQ(toUTF8(lone), "x\xEF\xBF\xBDy");
}

TEST(Text, RangeHelpers)
{
    EXPECT_EQ(NotFound, INT64_MAX);
    EXPECT_TRUE(rangeIsNotFound(notFoundRange()));
    const Range range = makeRange(3, 4);
    // A range is half open: location 3 with length 4 covers 3, 4, 5 and 6, and its maximum of 7 is
    // the first location outside.
    EXPECT_EQ(rangeMax(range), 7);
    EXPECT_TRUE(locationInRange(3, range));
    EXPECT_TRUE(locationInRange(6, range));
    EXPECT_FALSE(locationInRange(7, range));
    EXPECT_FALSE(locationInRange(2, range));
    // The not-found range contains nothing, not even its own location.
    EXPECT_FALSE(locationInRange(NotFound, notFoundRange()));
    EXPECT_TRUE(rangesEqual(range, Range{3, 4}));
}

TEST(Text, UnicodeStringBridgeKeepsOffsets)
{
    const String text = u"x\U0001F600y";
    const icu::UnicodeString unicode = toUnicodeString(text);
    // The length is in UTF-16 units, 1 + 2 + 1, the same as in String, so an offset means the same
    // place in both.
    EXPECT_EQ(unicode.length(), 4);
    EXPECT_EQ(fromUnicodeString(unicode), text);
}

// One row of the detection table: bytes as a file would hold them, the text they must give and the
// encoding that must be reported. The name appears only in failure messages.
struct EncodingCase {
    const char *name;
    std::string bytes;
    String expected;
    TextEncoding encoding;
};

TEST(Files, DetectsEncodingFromBytes)
{
    // Rows with NUL bytes pass an explicit length, since a string built from a bare literal would
    // stop at the first NUL. The count must match the bytes written. The UTF-32 LE mark FF FE 00
    // 00 begins with the UTF-16 LE mark FF FE, so the longer one has to be recognised first. Text
    // that is not valid UTF-8 and shows no sign of UTF-16 or UTF-32 is read as Windows-1252, where
    // byte 80 is the euro sign.
    const EncodingCase cases[] = {
        {"plain UTF-8", "caf\xC3\xA9", u"caf\u00E9", TextEncoding::UTF8},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         u"caf\u00E9", TextEncoding::UTF8},
        {"UTF-16 LE",
         std::string("\xFF\xFE"
                     "c\0\xE9\0",
                     6),
         u"c\u00E9", TextEncoding::UTF16LittleEndian},
        {"UTF-16 BE", std::string("\xFE\xFF\0c\0\xE9", 6), u"c\u00E9",
         TextEncoding::UTF16BigEndian},
        {"UTF-16 BE surrogates", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), u"\U0001F600",
         TextEncoding::UTF16BigEndian},
        {"Latin-1", "caf\xE9 na\xEFve", u"caf\u00E9 na\u00EFve", TextEncoding::Windows1252},
        {"Windows-1252 quotes", "\x93hi\x94 \x80", u"\u201Chi\u201D \u20AC",
         TextEncoding::Windows1252},
        {"empty", "", u"", TextEncoding::UTF8},
        {"UTF-32 LE",
         std::string("\xFF\xFE\0\0"
                     "c\0\0\0"
                     "\x00\xF6\x01\x00",
                     12),
         u"c\U0001F600", TextEncoding::UTF32LittleEndian},
        {"UTF-32 BE",
         std::string("\0\0\xFE\xFF"
                     "\0\0\0c"
                     "\0\0\0\xE9",
                     12),
         u"c\u00E9", TextEncoding::UTF32BigEndian},
        {"UTF-32 past U+10FFFF",
         std::string("\0\0\xFE\xFF"
                     "\0\x11\0\0",
                     8),
         u"\uFFFD", TextEncoding::UTF32BigEndian},
        {"UTF-16 LE without mark", std::string("H\0i\0 \0\xE9\0\n\0", 10), u"Hi \u00E9\n",
         TextEncoding::UTF16LittleEndian},
        {"UTF-16 BE without mark", std::string("\0H\0i\0\n", 6), u"Hi\n",
         TextEncoding::UTF16BigEndian},
        {"UTF-16 lone surrogate",
         std::string("\xFF\xFE"
                     "\x3D\xD8"
                     "a\0",
                     6),
         u"\uFFFDa", TextEncoding::UTF16LittleEndian},
        {"UTF-16 odd last byte", std::string("\xFE\xFF\0a\0", 5), u"a\uFFFD",
         TextEncoding::UTF16BigEndian},
        // One NUL in UTF-8 text is no sign of UTF-16: it is the replacement character.
        {"NUL in UTF-8", std::string("Before\0After\n", 13), u"Before\uFFFDAfter\n",
         TextEncoding::UTF8},
        {"NUL in UTF-16",
         std::string("\xFF\xFE"
                     "a\0\0\0b\0",
                     8),
         u"a\uFFFDb", TextEncoding::UTF16LittleEndian},
        {"overlong UTF-8 is no UTF-8", "\xC0\xAF", u"\u00C0\u00AF", TextEncoding::Windows1252},
        {"UTF-8 surrogate is no UTF-8", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC",
         TextEncoding::Windows1252},
        {"Windows-1252 undefined byte", "a\x81", u"a\u0081", TextEncoding::Windows1252},
        // Runs of ASCII are read eight bytes at a time: what ends them lies anywhere in a word.
        {"long ASCII runs in UTF-8",
         std::string("0123456789abcdef\xC3\xA9"
                     "0123456789\0z\x7F",
                     31),
         u"0123456789abcdef\u00E9"
         u"0123456789\uFFFDz\u007F",
         TextEncoding::UTF8},
        {"long ASCII run in Latin-1", "0123456789abcdefghi\xE9", u"0123456789abcdefghi\u00E9",
         TextEncoding::Windows1252},
    };
    for (const auto &c : cases) {
        // Declared inside the loop so that no row sees the encoding reported for the row before.
        TextEncoding used = TextEncoding::UTF8;
        EXPECT_EQ(decodeTextWithDetectedEncoding(c.bytes, &used), c.expected) << c.name;
        EXPECT_EQ(used, c.encoding) << c.name;
    }
}

TEST(Files, ReadsFilesAndReportsUnreadableOnes)
{
    TemporaryFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string latin = folder.path() + "/latin.txt";
    // FC and DF are ü and ß in Windows-1252 but no valid UTF-8. The e stands in its own literal so
    // that it is not read as part of the hex escape.
    ASSERT_TRUE(writeFileBytes(latin, "Gr\xFC\xDF"
                                      "e"));
    TextEncoding used = TextEncoding::UTF8;
    EXPECT_EQ(readFileWithDetectedEncoding(latin, &used), String(u"Gr\u00FC\u00DFe"));
    EXPECT_EQ(used, TextEncoding::Windows1252);
    // The same file is no UTF-8 text.
    EXPECT_EQ(readFileAsUTF8(latin), std::nullopt);

    const std::string utf8 = folder.path() + "/utf8.css";
    ASSERT_TRUE(writeFileBytes(utf8, "\xEF\xBB\xBFp { content: \"\xE2\x80\xA6\"; }"));
    // The leading byte order mark is not part of the text, and E2 80 A6 becomes the single unit
    // U+2026.
    EXPECT_EQ(readFileAsUTF8(utf8), String(u"p { content: \"\u2026\"; }"));

    EXPECT_EQ(readFileWithDetectedEncoding(folder.path() + "/missing.txt"), std::nullopt);
    EXPECT_EQ(readFileWithDetectedEncoding(folder.path()), std::nullopt); // a folder
    EXPECT_EQ(readFileAsUTF8(folder.path() + "/missing.txt"), std::nullopt);
}

// A device or a pipe gives at most the bound; a regular file is read whole, however long.
TEST(Files, ReadsAtMostTheBoundFromWhatHasNoLength)
{
    // /dev/zero never ends, so only the bound can stop this read. The lambda hands back just
    // whether there were bytes and the reason.
    const auto zero = [] {
        std::string reason;
        const auto bytes = readFileBytes("/dev/zero", &reason);
        return std::make_pair(bytes.has_value(), reason);
    }();
    EXPECT_FALSE(zero.first);
    // Passing the bound is a failure with a reason, not a success with shortened content.
    EXPECT_NE(zero.second.find("more than 64 MiB"), std::string::npos) << zero.second;

    TemporaryFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string large = folder.path() + "/large.txt";
    ASSERT_TRUE(writeFileBytes(large, std::string(5000, 'a')));
    const int file = ::open(large.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    std::string bytes;
    // The bound of 1000 does not cut a regular file: its 5000 bytes all arrive and the end is
    // reported as whole.
    EXPECT_EQ(tolv::read_descriptor_bounded(file, bytes, 1000), tolv::ReadEnd::whole);
    ::close(file);
    EXPECT_EQ(bytes.size(), 5000u);

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // One byte more than the bound is the smallest input that passes it. So few bytes fit in the
    // pipe's buffer, so the write does not wait for a reader.
    ASSERT_EQ(::write(pipe[1], bytes.data(), 1001), 1001);
    ::close(pipe[1]);
    std::string piped;
    EXPECT_EQ(tolv::read_descriptor_bounded(pipe[0], piped, 1000), tolv::ReadEnd::past_limit);
    ::close(pipe[0]);
    // A device that ends at once gives an empty string, which differs from the nullopt of a failed
    // read.
    EXPECT_EQ(readFileBytes("/dev/null"), std::string());
}

TEST(TemporaryFolders, AreMadeUniqueAndRemovedWithTheirContents)
{
    // Declared outside the block because the path is needed after the folder object is gone.
    std::string kept;
    {
        TemporaryFolder first("tolv-test");
        TemporaryFolder second("tolv-test");
        ASSERT_TRUE(first.valid() && second.valid());
        EXPECT_NE(first.path(), second.path());
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(first.path().rfind(temporaryDirectory() + "/tolv-test-", 0), 0u);
        ASSERT_TRUE(writeFileBytes(first.path() + "/inner.txt", "x"));
        kept = first.path();
    }
    EXPECT_EQ(readFileBytes(kept + "/inner.txt"), std::nullopt);
}
