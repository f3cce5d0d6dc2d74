// The PNG and JPEG files an RTF text embeds, found and measured as the other exports do.
#include "richtext/rtf_pictures.h"

#include "richtext/epub_images.h"
#include "richtext/image_size.h"

namespace tolv::richtext {

namespace {

// The picture of a file's bytes, when they are a PNG or JPEG image whose size its loader reads.
std::optional<RtfPicture> pictureOf(const LocalImage &image, std::string &why)
{
    RtfPicture picture;
    // The kind is settled from the media type before the bytes are read, so a GIF or SVG is turned
    // down without opening its file.
    if (image.mediaType == "image/png") {
        picture.kind = RtfPicture::Kind::PNG;
    } else if (image.mediaType == "image/jpeg") {
        picture.kind = RtfPicture::Kind::JPEG;
    } else {
        why = "not a PNG or JPEG image (RTF holds no other)";
        return std::nullopt;
    }
    auto bytes = readLocalImage(image, why);
    if (!bytes) return std::nullopt;
    const auto size = imagePixelSize(*bytes, image.mediaType);
    if (!size) {
        // Six characters, "image/", are cut off: "image/png" gives "not a readable png image".
        why = "not a readable " + image.mediaType.substr(6) + " image";
        return std::nullopt;
    }
    picture.width = size->width;
    picture.height = size->height;
    picture.bytes = std::move(*bytes);
    return picture;
}

} // namespace

RtfPictureFiles::RtfPictureFiles(std::string folder, std::vector<std::string> moreFolders)
    : folder_(std::move(folder)), moreFolders_(std::move(moreFolders))
{
}

const RtfPicture *RtfPictureFiles::picture(const ImageAttachment &image)
{
    // Without a folder no note is made either.
    if (folder_.empty()) return nullptr;
    // Two lookups: the source to its file's path, then the path to its picture. Two sources that
    // name one file so share one copy of its bytes.
    auto known = fileOfSource_.find(image.source);
    if (known == fileOfSource_.end()) {
        std::string why;
        std::string file;
        if (auto local = findLocalImage(image.source, folder_, moreFolders_, why)) {
            // A failed read is kept as an empty optional. pictureOf gives its reason only the
            // first time, so a second source for the same file needs one set here.
            auto read = byFile_.find(local->path);
            if (read == byFile_.end())
                read = byFile_.emplace(local->path, pictureOf(*local, why)).first;
            else if (!read->second)
                why = "not a PNG or JPEG image that can be read";
            if (read->second) file = local->path;
        }
        // This runs once a source, because the empty path stored below answers later calls.
        if (file.empty())
            notes_.push_back("image \"" + image.source + "\" is not in the RTF: " + why);
        known = fileOfSource_.emplace(image.source, std::move(file)).first;
    }
    if (known->second.empty()) return nullptr;
    const auto &picture = byFile_.at(known->second);
    // The pointer is into a map's node, which later insertions leave in place.
    return picture ? &*picture : nullptr;
}

} // namespace tolv::richtext
