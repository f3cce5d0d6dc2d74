// metadata_services.cpp — TolvString's metadata services: what the library sees in the block
// (keys, values) and the editor's reading and rewriting of its lines.
#include <cstdlib>
#include <exception>
#include <string>

#include "document/tolv_string.h"
#include "platform/log.h"
#include "text/metadata_block.h"
#include "text/words.h"

namespace tolv {

namespace {

using platform::String;
using platform::StringView;

// The adjacent u"" turns the macro's plain literal into UTF-16, so it can be compared with text
// that takeLibraryText has converted.
constexpr StringView kFailureMessage = u"" TOLV_PARSE_FAILURE_MESSAGE;

// A string the library returned, released here; none for null.
std::optional<String> takeLibraryText(char *text)
{
    if (text == nullptr) return std::nullopt;
    String result = platform::fromUTF8(text);
    std::free(text);
    return result;
}

// Empty pieces are kept: "a,,b" split at a comma gives "a", "" and "b", and an empty text gives
// one empty piece. Callers that want none skip them.
std::vector<String> splitAt(StringView text, char16_t separator)
{
    std::vector<String> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.emplace_back(
            text.substr(start, end == StringView::npos ? StringView::npos : end - start));
        if (end == StringView::npos) return pieces;
        start = end + 1;
    }
}

void replaceAll(String &text, StringView from, StringView to)
{
    // The search resumes after the inserted text. Turning "\n" into "\n\t" would otherwise find
    // its own line feed again and never end.
    for (size_t at = text.find(from); at != String::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Runs of two or more line feeds made one.
void collapseLineFeeds(String &text)
{
    String out;
    out.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == u'\n' && !out.empty() && out.back() == u'\n') continue;
        out += unit;
    }
    text = std::move(out);
}

} // namespace

std::optional<std::vector<String>> TolvString::metaKeys()
{
    if (!hasMetadata()) return std::nullopt;
    std::string utf8;
    try {
        MutableText source = string();
        if (!source) return std::nullopt;
        utf8 = platform::toUTF8(*source);
    } catch (const std::exception &) {
        platform::log("error in metaforkey");
        return std::nullopt;
    }
    // The flag is up only around the library call and is lowered before the result is examined, so
    // the early returns below cannot leave it set.
    setParseInProgress(true);
    auto keys = takeLibraryText(extract_metadata_keys(utf8.c_str(), 0));
    setParseInProgress(false);
    if (!keys) {
        platform::log("error extracting metadata from string.");
        return std::nullopt;
    }
    // An abandoned parse answers the failure message, which no key in label form can be.
    if (*keys == kFailureMessage) return std::nullopt;
    std::vector<String> list;
    // The library answers one key a line; an empty piece, such as a final line feed leaves, is not
    // a key.
    for (String &key : splitAt(*keys, u'\n')) {
        if (!key.empty()) list.push_back(std::move(key));
    }
    // No keys is reported as nullopt, so a caller that gets a list can rely on at least one entry.
    if (list.empty()) return std::nullopt;
    return list;
}

TolvString::Text TolvString::metaForKey(const String &key)
{
    if (key.empty() || !hasMetadata()) return std::nullopt;
    String head;
    std::string utf8Key;
    try {
        MutableText source = string();
        if (!source) return std::nullopt;
        // Only the metadata block is handed to the library, not the body. The same copy serves
        // below to tell a failure message from a value that really says it.
        head = source->substr(0, text::metadataBlockEnd(*source));
        utf8Key = platform::toUTF8(key);
    } catch (const std::exception &) {
        platform::log("error in metaforkey");
        return std::nullopt;
    }
    const std::string utf8 = platform::toUTF8(head);
    setParseInProgress(true);
    auto value = takeLibraryText(extract_metadata_value(utf8.c_str(), 0, utf8Key.c_str()));
    setParseInProgress(false);
    // The failure message comes back only from an abandoned parse, unless the block says it.
    if (value && *value == kFailureMessage && head.find(kFailureMessage) == String::npos) {
        platform::log("error extracting metadata from string.");
        return std::nullopt;
    }
    return value;
}

TolvString::Text TolvString::title()
{
    // The test is whether a value exists, not whether it has text, so an empty title is returned
    // as it is and the first five words serve only when there is none.
    if (Text value = metaForKey(u"title")) return value;
    MutableText source = string();
    if (!source || source->empty()) return std::nullopt;
    return text::firstNWords(*source, 5);
}

std::optional<std::vector<String>> TolvString::tags()
{
    const Text value = metaForKey(u"tags");
    if (!value) return std::nullopt;
    String joined;
    // Runs of spaces are squeezed to one first, because each replacement below is a single pass
    // that removes one space beside a comma. "red ,  blue,,dark   green" becomes "red , blue,,dark
    // green", then "red,blue,,dark green", and so the tags "red", "blue" and "dark green".
    for (const String &piece : splitAt(*value, u' ')) {
        if (piece.empty()) continue;
        if (!joined.empty()) joined += u' ';
        joined += piece;
    }
    replaceAll(joined, u" ,", u",");
    replaceAll(joined, u", ", u",");
    std::vector<String> list;
    for (String &tag : splitAt(joined, u',')) {
        if (!tag.empty()) list.push_back(std::move(tag));
    }
    if (list.empty()) return std::nullopt;
    return list;
}

