// image_size.h — an image's own size in pixels, for the ODF writer's frames
// (tolv_hooks.image_size) and the ODT package: PNG, JPEG and GIF by gdk-pixbuf's loaders,
// SVG by librsvg.
//
// Only the loader of the type the file's name says runs (png, jpeg, gif): the bytes are never
// offered to gdk-pixbuf's other loaders, which read many more formats than a document holds.
// The bytes are fed until the loader knows the size, and it is then asked for a 0 x 0 picture,
// which makes it stop before it allocates one, so an image is neither decoded nor given memory
// for its pixels. An SVG is read by librsvg itself (not through its gdk-pixbuf
// loader, which takes physical units at 90 to the inch) at 96 to the inch, as CSS does, and is
// never drawn: its width and height, or its viewBox where they are percentages or absent.
#ifndef TOLV_RICHTEXT_IMAGE_SIZE_H
#define TOLV_RICHTEXT_IMAGE_SIZE_H

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::richtext {

struct PixelSize {
    double width = 0, height = 0;
};

// The size of the image `bytes` hold, read as the media type says ("image/png", "image/jpeg",
// "image/gif", "image/svg+xml"); nothing when the loader cannot tell one (not such an image,
// a type of another name, or no loader installed).
std::optional<PixelSize> imagePixelSize(std::string_view bytes, std::string_view mediaType);

// What tolv_hooks.image_size asks of a document's images: the sizes of the local files a
// destination names (findLocalImage's rules: `folder`, the document's, and `moreFolders`), each
// file read once. The hook's context is the object itself.
class ImageSizes {
public:
    ImageSizes(std::string folder, std::vector<std::string> moreFolders);
    std::optional<PixelSize> sizeOf(std::string_view destination);
    // For tolv_options: `context` is an ImageSizes.
    static bool hook(void *context, const char *destination, double *width, double *height);

private:
    std::string folder_;
    std::vector<std::string> moreFolders_;
    std::map<std::string, std::optional<PixelSize>, std::less<>> known_;
};

} // namespace tolv::richtext

#endif
