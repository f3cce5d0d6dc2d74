// Fuzz target: the editing transformations and the metadata tidy over arbitrary text. The
// first four bytes are a range (two little-endian numbers, taken modulo the text length plus
// two, so that the end and past it are reached); the rest is the text as UTF-16 units read in
// pairs of bytes, so unpaired surrogates occur as well. Every operation's edits must apply to
// the text (in order, apart, inside it) and start and end on whole code points.
#include <cstdint>
#include <cstdlib>

#include <unicode/utf16.h>

#include "platform/log.h"
#include "text/editing_transformations.h"
#include "text/metadata_block.h"

namespace {

using namespace tolv::text;

void check(StringView text, const TextEdits &edits)
{
    if (!applyEdits(text, edits)) std::abort();
    for (const TextEdit &edit : edits) {
        for (const int64_t end : {edit.range.location, tolv::platform::rangeMax(edit.range)}) {
            const size_t at = static_cast<size_t>(end);
            if (at > 0 && at < text.size() && U16_IS_LEAD(text[at - 1]) && U16_IS_TRAIL(text[at]))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (tolv::platform::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    if (size < 4) return 0;
    const uint16_t first = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const uint16_t second = static_cast<uint16_t>(data[2] | (data[3] << 8));
    String text;
    for (size_t i = 4; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const int64_t length = textLength(text);
    const Range range = tolv::platform::makeRange(first % (length + 2), second % (length + 2));

    for (const EditingTransformation &transformation : editingTransformations()) {
        check(text, transformation.whole(text));
        if (transformation.ranged) check(text, transformation.ranged(text, range));
    }
    check(text, addListBulletToLine(text, range));
    check(text, addListEnumeratorToLine(text, range));
    check(text, addBlockquoteToLine(text, range));
    check(text, insertStringAsBulletedListAtRange(text, text, range));
    check(text, cleanMetaData(text));
    check(text, cleanMetaDataBlock(text, metadataBlockEnd(text), false));
    (void)metadataPairs(text, metadataBlockEnd(text));
    return 0;
}
