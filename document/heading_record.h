// heading_record.h — one entry of a document's table of contents.
//
// The outline is a tree: each record lists the records of the next heading level inside its
// section. Offsets are in UTF-16 units of the document's text. `level` and `children` are
// absent on a record that describes a single heading match only.
#ifndef TOLV_DOCUMENT_HEADING_RECORD_H
#define TOLV_DOCUMENT_HEADING_RECORD_H

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace tolv {

struct HeadingRecord;
using HeadingList = std::vector<std::shared_ptr<HeadingRecord>>;

struct HeadingRecord {
    platform::String title;     // heading text without the "#" runs and outer blanks
    platform::String titleonly; // title without a trailing bracketed label
    int64_t location = 0;
    int64_t length = 0;
    std::optional<int32_t> level;
    std::shared_ptr<HeadingList> children;
};

} // namespace tolv

#endif