// Reads the block's lines through text::metadataPairs instead of asking the library as metaKeys
// does, so it needs no parse flag. The list may be empty, which differs from nullopt for no
// metadata.
std::optional<std::vector<MetadataPair>> TolvString::metaKeysAndValues()
{
    if (!hasMetadata()) return std::nullopt;
    MutableText source = string();
    if (!source) return std::nullopt;
    std::vector<MetadataPair> pairs;
    for (text::MetadataPair &pair : text::metadataPairs(*source, text::metadataBlockEnd(*source))) {
        pairs.push_back({std::move(pair.metakey), std::move(pair.metavalue)});
    }
    return pairs;
}

// Line feeds inside a value get a tab after them so that the next line stays a continuation. The
// pairs {Title, "A"} and {Tags, "x\ny"} give "Title:\tA\nTags:\tx\n\ty", with no line feed at the
// end; no pairs give an empty string.
String TolvString::metaDataFromKeysAndValues(const std::vector<MetadataPair> &pairs)
{
    String text;
    for (const MetadataPair &pair : pairs) {
        String value = pair.metavalue;
        replaceAll(value, u"\n", u"\n\t");
        text += pair.metakey + u":\t" + value + u"\n";
    }
    collapseLineFeeds(text);
    if (!text.empty() && text.back() == u'\n') text.pop_back();
    return text;
}

platform::Range TolvString::rangeOfMetaData()
{
    if (!hasMetadata()) return platform::notFoundRange();
    MutableText source = string();
    if (!source) return platform::notFoundRange();
    return platform::makeRange(0, static_cast<int64_t>(text::metadataBlockEnd(*source)));
}

std::optional<MetadataEdits> TolvString::addMetadataForKey(const Text &value, const Text &key)
{
    if (readonly() || !value || !key) return std::nullopt;
    MutableText source = string();
    if (!source) return std::nullopt;

    String cleanKey = *key;
    // The key must fit on one line and carry no separator of its own: " Title: " becomes "Title".
    // Spaces and colons inside it are left for isValidMetadataKey to judge.
    std::erase(cleanKey, u'\n');
    const auto strippable = [](char16_t unit) {
        return unit == u' ' || unit == u'\t' || unit == u':';
    };
    while (!cleanKey.empty() && strippable(cleanKey.back())) cleanKey.pop_back();
    size_t first = 0;
    while (first < cleanKey.size() && strippable(cleanKey[first])) ++first;
    cleanKey.erase(0, first);
    if (!text::isValidMetadataKey(cleanKey)) return std::nullopt;

    // Adding a line feed and then collapsing runs leaves exactly one at the end, whether the value
    // came with none or several. Both branches below count on it.
    String cleanValue = *value + u"\n";
    collapseLineFeeds(cleanValue);
    const bool hadMetadata = hasMetadata();

    // A key of the same label form (the library's comparison) has its pair replaced where it
    // stands; the label form is the library's own, asked of a one-line block.
    MetadataEdits edits;
    if (hadMetadata) {
        // The value "x" is a filler that makes the line a complete pair; only the key the library
        // reads back is used.
        const auto labelOf = [](StringView k) {
            const std::string line = platform::toUTF8(k) + ": x\n";
            return takeLibraryText(extract_metadata_keys(line.c_str(), 0)).value_or(String());
        };
        setParseInProgress(true);
        const String wanted = labelOf(cleanKey);
        std::optional<platform::Range> existing;
        for (const text::MetadataPair &pair :
             text::metadataPairs(*source, text::metadataBlockEnd(*source))) {
            // The first pair that matches is the one replaced; later pairs with the same label are
            // not touched.
            if (labelOf(pair.metakey) == wanted) {
                existing = pair.range;
                break;
            }
        }
        setParseInProgress(false);
        if (existing) {
            String line = cleanKey + u":\t" + cleanValue;
            line.pop_back(); // the pair's own line end stays
            replaceAll(line, u"\n", u"\n\t");
            edits = text::replacementEdits(*source, *existing, line);
        }
    }
    // With nothing to replace, the pair is inserted at the start of the text, ahead of any pairs
    // already there.
    if (edits.empty()) {
        String line = cleanKey + u":\t" + cleanValue;
        // A new block needs a blank line after it, or the text that follows would run on from the
        // metadata.
        if (!hadMetadata) line += u'\n';
        // Continuation lines of a multi-line value are indented so they stay in the value.
        String indented;
        for (size_t i = 0; i < line.size(); ++i) {
            indented += line[i];
            // No tab goes before another line feed or at the very end, so the closing blank line
            // stays empty: key Tags with "a\nb" in a text without metadata gives
            // "Tags:\ta\n\tb\n\n".
            if (line[i] == u'\n' && i + 1 < line.size() && line[i + 1] != u'\n') indented += u'\t';
        }
        edits = {text::TextEdit{platform::makeRange(0, 0), std::move(indented)}};
    }
    // The ranges in the edits refer to the text before this assignment, so they must be worked out
    // first.
    if (auto edited = text::applyEdits(*source, edits)) *source = std::move(*edited);
    return edits;
}

std::optional<MetadataEdits> TolvString::cleanMetaData()
{
    if (readonly() || !hasMetadata()) return std::nullopt;
    MutableText source = string();
    if (!source) return std::nullopt;
    MetadataEdits edits = text::cleanMetaDataBlock(*source, text::metadataBlockEnd(*source), false);
    if (auto edited = text::applyEdits(*source, edits)) *source = std::move(*edited);
    return edits;
}

} // namespace tolv
