// attributed_string.h — UTF-16 text with runs of attributes, the editor's styled text.
//
// The runs cover the text without gaps; neighbouring runs with equal attributes are merged,
// so attributesAtIndex's effective range is the longest stretch of equal attributes.
//
//   addAttribute(key, value, range)      sets the attribute over the range (replacing its value)
//   addAttributes(attributes, range)     each of them
//   removeAttribute(key, range)
//   applyFontTraits(mask, range)         convertFontToHaveTrait on the font of every run in the
//                                        range (the default font where a run has none)
//   attributesAtIndex(index, &effective) the attributes of one unit and the run they cover
//   attributeAtIndex(key, index, &effective)
//                                        one attribute (null when absent) and the longest range
//                                        around the index with that same value (or absence)
//   runsOfAttribute(key)                 the ranges where the attribute is set, with its value,
//                                        equal neighbours joined
//   replaceCharactersInRange(range, text)
//                                        an edit: the new text takes the attributes of the unit
//                                        it follows (of the first unit when it starts the text)
// Ranges are clipped to the text: nothing is ever set outside it, and a range that misses the
// text changes nothing.
#ifndef TOLV_RICHTEXT_ATTRIBUTED_STRING_H
#define TOLV_RICHTEXT_ATTRIBUTED_STRING_H

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "richtext/text_attributes.h"

namespace tolv::richtext {

class AttributedString {
public:
    struct Run {
        int64_t length = 0;
        Attributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(platform::String text, Attributes attributes = {});

    const platform::String& string() const { return text_; }
    int64_t length() const { return static_cast<int64_t>(text_.size()); }

    void addAttribute(AttributeKey key, const AttributeValue& value, platform::Range range);
    void addAttributes(const Attributes& attributes, platform::Range range);
    void removeAttribute(AttributeKey key, platform::Range range);
    void applyFontTraits(uint32_t traitMask, platform::Range range);

    Attributes attributesAtIndex(int64_t index, platform::Range* effective = nullptr) const;
    const AttributeValue* attributeAtIndex(AttributeKey key, int64_t index,
                                           platform::Range* effective = nullptr) const;
    std::vector<std::pair<platform::Range, AttributeValue>> runsOfAttribute(AttributeKey key) const;
    // Every run with its range, in text order.
    std::vector<std::pair<platform::Range, Attributes>> runs() const;

    void replaceCharactersInRange(platform::Range range, platform::StringView text);
    void appendString(platform::StringView text, const Attributes& attributes);

    friend bool operator==(const AttributedString& a, const AttributedString& b) {
        return a.text_ == b.text_ && a.runs() == b.runs();
    }

private:
    // Splits the runs so that one starts at `location`; answers the index of that run.
    size_t splitAt(int64_t location);
    // Applies `change` to the attributes of every run inside the (clipped) range.
    template <typename Change>
    void changeRange(platform::Range range, Change change);
    void mergeRuns();
    // The index of the run holding `index` and that run's start.
    std::pair<size_t, int64_t> runHolding(int64_t index) const;

    platform::String text_;
    std::vector<Run> runs_;
};

}  // namespace tolv::richtext

#endif
