// epub_images.h — the images of a book: which image tags of the HTML name files that go into
// the book, their names inside it, and the HTML with those tags pointing at the copies.
//
//   gatherBookImages(html, folder, moreFolders)
//       finds every image tag's source written as `<img ... src="...">` (double quotes, as
//       libxml2 writes it), and for
//       each source:
//         - a URL with a scheme other than file (http:, data: ...) or a network path ("//host")
//           is left out: a book holds its images;
//         - otherwise the source (with &amp; and other references decoded, percent-decoded, a
//           query or fragment dropped) names a file: relative sources against `folder`,
//           absolute paths and file: URLs as they stand;
//         - the file is copied only when it is a regular file of an image type a book can hold
//           (its last extension: jpg, jpeg, png, gif, svg; any letter case), at most
//           kMaxBookImageBytes long, and resolves (links followed) inside `folder` or inside
//           one of `moreFolders` (resolved the same way; relative ones against the current
//           folder).
//       A copied file gets the name "images/" + its file name with every character but
//       A-Z a-z 0-9 . _ - made "_" and no leading dots, made unique by putting "x" before the
//       extension (pic.png, picx.png, picxx.png); sources naming the same file share one copy.
//       The tags of copied images get that name as source; every other tag stays as it was, and
//       `notes` says for each such source why it is not in the book.
//   imageMediaType(name)  the media type of an image file name by its last extension, or
//                         nothing when a book cannot hold that type.
//   documentFolderForBaseURL(baseURL)
//                         the folder relative sources are resolved in: for a file: URL the
//                         folder of its (percent-decoded) path up to the last "/"; any other
//                         text is taken as the folder's path itself.
#ifndef TOLV_RICHTEXT_EPUB_IMAGES_H
#define TOLV_RICHTEXT_EPUB_IMAGES_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace tolv::richtext {

// A book is read into memory whole; an image beyond this size is far larger than a page shows
// and is left out rather than held in memory.
inline constexpr size_t kMaxBookImageBytes = 64u << 20;

struct BookImage {
    std::string entryName; // "images/pic.png"
    std::string mediaType; // "image/png"
    std::string bytes;
};

struct GatheredImages {
    platform::String html; // the HTML with the copied images' tags rewritten
    std::vector<BookImage> images;
    std::vector<std::string> notes;
};

// One local image file a document refers to, checked as gatherBookImages checks its sources.
struct LocalImage {
    std::string path;      // canonical, links followed
    std::string fileName;  // the last step of the path as the document wrote it
    std::string mediaType; // "image/png"
};

// The image file a URL (as the document wrote it, not attribute-escaped) names, by the rules of
// gatherBookImages: local, of a type a book holds, resolving inside `folder` or one of
// `moreFolders`. Nothing, with the reason in `why`, otherwise.
std::optional<LocalImage> findLocalImage(std::string_view url, const std::string &folder,
                                         const std::vector<std::string> &moreFolders,
                                         std::string &why);
// Its bytes: a regular file of at most kMaxBookImageBytes, else nothing with the reason.
std::optional<std::string> readLocalImage(const LocalImage &image, std::string &why);
// A file name safe as an archive entry: A-Z a-z 0-9 . _ - only, no leading dot.
std::string safeImageFileName(std::string_view name);

GatheredImages gatherBookImages(platform::StringView html, const std::string &folder,
                                const std::vector<std::string> &moreFolders = {});
std::optional<std::string> imageMediaType(std::string_view name);
std::string documentFolderForBaseURL(std::string_view baseURL);

} // namespace tolv::richtext

#endif
