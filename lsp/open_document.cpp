/*
 * Keeps an editor's document as UTF-16 text plus a table of line starts, and converts between
 * protocol positions and offsets with that table. A text change ends in indexLines(), which
 * rebuilds the table and drops the services object and the facts, so both are made afresh when
 * next asked for. Incoming positions pass through offsetAt(), which checks and clamps them;
 * outgoing offsets pass through positionOf(). Offsets belong to the text they were computed from
 * and must not be carried over a change.
 */
#include "lsp/open_document.h"

#include <algorithm>
#include <cstdint>

#include "document/tolv_string.h"

namespace tolv::cli::lsp {

namespace {

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// A protocol uinteger; anything else (negative, fractional, missing, of another type) is an
// invalid-params error naming the field.
int64_t unsignedField(const Json &object, const char *name)
{
    if (!object.is_object()) throw RequestError(kInvalidParams, "a position must be an object");
    const auto found = object.find(name);
    if (found != object.end() && found->is_number_unsigned()) {
        // Values past the signed range stand for "far past the end", which the callers clamp.
        const uint64_t value = found->get<uint64_t>();
        return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value);
    }
    // Json built in code can hold a non-negative number as a signed one; it is accepted too, while
    // 1.0 is a float and is refused.
    if (found != object.end() && found->is_number_integer() && found->get<int64_t>() >= 0)
        return found->get<int64_t>();
    throw RequestError(kInvalidParams, std::string("position field \"") + name +
                                           "\" must be a non-negative integer");
}

} // namespace

OpenDocument::OpenDocument(std::string uri, int64_t version, platform::String text)
    : uri_(std::move(uri)), version_(version), text_(std::move(text))
{
    indexLines();
}

void OpenDocument::replaceText(platform::String text, int64_t version)
{
    text_ = std::move(text);
    version_ = version;
    indexLines();
}

void OpenDocument::replaceRange(platform::Range range, platform::StringView replacement,
                                int64_t version)
{
    text_.replace(static_cast<size_t>(range.location), static_cast<size_t>(range.length),
                  replacement);
    version_ = version;
    indexLines();
}

void OpenDocument::indexLines()
{
    services_.reset();
    facts_.reset();
    lineStarts_.assign(1, 0);
    const size_t size = text_.size();
    for (size_t i = 0; i < size; ++i) {
        const char16_t unit = text_[i];
        // A "\r\n" is stepped over as one break while unit still holds the "\r": "a\r\nb\rc" gives
        // starts 0, 3 and 5. Text ending in a break gets a last, empty line.
        if (unit == u'\r' && i + 1 < size && text_[i + 1] == u'\n') ++i;
        if (unit == u'\n' || unit == u'\r') lineStarts_.push_back(static_cast<int64_t>(i + 1));
    }
}

platform::Range OpenDocument::lineRange(size_t line) const
{
    const int64_t start = lineStarts_[std::min(line, lineStarts_.size() - 1)];
    int64_t end =
        line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : static_cast<int64_t>(text_.size());
    // Leave out the line break: "\n", "\r" or "\r\n".
    if (end > start && text_[static_cast<size_t>(end - 1)] == u'\n') --end;
    if (end > start && text_[static_cast<size_t>(end - 1)] == u'\r') --end;
    return platform::makeRange(start, end - start);
}

int64_t OpenDocument::offsetAt(const Json &position) const
{
    const int64_t line = unsignedField(position, "line");
    const int64_t character = unsignedField(position, "character");
    if (static_cast<uint64_t>(line) >= lineStarts_.size())
        throw RequestError(kInvalidParams, "line " + std::to_string(line) +
                                               " lies past the end of the document (" +
                                               std::to_string(lineStarts_.size()) + " lines)");
    const platform::Range bounds = lineRange(static_cast<size_t>(line));
    int64_t offset = bounds.location + std::min(character, bounds.length);
    if (offset > bounds.location && offset < static_cast<int64_t>(text_.size()) &&
        isLowSurrogate(text_[static_cast<size_t>(offset)]) &&
        isHighSurrogate(text_[static_cast<size_t>(offset - 1)]))
        --offset;
    return offset;
}

platform::Range OpenDocument::rangeAt(const Json &range) const
{
    if (!range.is_object() || !range.contains("start") || !range.contains("end"))
        throw RequestError(kInvalidParams, "a range must have a start and an end");
    const int64_t start = offsetAt(range["start"]);
    const int64_t end = offsetAt(range["end"]);
    if (end < start) throw RequestError(kInvalidParams, "a range must not end before it starts");
    return platform::makeRange(start, end - start);
}

size_t OpenDocument::lineOf(int64_t offset) const
{
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return static_cast<size_t>(after - lineStarts_.begin()) - 1;
}

Json OpenDocument::positionOf(int64_t offset) const
{
    offset = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(text_.size()));
    const size_t line = lineOf(offset);
    const platform::Range bounds = lineRange(line);
    // An offset inside a line break stands for the end of its line.
    return Json{{"line", line},
                {"character", std::min(offset, rangeMax(bounds)) - bounds.location}};
}

Json OpenDocument::rangeOf(platform::Range range) const
{
    return Json{{"start", positionOf(range.location)}, {"end", positionOf(rangeMax(range))}};
}

// The reference must not be kept across a change of the text, which releases this document's hold
// on the object.
TolvString &OpenDocument::services()
{
    if (!services_) services_ = TolvString::initWithString(text_);
    return *services_;
}

const DocumentFacts &OpenDocument::facts()
{
    if (!facts_) facts_ = factsReader_.read(text_);
    return *facts_;
}

} // namespace tolv::cli::lsp
