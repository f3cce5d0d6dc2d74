// merge_index.h — what a merge index names: each line that is not blank and does not begin
// with "#" names a file in the index's folder, its indentation (four columns a level) the
// levels its headings move down. The entries are resolved and checked as the merge reads
// them (inside the folder unless allowed, a regular file, within the merge's size cap), but no
// file is read, so that a caller can learn which files an index takes without merging them
// (the language server treats the files of one index as one document for its labels).
#ifndef TOLV_DOCUMENT_MERGE_INDEX_H
#define TOLV_DOCUMENT_MERGE_INDEX_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text.h"

namespace tolv {

struct MergeEntry {
    std::string name;               // as written, trimmed
    int32_t shift = 0;              // heading levels the file moves down
    std::filesystem::path resolved; // the file, links resolved
    std::string reason;             // empty when the merge takes the file, else why not
};

// The entries of an index whose folder is `folder` (an absolute, canonical path).
std::vector<MergeEntry> mergeIndexEntries(platform::StringView index,
                                          const std::filesystem::path &folder,
                                          bool allowOutsideFolder);

} // namespace tolv

#endif
