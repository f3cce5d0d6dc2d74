#include "richtext/image_size.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "richtext/epub_images.h"

namespace tolv::richtext {

namespace {

// Bytes given to a loader at a time: the size of a PNG, JPEG or GIF stands in its first few
// hundred bytes, so most files are read in one piece.
constexpr size_t kFeedBytes = 64u << 10;

// CSS pixels to the inch, for an SVG's physical units.
constexpr double kSvgPixelsPerInch = 96.0;

// The loader gdk-pixbuf names for each raster type a document's image may have.
const char *loaderName(std::string_view mediaType)
{
    if (mediaType == "image/png") return "png";
    if (mediaType == "image/jpeg") return "jpeg";
    if (mediaType == "image/gif") return "gif";
    return nullptr;
}

bool positive(double value)
{
    return std::isfinite(value) && value > 0;
}

// An SVG's size: its width and height in absolute units, else its viewBox scaled by the
// percentages that width and height are (100% when absent).
std::optional<PixelSize> svgPixelSize(std::string_view bytes)
{
    GError *error = nullptr;
    RsvgHandle *handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8 *>(bytes.data()),
                                                   bytes.size(), &error);
    g_clear_error(&error);
    if (!handle) return std::nullopt;
    rsvg_handle_set_dpi(handle, kSvgPixelsPerInch);
    std::optional<PixelSize> size;
    PixelSize pixels;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &pixels.width, &pixels.height)) {
        size = pixels;
    } else {
        gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
        RsvgLength width{}, height{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                             &hasViewBox, &viewBox);
        const auto share = [](gboolean has, const RsvgLength &length) {
            return has && length.unit == RSVG_UNIT_PERCENT ? length.length : 1.0;
        };
        if (hasViewBox)
            size = PixelSize{viewBox.width * share(hasWidth, width),
                             viewBox.height * share(hasHeight, height)};
    }
    g_object_unref(handle);
    if (size && (!positive(size->width) || !positive(size->height))) return std::nullopt;
    return size;
}

struct Prepared {
    std::optional<PixelSize> size;
};

void onSizePrepared(GdkPixbufLoader *loader, int width, int height, gpointer data)
{
    if (width > 0 && height > 0)
        static_cast<Prepared *>(data)->size = PixelSize{double(width), double(height)};
    // Nothing but the size is wanted. A size of 0 x 0 makes the loaders stop before they
    // allocate the picture (as gdk_pixbuf_get_file_info asks them); at 1 x 1 the PNG loader
    // still allocated the image at full size first, 1.2 GB for a 1 MB file of 20000 x 20000.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

} // namespace

std::optional<PixelSize> imagePixelSize(std::string_view bytes, std::string_view mediaType)
{
    if (mediaType == "image/svg+xml") return bytes.empty() ? std::nullopt : svgPixelSize(bytes);
    const char *name = loaderName(mediaType);
    if (!name || bytes.empty()) return std::nullopt;
    GError *error = nullptr;
    GdkPixbufLoader *loader = gdk_pixbuf_loader_new_with_type(name, &error);
    if (!loader) {
        g_clear_error(&error);
        return std::nullopt;
    }
    Prepared prepared;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &prepared);
    bool failed = false;
    for (size_t at = 0; at < bytes.size() && !prepared.size && !failed; at += kFeedBytes) {
        const size_t length = std::min(kFeedBytes, bytes.size() - at);
        failed = !gdk_pixbuf_loader_write(
            loader, reinterpret_cast<const guchar *>(bytes.data() + at), length, &error);
        g_clear_error(&error);
    }
    // Closing a loader that has not seen a whole image is an error, and expected here: the
    // size, when it came, is all that is asked.
    gdk_pixbuf_loader_close(loader, &error);
    g_clear_error(&error);
    g_object_unref(loader);
    return prepared.size;
}

ImageSizes::ImageSizes(std::string folder, std::vector<std::string> moreFolders)
    : folder_(std::move(folder)), moreFolders_(std::move(moreFolders))
{
}

std::optional<PixelSize> ImageSizes::sizeOf(std::string_view destination)
{
    if (auto known = known_.find(destination); known != known_.end()) return known->second;
    std::optional<PixelSize> size;
    std::string why;
    if (auto image = findLocalImage(destination, folder_, moreFolders_, why))
        if (auto bytes = readLocalImage(*image, why))
            size = imagePixelSize(*bytes, image->mediaType);
    known_.emplace(std::string(destination), size);
    return size;
}

bool ImageSizes::hook(void *context, const char *destination, double *width, double *height)
{
    if (!context || !destination || !width || !height) return false;
    const auto size = static_cast<ImageSizes *>(context)->sizeOf(destination);
    if (!size) return false;
    *width = size->width;
    *height = size->height;
    return true;
}

} // namespace tolv::richtext
