#include "richtext/attributed_string.h"

#include <algorithm>

namespace tolv::richtext {

using platform::Range;

namespace {

// The part of the range inside a text of `length` units; empty when it misses the text.
Range clipped(Range range, int64_t length) {
    if (range.location == platform::NotFound || range.length <= 0) return {0, 0};
    const int64_t start = std::clamp<int64_t>(range.location, 0, length);
    int64_t end = range.location > INT64_MAX - range.length ? INT64_MAX : range.location + range.length;
    end = std::clamp<int64_t>(end, start, length);
    return {start, end - start};
}

}  // namespace

AttributedString::AttributedString(platform::String text, Attributes attributes)
    : text_(std::move(text)) {
    if (!text_.empty()) runs_.push_back(Run{length(), std::move(attributes)});
}

size_t AttributedString::splitAt(int64_t location) {
    int64_t start = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (start == location) return i;
        if (location < start + runs_[i].length) {
            Run tail{start + runs_[i].length - location, runs_[i].attributes};
            runs_[i].length = location - start;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start += runs_[i].length;
    }
    return runs_.size();
}

template <typename Change>
void AttributedString::changeRange(Range range, Change change) {
    const Range target = clipped(range, length());
    if (target.length == 0) return;
    const size_t first = splitAt(target.location);
    const size_t last = splitAt(target.location + target.length);
    for (size_t i = first; i < last; ++i) change(runs_[i].attributes);
    mergeRuns();
}

void AttributedString::mergeRuns() {
    std::vector<Run> merged;
    merged.reserve(runs_.size());
    for (Run& run : runs_) {
        if (run.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

void AttributedString::addAttribute(AttributeKey key, const AttributeValue& value, Range range) {
    changeRange(range, [&](Attributes& attributes) { attributes[key] = value; });
}

void AttributedString::addAttributes(const Attributes& added, Range range) {
    if (added.empty()) return;
    changeRange(range, [&](Attributes& attributes) {
        for (const auto& [key, value] : added) attributes[key] = value;
    });
}

void AttributedString::removeAttribute(AttributeKey key, Range range) {
    changeRange(range, [&](Attributes& attributes) { attributes.erase(key); });
}

void AttributedString::applyFontTraits(uint32_t traitMask, Range range) {
    changeRange(range, [&](Attributes& attributes) {
        auto found = attributes.find(AttributeKey::Font);
        Font font = found != attributes.end() ? std::get<Font>(found->second) : defaultFont();
        attributes[AttributeKey::Font] = convertFontToHaveTrait(font, traitMask);
    });
}

std::pair<size_t, int64_t> AttributedString::runHolding(int64_t index) const {
    int64_t start = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (index < start + runs_[i].length) return {i, start};
        start += runs_[i].length;
    }
    return {runs_.size(), start};
}

Attributes AttributedString::attributesAtIndex(int64_t index, Range* effective) const {
    if (index < 0 || index >= length()) {
        if (effective) *effective = platform::notFoundRange();
        return {};
    }
    const auto [run, start] = runHolding(index);
    if (effective) *effective = {start, runs_[run].length};
    return runs_[run].attributes;
}

const AttributeValue* AttributedString::attributeAtIndex(AttributeKey key, int64_t index,
                                                         Range* effective) const {
    if (index < 0 || index >= length()) {
        if (effective) *effective = platform::notFoundRange();
        return nullptr;
    }
    auto valueOf = [&](size_t run) -> const AttributeValue* {
        auto found = runs_[run].attributes.find(key);
        return found == runs_[run].attributes.end() ? nullptr : &found->second;
    };
    auto same = [](const AttributeValue* a, const AttributeValue* b) {
        return a == b || (a && b && *a == *b);
    };
    const auto [run, start] = runHolding(index);
    const AttributeValue* value = valueOf(run);
    if (effective) {
        int64_t first = start;
        int64_t end = start + runs_[run].length;
        for (size_t i = run; i-- > 0 && same(valueOf(i), value);) first -= runs_[i].length;
        for (size_t i = run + 1; i < runs_.size() && same(valueOf(i), value); ++i) end += runs_[i].length;
        *effective = {first, end - first};
    }
    return value;
}

std::vector<std::pair<Range, AttributeValue>> AttributedString::runsOfAttribute(AttributeKey key) const {
    std::vector<std::pair<Range, AttributeValue>> found;
    int64_t start = 0;
    for (const Run& run : runs_) {
        auto value = run.attributes.find(key);
        if (value != run.attributes.end()) {
            if (!found.empty() && platform::rangeMax(found.back().first) == start &&
                found.back().second == value->second) {
                found.back().first.length += run.length;
            } else {
                found.push_back({{start, run.length}, value->second});
            }
        }
        start += run.length;
    }
    return found;
}

std::vector<std::pair<Range, Attributes>> AttributedString::runs() const {
    std::vector<std::pair<Range, Attributes>> all;
    int64_t start = 0;
    for (const Run& run : runs_) {
        all.push_back({{start, run.length}, run.attributes});
        start += run.length;
    }
    return all;
}

void AttributedString::replaceCharactersInRange(Range range, platform::StringView text) {
    if (range.location == platform::NotFound || range.location < 0 || range.location > length())
        return;
    const Range target = clipped({range.location, std::max<int64_t>(range.length, 0)}, length());
    const int64_t location = range.location;
    Attributes inherited;
    if (location > 0) {
        inherited = attributesAtIndex(location - 1);
    } else if (length() > 0) {
        inherited = attributesAtIndex(0);
    }
    if (target.length > 0) {
        const size_t first = splitAt(target.location);
        const size_t last = splitAt(target.location + target.length);
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first),
                    runs_.begin() + static_cast<std::ptrdiff_t>(last));
        text_.erase(static_cast<size_t>(target.location), static_cast<size_t>(target.length));
    }
    if (!text.empty()) {
        const size_t at = splitAt(location);
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at),
                     Run{static_cast<int64_t>(text.size()), std::move(inherited)});
        text_.insert(static_cast<size_t>(location), text);
    }
    mergeRuns();
}

void AttributedString::appendString(platform::StringView text, const Attributes& attributes) {
    if (text.empty()) return;
    text_.append(text);
    if (!runs_.empty() && runs_.back().attributes == attributes) {
        runs_.back().length += static_cast<int64_t>(text.size());
    } else {
        runs_.push_back(Run{static_cast<int64_t>(text.size()), attributes});
    }
}

}  // namespace tolv::richtext
