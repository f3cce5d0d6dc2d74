/*
 * Reads the key and value lines that open a text and computes the edits that tidy them.
 * metadataBlockEnd finds where the block stops; metadataPairs and cleanMetaDataBlock walk it line
 * by line up to an `end` their caller passes. Both sort lines by metadataKeyLength, where a
 * nonzero length marks a key line. Tidying returns edits and leaves the text itself unchanged.
 */
#include "text/metadata_block.h"

#include "text/text_lines.h"

namespace tolv::text {

namespace {

bool isAsciiLetter(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}
bool isAsciiAlnum(char16_t unit)
{
    return isAsciiLetter(unit) || isDigit(unit);
}
bool isKeyCharacter(char16_t unit)
{
    return isAsciiAlnum(unit) || unit == u' ' || unit == u'\t' || unit == u'_' || unit == u'-';
}
bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

// "letters://": the grammar never reads such a line as a key line.
bool startsLikeUrl(StringView line)
{
    size_t at = 0;
    while (at < line.size() && isAsciiLetter(line[at])) ++at;
    // A bare "://" has no letters before it and does not count. substr only shortens at the line's
    // end, since `at` is at most the size.
    return at > 0 && line.substr(at, 3) == u"://";
}

size_t skipBlanks(StringView line, size_t at)
{
    while (at < line.size() && isBlank(line[at])) ++at;
    return at;
}

// The key without the blanks between its last word and the colon.
StringView keyOf(StringView line, size_t keyLength)
{
    // Stopping at 1 keeps the first character, so a key cannot become empty.
    size_t end = keyLength;
    while (end > 1 && isBlank(line[end - 1])) --end;
    return line.substr(0, end);
}

} // namespace

// A blank first line does not end the block, because the test waits for start > 0. For "a:
// 1\n\nbody" the answer is 4, the offset of the first line feed.
size_t metadataBlockEnd(StringView text)
{
    size_t end = 0;
    for (size_t start = 0; start < text.size();) {
        const Line line = lineFrom(text, start);
        if (start > 0 && isBlankLine(text, line)) return end;
        end = line.contentEnd;
        start = line.end;
    }
    return text.size();
}

// The length is also the colon's index: 5 for "Title: x". Zero can stand for no key because a key
// has at least one character.
size_t metadataKeyLength(StringView line)
{
    if (line.empty() || !isAsciiAlnum(line[0]) || startsLikeUrl(line)) return 0;
    size_t at = 1;
    while (at < line.size() && isKeyCharacter(line[at])) ++at;
    return at < line.size() && line[at] == u':' ? at : 0;
}

bool isValidMetadataKey(StringView key)
{
    if (key.empty() || !isAsciiAlnum(key[0]) || startsLikeUrl(key)) return false;
    for (const char16_t unit : key) {
        if (!isKeyCharacter(unit)) return false;
    }
    return true;
}

std::vector<MetadataPair> metadataPairs(StringView text, size_t end)
{
    std::vector<MetadataPair> pairs;
    end = std::min(end, text.size());
    for (size_t start = 0; start < end;) {
        const Line line = lineFrom(text, start);
        // The last line is cut at `end`, so nothing past the block enters a pair.
        const StringView content =
            lineContent(text, line).substr(0, std::min(line.contentEnd, end) - start);
        const size_t keyLength = metadataKeyLength(content);
        if (keyLength > 0) {
            MetadataPair pair;
            pair.metakey = String(keyOf(content, keyLength));
            pair.metavalue = String(content.substr(skipBlanks(content, keyLength + 1)));
            pair.range = platform::makeRange(static_cast<int64_t>(start),
                                             static_cast<int64_t>(content.size()));
            pairs.push_back(std::move(pair));
        } else if (!pairs.empty() && !isBlankContent(content)) {
            // Needs an earlier key; text before the first one is dropped.
            MetadataPair &pair = pairs.back();
            pair.metavalue += u'\n';
            pair.metavalue += content.substr(skipBlanks(content, 0));
            // Measured from the key line's start, so the line ends in between count: "k: a\n b"
            // gives length 5 + 2 = 7 and the value "a\nb".
            pair.range.length = static_cast<int64_t>(start + content.size()) - pair.range.location;
        }
        start = line.end;
    }
    return pairs;
}

TextEdits cleanMetaDataBlock(StringView text, size_t end, bool keepEmptyValues)
{
    TextEdits edits;
    end = std::min(end, text.size());
    // The content of the line at `start`, cut at the block's end.
    const auto contentOf = [&](const Line &line) {
        return lineContent(text, line).substr(0, std::min(line.contentEnd, end) - line.start);
    };
    for (size_t start = 0; start < end;) {
        const Line line = lineFrom(text, start);
        const StringView content = contentOf(line);
        const size_t keyLength = metadataKeyLength(content);
        size_t replaced = content.size();
        String tidy;
        if (keyLength > 0) {
            const size_t value = skipBlanks(content, keyLength + 1);
            const Line next = lineFrom(text, line.end);
            // When the key line is the block's last, the empty view keeps text beyond `end` from
            // joining it.
            const StringView following = line.end < end ? contentOf(next) : StringView();
            if (value == content.size() && !keepEmptyValues && !isBlankContent(following) &&
                metadataKeyLength(following) == 0) {
                // A value that starts on the next line joins its key's line, as one that starts
                // after the colon does: "key:\tvalue", and no tab left at the line's end.
                tidy = String(content.substr(0, keyLength + 1)) + u'\t' +
                       String(following.substr(skipBlanks(following, 0)));
                // Covers both lines: for "key:\n    more" that is 5 + 8 - 0 = 13 units.
                replaced = next.start + following.size() - start;
            } else if (value < content.size() || !keepEmptyValues) {
                tidy = String(content.substr(0, keyLength + 1)) + u'\t' +
                       String(content.substr(value));
            } else {
                // A key with no value stays as typed, trailing blanks included.
                tidy = String(content);
            }
        } else if (!isBlankContent(content)) {
            tidy = u'\t' + String(content.substr(skipBlanks(content, 0)));
        } else {
            tidy = String(content);
        }
        // Offsets refer to the unedited text, whatever earlier edits change.
        appendEdits(edits, replacementEdits(text,
                                            platform::makeRange(static_cast<int64_t>(start),
                                                                static_cast<int64_t>(replaced)),
                                            tidy));
        // Looking up the line where the replaced content ends steps over its terminator too, and
        // past a joined line, which is not visited again.
        start = lineAt(text, start + replaced).end;
    }
    return edits;
}

TextEdits cleanMetaData(StringView text)
{
    const size_t end = metadataBlockEnd(text);
    if (end == text.size()) return {};
    return cleanMetaDataBlock(text, end, true);
}

} // namespace tolv::text
