// The attributed text against a model too plain to be wrong: one attribute set per UTF-16
// unit, runs merged only when read. Random sequences of every operation, with ranges that
// start before, end past or miss the text, must give the same answers to every question.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "richtext/attributed_string.h"

namespace tolv::richtext {
namespace {

using platform::Range;

// Element i of the text and element i of the attribute list describe the same unit, so an edit
// must change both by the same amount. Runs and ranges are worked out from them at each question,
// and nothing is cached that could go stale.
class UnitModel {
public:
    void addAttribute(AttributeKey key, const AttributeValue &value, Range range)
    {
        // A value already there for the key is overwritten; the unit's other attributes stay.
        for (int64_t i : unitsOf(range)) units_[static_cast<size_t>(i)][key] = value;
    }
    void removeAttribute(AttributeKey key, Range range)
    {
        for (int64_t i : unitsOf(range)) units_[static_cast<size_t>(i)].erase(key);
    }
    void applyFontTraits(uint32_t mask, Range range)
    {
        for (int64_t i : unitsOf(range)) {
            Attributes &unit = units_[static_cast<size_t>(i)];
            auto found = unit.find(AttributeKey::Font);
            // A unit without a font starts from the default one, so each covered unit has a font
            // afterwards, even if the mask changed nothing.
            const Font font = found != unit.end() ? std::get<Font>(found->second) : defaultFont();
            unit[AttributeKey::Font] = convertFontToHaveTrait(font, mask);
        }
    }
    // Unlike the attribute calls, which clip their range, an edit whose start lies outside the
    // text is dropped whole. A start equal to the length is allowed and inserts at the end.
    void replace(Range range, const platform::String &text)
    {
        if (range.location == platform::NotFound || range.location < 0 || range.location > length())
            return;
        const int64_t location = range.location;
        // A negative length removes nothing and a long one stops at the end: at location 4 of 6
        // units, length 10 removes min(10, 2) = 2. Comparing with what is left avoids adding
        // location and length.
        const int64_t removed = std::min(std::max<int64_t>(range.length, 0), length() - location);
        // New text takes the attributes of the unit before it, or at the start those of the first
        // unit, even when that unit is about to be removed. It must be a copy made before the
        // erase, which would destroy or move the source.
        const Attributes inherited = location > 0   ? units_[static_cast<size_t>(location - 1)]
                                     : length() > 0 ? units_[0]
                                                    : Attributes{};
        text_.erase(static_cast<size_t>(location), static_cast<size_t>(removed));
        units_.erase(units_.begin() + location, units_.begin() + location + removed);
        text_.insert(static_cast<size_t>(location), text);
        units_.insert(units_.begin() + location, text.size(), inherited);
    }
    // Appended text gets just the attributes passed in and inherits nothing from the unit before
    // it.
    void append(const platform::String &text, const Attributes &attributes)
    {
        text_ += text;
        units_.insert(units_.end(), text.size(), attributes);
    }

    int64_t length() const { return static_cast<int64_t>(units_.size()); }
    const platform::String &string() const { return text_; }
    // There is no bounds check: i must lie from 0 to length() - 1.
    const Attributes &at(int64_t i) const { return units_[static_cast<size_t>(i)]; }

