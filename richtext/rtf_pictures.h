// rtf_pictures.h — the images an RTF text embeds: the PNG and JPEG files a page's images name,
// read from the folders the export allows, with their size in pixels.
//
//   RtfPicture            one image's bytes, its kind and its width and height in pixels.
//   RtfPictureFiles(folder, moreFolders)
//       finds an ImageAttachment's file by the ePub book's rules (findLocalImage, epub_images.h:
//       local, inside `folder` or one of `moreFolders`, a regular file of at most
//       kMaxBookImageBytes) and reads its size with gdk-pixbuf (imagePixelSize, image_size.h:
//       the header only, by the loader its extension names). `picture(image)` answers the
//       picture, or nothing when the source names no such file or the file is no PNG or JPEG
//       that its loader can read; `notes()` says, once a source, why an image is not in the
//       text. A file named twice is read once. An RtfPictureFiles made without a folder reads
//       no file: every image is its alt text.
#ifndef TOLV_RICHTEXT_RTF_PICTURES_H
#define TOLV_RICHTEXT_RTF_PICTURES_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "richtext/text_attributes.h"

namespace tolv::richtext {

struct RtfPicture {
    enum class Kind { PNG, JPEG };
    Kind kind = Kind::PNG;
    std::string bytes;
    int64_t width = 0; // pixels
    int64_t height = 0;
};

class RtfPictureFiles {
public:
    RtfPictureFiles() = default;
    RtfPictureFiles(std::string folder, std::vector<std::string> moreFolders);

    const RtfPicture *picture(const ImageAttachment &image);
    const std::vector<std::string> &notes() const { return notes_; }

private:
    std::string folder_;
    std::vector<std::string> moreFolders_;
    std::map<std::string, std::string> fileOfSource_; // "" when the source gives no picture
    std::map<std::string, std::optional<RtfPicture>> byFile_;
    std::vector<std::string> notes_;
};

} // namespace tolv::richtext

#endif
