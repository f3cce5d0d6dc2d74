// TolvString's metadata services: the block as the grammar reads it, lookups through the
// library, and the edits that add a pair or tidy the block.
#include <vector>

#include "document_fixture.h"
#include "text/editing.h"
#include "text/metadata_block.h"

namespace tolv::testing {
namespace {

using platform::makeRange;
using platform::String;

// An absent list becomes the single entry "<absent>", so a comparison can tell it from a list that
// is present but empty.
std::vector<std::string> u8s(const std::optional<std::vector<String>> &list)
{
    std::vector<std::string> out;
    if (!list) return {"<absent>"};
    for (const String &item : *list) out.push_back(u8(item));
    return out;
}

TEST_F(DocumentTest, WithoutMetadataEveryLookupIsNone)
{
    auto doc = document("Just a paragraph of text here and more\n");
    EXPECT_FALSE(doc->metaKeys());
    EXPECT_FALSE(doc->metaForKey(u"title"));
    EXPECT_FALSE(doc->metaKeysAndValues());
    EXPECT_FALSE(doc->tags());
    EXPECT_EQ(doc->rangeOfMetaData(), platform::notFoundRange());
    // title() falls back on the body when there is no metadata, here giving its first five words;
    // only the empty document has no title.
    EXPECT_EQ(u8(doc->title()), "Just a paragraph of text");
    EXPECT_FALSE(document("")->title());
}

TEST_F(DocumentTest, KeysValuesAndTagsHoldNoEmptyEntries)
{
    auto doc = document("Title: A Book\nTags: a, b ,c,, ,d\n\nBody: not metadata\n");
    // metaKeys() gives the keys in lower case, and lookups ignore case; metaKeysAndValues() keeps
    // the source's spelling, as later tests show.
    EXPECT_EQ(u8s(doc->metaKeys()), (std::vector<std::string>{"title", "tags"}));
    EXPECT_EQ(u8(doc->metaForKey(u"TITLE")), "A Book");
    EXPECT_FALSE(doc->metaForKey(u"body")) << "the block ends at the blank line";
    EXPECT_FALSE(doc->metaForKey(u"")) << "an empty key finds nothing";
    EXPECT_FALSE(doc->metaForKey(u"missing"));
    // Blanks around each tag are trimmed before empty ones are dropped, so ",, ," between c and d
    // adds nothing.
    EXPECT_EQ(u8s(doc->tags()), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// The block ends at any line the grammar reads as blank: one of spaces, or a CRLF line end.
TEST_F(DocumentTest, TheBlockEndsAtTheLibrarysBlankLine)
{
    struct Case {
        const char *name;
        const char *text;
        // Length of the block without the line end that closes its last line: for CRLF, 8 units
        // for "Title: T", 2 for the line end and 9 for "Author: A" make 19. The texts are ASCII,
        // so the number also serves as a byte offset below.
        int64_t length;
    } const cases[] = {
        {"line feeds", "Title: T\n\nbody\n", 8},
        {"a line of spaces", "Title: T\n   \nbody\nmore\n", 8},
        {"CRLF", "Title: T\r\nAuthor: A\r\n\r\nbody\r\n", 19},
        {"nothing but metadata", "Title: T\nAuthor: A", 18},
    };
    for (const Case &c : cases) {
        auto doc = document(c.text);
        EXPECT_EQ(doc->rangeOfMetaData(), makeRange(0, c.length)) << c.name;
        EXPECT_EQ(u8(doc->metaForKey(u"title")), "T") << c.name;
        // The tidy leaves the body alone: no body line indented into code.
        const std::string before = c.text;
        ASSERT_TRUE(doc->cleanMetaData()) << c.name;
        const std::string after = u8(*doc->string());
        // Compared from the end, because the tidy may change the length of the block but not of
        // what follows it.
        EXPECT_EQ(after.substr(after.size() - (before.size() - static_cast<size_t>(c.length))),
                  before.substr(static_cast<size_t>(c.length)))
            << c.name;
    }
    auto crlf = document("Title: T\r\nAuthor: A\r\n\r\nbody\r\n");
    auto pairs = crlf->metaKeysAndValues();
    ASSERT_TRUE(pairs);
    // The carriage return belongs to the line end, so it must not show up at the end of a value.
    EXPECT_EQ(*pairs, (std::vector<MetadataPair>{{u"Title", u"T"}, {u"Author", u"A"}}));
}

TEST_F(DocumentTest, PairsAndTheirTextRoundTrip)
{
    // The last line of the block holds a colon but is URL-shaped, so it continues the Author
    // value. Continuation lines lose their indentation and are joined by line feeds.
    auto doc = document("Title:   My Doc\nAuthor: A\n   B\nhttp://example.com/x\n\nText\n");
    const auto pairs = doc->metaKeysAndValues();
    ASSERT_TRUE(pairs);
    EXPECT_EQ(*pairs, (std::vector<MetadataPair>{{u"Title", u"My Doc"},
                                                 {u"Author", u"A\nB\nhttp://example.com/x"}}));
    // The way back puts a tab after the colon and before each continuation line, and ends without
    // a line feed.
    EXPECT_EQ(u8(TolvString::metaDataFromKeysAndValues({{u"key", u"a\nb"}})), "key:\ta\n\tb");
}

// The tidy matches spaces and tabs only, and a URL-shaped line is a continuation, never a key.
TEST_F(DocumentTest, CleanMetaDataKeepsEveryKeyAndUrl)
{
    // The two tidies differ where a key has nothing on its own line: the document's writes "Key:"
    // and a tab, pulling up a value from the next line, while the string extension leaves the
    // key's line bare. Both keep CRLF line ends.
    struct Case {
        const char *text;
        const char *document; // after the document's tidy
        const char *string;   // after the string extension's
    } const cases[] = {
        {"Key:   value\n\nx", "Key:\tvalue\n\nx", "Key:\tvalue\n\nx"},
        {"A: 1\nKey:\nOther: x\n\nb", "A:\t1\nKey:\t\nOther:\tx\n\nb",
         "A:\t1\nKey:\nOther:\tx\n\nb"},
        // The document's tidy joins a value that starts on the next line to its key.
        {"A: 1\nKey:\n    more\n  again\n\nb", "A:\t1\nKey:\tmore\n\tagain\n\nb",
         "A:\t1\nKey:\n\tmore\n\tagain\n\nb"},
        {"A: 1\r\nKey:\r\n more\r\n\r\nb", "A:\t1\r\nKey:\tmore\r\n\r\nb",
         "A:\t1\r\nKey:\r\n\tmore\r\n\r\nb"},
        {"Link: a\nhttp://example.com/a\n\nb", "Link:\ta\n\thttp://example.com/a\n\nb",
         "Link:\ta\n\thttp://example.com/a\n\nb"},
    };
    for (const Case &c : cases) {
        auto doc = document(c.text);
        ASSERT_TRUE(doc->cleanMetaData()) << c.text;
        EXPECT_EQ(u8(*doc->string()), c.document) << c.text;
        const String text = u16(c.text);
        // The edits are computed from and applied to a fresh copy of the source, since the
        // document's own text has already been tidied.
        EXPECT_EQ(u8(*text::applyEdits(text, text::cleanMetaData(text))), c.string) << c.text;
    }
}

TEST_F(DocumentTest, AddMetadataValidatesAndReplacesKeys)
{
    auto bare = document("Body text\n");
    // The value comes first and the key second. The key's trailing colon is dropped, and a text
    // without metadata also gets the blank line that ends the new block.
    ASSERT_TRUE(bare->addMetadataForKey(u"Jo", u"Author:"));
    EXPECT_EQ(u8(*bare->string()), "Author:\tJo\n\nBody text\n");
    EXPECT_EQ(u8(bare->metaForKey(u"author")), "Jo");

    auto with = document("Title: T\n\nBody\n");
    ASSERT_TRUE(with->addMetadataForKey(u"Jo", u"Author:"));
    // A new key goes on top of an existing block, whose other lines stay untidied.
    EXPECT_EQ(u8(*with->string()), "Author:\tJo\nTitle: T\n\nBody\n");

    // A key of the same label form has its value replaced where it stands.
    auto replace = document("Title: Old\n  more\nAuthor: A\n\nBody\n");
    // "TITLE" matches "Title" and its spelling replaces the old one; the continuation line goes
    // with the old value.
    const auto edits = replace->addMetadataForKey(u"New", u"TITLE");
    ASSERT_TRUE(edits);
    EXPECT_EQ(u8(*replace->string()), "TITLE:\tNew\nAuthor: A\n\nBody\n");
    // The returned edits refer to the text before the change, so a caller holding that text can
    // repeat the change on its own copy.
    EXPECT_EQ(u8(*text::applyEdits(u16("Title: Old\n  more\nAuthor: A\n\nBody\n"), *edits)),
              u8(*replace->string()));

    // Refused keys are those that are empty, made only of colons or blanks, start with a hyphen,
    // look like a URL or contain a dot. A refusal leaves the text untouched.
    for (const char16_t *refused : {u"", u":::", u"  ", u"-key", u"http://x", u"a.b"}) {
        auto doc = document("Body\n");
        EXPECT_FALSE(doc->addMetadataForKey(u"v", String(refused))) << u8(String(refused));
        EXPECT_EQ(u8(*doc->string()), "Body\n");
    }
}

TEST_F(DocumentTest, ReadOnlyDocumentsKeepTheirMetadata)
{
    // The three blanks give the tidy something to change, so its refusal cannot be mistaken for
    // having nothing to do.
    auto shared = std::make_shared<String>(u16("Title:   T\n\nBody\n"));
    auto doc = TolvString::initWithStringPointer(shared);
    EXPECT_FALSE(doc->addMetadataForKey(u"Jo", u"Author"));
    EXPECT_FALSE(doc->cleanMetaData());
    EXPECT_EQ(u8(*shared), "Title:   T\n\nBody\n");
}

} // namespace
} // namespace tolv::testing

namespace tolv::testing {
namespace {

TEST_F(DocumentTest, EditingOperationsHonourReadOnlyDocuments)
{
    // Both documents wrap this one string. The refused attempt must leave it unchanged, because
    // the same edits are applied again through the editable one and their ranges fit only the
    // original text.
    auto shared = std::make_shared<platform::String>(u16("1. a\n1. b\n"));
    auto readonly = TolvString::initWithStringPointer(shared);
    const text::TextEdits edits = text::cleanLists(*shared);
    EXPECT_FALSE(readonly->applyTextEdits(edits));
    EXPECT_EQ(u8(*shared), "1. a\n1. b\n");
    auto editable = TolvString::initWithMutableStringPointer(shared);
    EXPECT_TRUE(editable->applyTextEdits(edits));
    // The change is visible through the shared pointer, so the editable document writes to the
    // caller's string and not to a copy.
    EXPECT_EQ(u8(*shared), "1. a\n2. b\n");
}

} // namespace
} // namespace tolv::testing
