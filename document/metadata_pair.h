// metadata_pair.h — the records the metadata services exchange with a host.
//
//   MetadataPair{metakey, metavalue}  one pair: the key exactly as typed, the value with its
//                                     continuation lines joined by single line feeds.
//   MetadataEdits                     the edits a metadata edit made (text_edits.h), so that an
//                                     editor can apply and undo them.
#ifndef TOLV_DOCUMENT_METADATA_PAIR_H
#define TOLV_DOCUMENT_METADATA_PAIR_H

#include <vector>

#include "platform/text.h"
#include "text/text_edits.h"

namespace tolv {

struct MetadataPair {
    platform::String metakey;
    platform::String metavalue;

    friend bool operator==(const MetadataPair &, const MetadataPair &) = default;
};

using MetadataEdits = text::TextEdits;

} // namespace tolv

#endif
