// Fuzz target: the outline and the section services over arbitrary text. The first two bytes
// choose a location and a pair of index positions; the rest is the text as UTF-16 units read in
// pairs of bytes. Every record must describe a range inside the text with sections in text
// order; moves and deletes must leave an outline whose records again fit the new text.
#include <cstdint>
#include <cstdlib>

#include "document/outline.h"
#include "document/tolv_string.h"
#include "platform/log.h"

namespace {

using tolv::HeadingList;

void checkList(const HeadingList &list, int64_t length, int64_t &previous)
{
    for (const auto &record : list) {
        if (record->location < previous || record->length < 0 || record->location > length ||
            record->length > length - record->location) {
            std::abort();
        }
        previous = record->location;
        if (record->children) checkList(*record->children, length, previous);
    }
}

void checkOutline(tolv::TolvString &document)
{
    document.updateToCArray();
    int64_t previous = 0;
    checkList(*document.tocArray(), static_cast<int64_t>(document.string()->size()), previous);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) return 0;
    static const bool quiet = (tolv::platform::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    tolv::platform::String text;
    for (size_t at = 2; at + 1 < size; at += 2) {
        text.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
    }
    auto document = tolv::TolvString::initWithString(text);
    checkOutline(*document);
    const auto length = static_cast<int64_t>(text.size());
    const int64_t location = length == 0 ? 0 : data[0] % (length + 2);
    if (auto record = document->tocHeadingForLocation(location)) {
        if (record->location > location) std::abort();
    }
    document->tocArrayMatchingRegexp(text.substr(0, 8));

    const size_t first = data[1] & 0x0F;
    const size_t second = data[1] >> 4;
    auto from = document->tocHeadingForIndexPath({0, first % 4});
    auto to = document->tocHeadingForIndexPath({0, second % 4});
    if (from && to) {
        if ((data[0] & 3) == 0) document->moveToCSections({from}, to, nullptr, nullptr);
        if ((data[0] & 3) == 1) document->moveToCSections({from}, nullptr, to, nullptr);
        if ((data[0] & 3) == 2) document->moveToCSections({from}, nullptr, nullptr, to);
        if ((data[0] & 3) == 3) document->deleteToCSections({from, to});
        checkOutline(*document);
    }
    return 0;
}
