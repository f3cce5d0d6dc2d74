// Every range the services answer begins and ends on a character boundary, at every caret
// position of texts full of characters outside the basic plane and combining marks.
#include <gtest/gtest.h>

#include <unicode/utf16.h>

#include "text/block_ranges.h"
#include "text/critic_ranges.h"
#include "text/labels.h"
#include "text/list_ranges.h"
#include "text/range_trimming.h"
#include "text/table_ranges.h"
#include "text/words.h"

using namespace tolv::text;
using tolv::platform::makeRange;

namespace {

// Walks a caret through texts of surrogate pairs and combining marks, one UTF-16 unit at a time,
// and checks the ranges that the text services return. Each answer goes to expectWhole, which
// accepts not-found and otherwise wants a range inside the text with neither end between the
// halves of a pair; splitsAPair decides that last point. An end between a letter and its combining
// mark is not tested for.
bool splitsAPair(StringView text, int64_t offset)
{
    if (offset <= 0 || offset >= textLength(text)) return false;
    const auto at = static_cast<size_t>(offset);
    return U16_IS_TRAIL(text[at]) && U16_IS_LEAD(text[at - 1]);
}

void expectWhole(StringView text, Range range, const char *service, int64_t location)
{
    if (range.location == NotFound) return;
    // A failed ASSERT returns from this helper alone: the pair checks are skipped for a range
    // outside the text, while the caller goes on to its next service.
    ASSERT_TRUE(rangeFits(range, textLength(text))) << service << " at " << location;
    EXPECT_FALSE(splitsAPair(text, range.location)) << service << " at " << location;
    EXPECT_FALSE(splitsAPair(text, rangeMax(range))) << service << " at " << location;
}

TEST(CharacterBoundaries, EveryCaretOfEmojiAndCombiningMarks)
{
    const char16_t *texts[] = {
        u"\U0001F600 {++\U0001F600e\u0301++}\U0001F600\n\n- \U0001F600\n- x\u0301\n\n"
        u"| \U0001F600 | b |\n|---|---|\n| 1 | \U0001F600 |\n[\U0001F600]\n\n> \U0001F600\n",
        u"\U0001F600\U0001F600\r\n\r\n\U0001F600 [\U0001F600] \U0001F600{~~\U0001F600~>e\u0301~~}",
    };
    for (const char16_t *source : texts) {
        const StringView text(source);
        for (int64_t location = 0; location <= textLength(text); ++location) {
            const Range caret = makeRange(location, 0);
            // In the second text offset 1 falls inside the first emoji, so there the five services
            // in this block are passed over.
            if (!splitsAPair(text, location)) {
                expectWhole(text, blockRangeForLocation(text, location), "block", location);
                expectWhole(text, listRangeForLocation(text, location), "list", location);
                expectWhole(text, tableRangeForRange(text, caret), "table", location);
                expectWhole(text, rangeOfLabelForRange(text, caret), "label", location);
                expectWhole(text, trimmedRangeOfParagraphAtRange(text, caret), "paragraph",
                            location);
            }
            // These snap a caret inside a pair, so they are asked there too.
            expectWhole(text, rangeOfWordAtRange(text, caret), "word", location);
            expectWhole(text, criticMarkupRangeForLocation(text, location), "critic", location);
            expectWhole(text, criticMarkupChangeRangeForLocation(text, location), "change",
                        location);
            expectWhole(text, lineRangeForRange(text, caret), "line", location);
        }
    }
}

} // namespace
