// The book's archive through libzip: entries from memory, each step checked.
#include "richtext/epub_archive.h"

#include <zip.h>

namespace tolv::richtext {

namespace {

// Regular file, rw-r--r--, in the Unix external attributes, so that an unpacked book is
// readable (without attributes some tools unpack files with no permissions at all).
constexpr zip_uint32_t kFileAttributes = (0100644u) << 16;

std::string openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

bool addEntry(zip_t *archive, const ArchiveEntry &entry, std::time_t modified)
{
    zip_source_t *source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    if (!source) return false;
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    const auto at = static_cast<zip_uint64_t>(index);
    const bool compressed = entry.stored
                                ? zip_set_file_compression(archive, at, ZIP_CM_STORE, 0) == 0
                                : zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 9) == 0;
    return compressed && zip_file_set_mtime(archive, at, modified, 0) == 0 &&
           zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, kFileAttributes) == 0;
}

} // namespace

bool writeBookArchive(const std::string &path, const std::vector<ArchiveEntry> &entries,
                      std::time_t modified, std::string &error)
{
    int code = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) {
        error = "cannot create the archive: " + openError(code);
        return false;
    }
    for (const ArchiveEntry &entry : entries) {
        if (!addEntry(archive, entry, modified)) {
            error = "cannot add " + entry.name + " to the archive: " + zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
    }
    // zip_close writes the whole archive (to a temporary file it renames at the end).
    if (zip_close(archive) != 0) {
        error = std::string("cannot write the archive: ") + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace tolv::richtext
