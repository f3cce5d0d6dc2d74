// epub_archive.h — the zip archive of a book, written with libzip.
//
//   writeBookArchive(path, entries, modified, error)
//       creates the archive at `path` (which must not exist) with the entries in the given
//       order: an entry marked `stored` is stored uncompressed, every other one deflated at
//       level 9. Entries carry no extra fields and no folder entries are made. Every libzip call
//       is checked; on any failure the archive is discarded (nothing is left at `path`) and the
//       answer is false with the reason in `error`.
#ifndef TOLV_RICHTEXT_EPUB_ARCHIVE_H
#define TOLV_RICHTEXT_EPUB_ARCHIVE_H

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::richtext {

struct ArchiveEntry {
    std::string name;
    std::string_view bytes; // must stay alive until writeBookArchive returns
    bool stored = false;
};

bool writeBookArchive(const std::string &path, const std::vector<ArchiveEntry> &entries,
                      std::time_t modified, std::string &error);

} // namespace tolv::richtext

#endif