    // Neighbours join when their whole sets are equal. Sets A A B A give {0,2}, {2,1}, {3,1}, and
    // an empty text gives no runs.
    std::vector<std::pair<Range, Attributes>> runs() const
    {
        std::vector<std::pair<Range, Attributes>> all;
        for (int64_t i = 0; i < length(); ++i) {
            if (!all.empty() && all.back().second == at(i)) {
                ++all.back().first.length;
            } else {
                all.push_back({{i, 1}, at(i)});
            }
        }
        return all;
    }
    // The value of `key` at unit i, or null; and the stretch around i where it stays so.
    const AttributeValue *valueAt(AttributeKey key, int64_t i) const
    {
        auto found = at(i).find(key);
        // The pointer leads into the model's own map, so it must not be kept across an edit.
        return found == at(i).end() ? nullptr : &found->second;
    }
    // Absence counts as a value here. With a key on units 2 to 5 of 8, asking at 7 gives {6,2}.
    Range sameValueAround(AttributeKey key, int64_t i) const
    {
        auto same = [&](int64_t j) {
            const AttributeValue *a = valueAt(key, i);
            const AttributeValue *b = valueAt(key, j);
            return (!a && !b) || (a && b && *a == *b);
        };
        // The stretch is half open and starts as unit i alone, so its length is at least 1.
        int64_t first = i, end = i + 1;
        while (first > 0 && same(first - 1)) --first;
        while (end < length() && same(end)) ++end;
        return {first, end - first};
    }
    std::vector<std::pair<Range, AttributeValue>> runsOf(AttributeKey key) const
    {
        std::vector<std::pair<Range, AttributeValue>> found;
        for (int64_t i = 0; i < length(); ++i) {
            const AttributeValue *value = valueAt(key, i);
            if (!value) continue;
            // Units without the key are skipped, so equal values alone do not make neighbours; the
            // last run must also end at i. Red on units 0, 1 and 3 gives {0,2} and {3,1}.
            if (!found.empty() && platform::rangeMax(found.back().first) == i &&
                found.back().second == *value) {
                ++found.back().first.length;
            } else {
                found.push_back({{i, 1}, *value});
            }
        }
        return found;
    }

private:
    // Turns a range into the units it really covers, and is what clips the attribute calls. For
    // {-2,4} it yields 0 and 1, since 2 - (-2) reaches the length and ends the loop.
    std::vector<int64_t> unitsOf(Range range) const
    {
        std::vector<int64_t> units;
        if (range.location == platform::NotFound || range.length <= 0) return units;
        // One unit at a time, so no sum of location and length can overflow here.
        for (int64_t i = std::max<int64_t>(range.location, 0); i < length(); ++i) {
            if (i - range.location >= range.length) break;
            units.push_back(i);
        }
        return units;
    }

