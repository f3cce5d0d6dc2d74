// metadata_block.h — the lines of a metadata block, read as the grammar reads them.
//
//   metadataBlockEnd(text)     where the block that opens the text ends: before the line end of
//                              its last line, that is before the first blank line (a line of
//                              only spaces and tabs, a carriage return before its line feed
//                              included), or the text's length when there is none.
//   metadataKeyLength(line)    the length of the key of a key line (its first character an
//                              ASCII letter or digit, then letters, digits, spaces, tabs, "_"
//                              and "-" up to the colon), 0 when the line is no key line. A line
//                              that starts like a URL ("http://") is never one.
//   isValidMetadataKey(key)    the key is one the grammar reads: a whole key line's key.
//   metadataPairs(text, end)   the pairs of the block before `end`: the key as typed, its value
//                              (continuation lines joined by line feeds, leading blanks off)
//                              and the range of its lines, line end of the last one excluded.
//   cleanMetaData(text)        the tidy of the string extension: every key line "key:\tvalue"
//                              when its value starts on the line, every other non-blank line of
//                              the block one tab and its text. Spaces and tabs only, so no key
//                              line ever joins the next one. Returns the edits; none when the
//                              text has no blank line.
//   cleanMetaDataBlock(text, end, keepEmptyValues)
//                              the tidy of the block before `end`; with keepEmptyValues false
//                              (the document's tidy) a key line with no value joins the
//                              continuation line after it ("key:\n    more" becomes
//                              "key:\tmore") or, when a key line or the block's end follows,
//                              becomes "key:\t".
#ifndef TOLV_TEXT_METADATA_BLOCK_H
#define TOLV_TEXT_METADATA_BLOCK_H

#include <vector>

#include "text/text_edits.h"

namespace tolv::text {

struct MetadataPair {
    String metakey;
    String metavalue;
    Range range; // the key line and its continuation lines
};

size_t metadataBlockEnd(StringView text);
size_t metadataKeyLength(StringView line);
bool isValidMetadataKey(StringView key);
std::vector<MetadataPair> metadataPairs(StringView text, size_t end);

TextEdits cleanMetaData(StringView text);
TextEdits cleanMetaDataBlock(StringView text, size_t end, bool keepEmptyValues);

} // namespace tolv::text

#endif
