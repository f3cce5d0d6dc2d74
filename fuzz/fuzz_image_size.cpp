// Fuzz target: an image's size read by gdk-pixbuf's loaders from arbitrary bytes. The first
// byte chooses the type the bytes are read as (PNG, JPEG, GIF, SVG); the rest is the file. A
// size, when one comes, is positive on both sides.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "richtext/image_size.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    constexpr const char *kTypes[] = {"image/png", "image/jpeg", "image/gif", "image/svg+xml"};
    const char *type = kTypes[data[0] % 4];
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const auto pixels = tolv::richtext::imagePixelSize(bytes, type);
    if (pixels && (pixels->width <= 0 || pixels->height <= 0)) std::abort();
    return 0;
}