    platform::String text_;
    std::vector<Attributes> units_;
};

const AttributeKey kKeys[] = {AttributeKey::ForegroundColor, AttributeKey::UnderlineStyle,
                              AttributeKey::Link, AttributeKey::Font};

// Each key has just two values, so random steps often put equal ones side by side and make runs
// merge.
AttributeValue valueFor(AttributeKey key, int pick)
{
    switch (key) {
    case AttributeKey::ForegroundColor:
        return platform::Color{pick % 2 ? 1.0 : 0.0, 0, 0, 1};
    case AttributeKey::UnderlineStyle:
        // Zero is still a present value, which must not be confused with a missing attribute.
        return int64_t{pick % 2};
    case AttributeKey::Link:
        return std::string(pick % 2 ? "a" : "b");
    default:
        return Font{"DejaVu Sans", pick % 2 ? 12.0 : 14.0, 0};
    }
}

struct Sequence {
    // A fixed seed repeats the same steps, so a failure can be replayed from the trace.
    uint32_t seed;
    int operations;
    int64_t startLength; // of a plain text the sequence starts from
};

// Short texts make ranges meet the ends and each other often; the longer one grows deeper trees.
const Sequence kSequences[] = {
    {1, 400, 0}, {2, 400, 1}, {3, 400, 8}, {4, 600, 40}, {5, 600, 40}, {6, 1500, 300}, {7, 300, 3},
};

TEST(AttributedStringModel, RandomOperationsAnswerAsTheUnitModel)
{
    for (const Sequence &sequence : kSequences) {
        SCOPED_TRACE("seed " + std::to_string(sequence.seed));
        std::mt19937 random(sequence.seed);
        // Gives 0 to bound - 1; the bound must be above zero. The plain remainder keeps the
        // numbers the same on every standard library, which the library's distributions do not
        // promise.
        auto below = [&](int64_t bound) {
            return static_cast<int64_t>(random() % static_cast<uint64_t>(bound));
        };
        const platform::String start(static_cast<size_t>(sequence.startLength), u'x');
        AttributedString text(start);
        UnitModel model;
        model.append(start, {});

        auto someRange = [&]() -> Range {
            const int64_t length = model.length();
            switch (below(12)) {
            case 0:
                return platform::notFoundRange();
            case 1:
                // A start from -1 to one past the length, with the not-found number as length,
                // which tempts an implementation to overflow.
                return {below(length + 3) - 1, platform::NotFound};
            case 2:
                return {below(length + 2) - 2, below(4) - 1}; // around the start, some negative
            default:
                // With 8 units the start is 0 to 9 and the length 0 to 5. Braces evaluate left to
                // right, so the draws keep their order.
                return {below(length + 2), below(std::max<int64_t>(length / 2, 1) + 2)};
            }
        };
        for (int step = 0; step < sequence.operations; ++step) {
            const AttributeKey key = kKeys[below(4)];
            const AttributeValue value = valueFor(key, static_cast<int>(below(2)));
            const Range range = someRange();
            switch (below(8)) {
            case 0:
            case 1:
                text.addAttribute(key, value, range);
                model.addAttribute(key, value, range);
                break;
            case 2:
                text.removeAttribute(key, range);
                model.removeAttribute(key, range);
                break;
            case 3: {
                const uint32_t mask = below(2) ? FontBold : FontUnbold | FontItalic;
                text.applyFontTraits(mask, range);
                model.applyFontTraits(mask, range);
                break;
            }
            case 4: {
                // Strikethrough is not among the keys that are removed or asked for singly. It
                // shows up in the whole sets, where it splits stretches in which `key` itself
                // stays the same.
                const Attributes both{{key, value}, {AttributeKey::Strikethrough, int64_t{1}}};
                text.addAttributes(both, range);
                for (const auto &[k, v] : both) model.addAttribute(k, v, range);
                break;
            }
            case 5:
            case 6: {
                // Zero to three letters, so this is also a plain deletion at times. The letter
                // changes with the step, which makes misplaced text visible.
                const platform::String inserted(static_cast<size_t>(below(4)),
                                                u'a' + static_cast<char16_t>(step % 26));
                text.replaceCharactersInRange(range, inserted);
                model.replace(range, inserted);
                break;
            }
            default: {
                // An empty append is included, which must not leave an empty run behind.
                const platform::String appended(static_cast<size_t>(below(3)), u'z');
                const Attributes attributes = below(2) ? Attributes{{key, value}} : Attributes{};
                text.appendString(appended, attributes);
                model.append(appended, attributes);
                break;
            }
            }
            SCOPED_TRACE("step " + std::to_string(step));
            // Text and runs are asserted, not expected: once the two differ, later steps would
            // only repeat the failure.
            ASSERT_EQ(text.string(), model.string());
            const auto modelRuns = model.runs();
            ASSERT_EQ(text.runs(), modelRuns);
            // An empty text has no index to ask about, and below(0) would divide by zero.
            if (model.length() == 0) continue;
            for (int64_t index : {int64_t{0}, below(model.length()), model.length() - 1}) {
                Range effective;
                EXPECT_EQ(text.attributesAtIndex(index, &effective), model.at(index));
                // The runs cover each unit and the index is inside the text, so a run is found and
                // can be dereferenced below.
                const auto holding =
                    std::find_if(modelRuns.begin(), modelRuns.end(), [&](const auto &run) {
                        return platform::locationInRange(index, run.first);
                    });
                EXPECT_EQ(effective, holding->first);
                const AttributeValue *found = text.attributeAtIndex(key, index, &effective);
                const AttributeValue *expected = model.valueAt(key, index);
                // Both must be present or both absent before either pointer is followed.
                ASSERT_EQ(found == nullptr, expected == nullptr) << "index " << index;
                if (found) {
                    EXPECT_EQ(*found, *expected);
                }
                // The range is checked for a missing attribute too.
                EXPECT_EQ(effective, model.sameValueAround(key, index)) << "index " << index;
            }
            EXPECT_EQ(text.runsOfAttribute(key), model.runsOf(key));
        }
        // A copy answers as the original and changes on its own.
        AttributedString copy = text;
        EXPECT_TRUE(copy == text);
        // This key is used nowhere else in the test, so if the copy shared storage with the
        // original, the colour would show in the original's runs.
        copy.addAttribute(AttributeKey::BackgroundColor, platform::Color{0, 1, 0, 1},
                          {0, copy.length()});
        EXPECT_EQ(text.runs(), model.runs());
    }
}

} // namespace
} // namespace tolv::richtext
