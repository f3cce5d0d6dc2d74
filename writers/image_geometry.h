// image_geometry.h — the size an image takes on a printed page (ODF), from the sizes the
// document gives and the image's own size (tolv_hooks.image_size), as a reader expects it:
// CSS pixels at 96 to the inch, the aspect ratio kept when one side is given, and never wider
// than the text column nor taller than a page's text.
#ifndef TOLV_WRITERS_IMAGE_GEOMETRY_H
#define TOLV_WRITERS_IMAGE_GEOMETRY_H

#include <optional>

namespace tolv::writers {

// CSS pixels to the inch: what "px", a bare number and an image file's own pixels mean on paper.
inline constexpr double kPixelsPerInch = 96.0;

// One side's size as the document wrote it ("600px", "3in", "2.5cm", "50%", "120").
struct ImageLength {
    enum class kind { none, length, share } kind = kind::none;
    double inches = 0;   // for a length
    double fraction = 0; // for a share: the part of the text width, 0.5 for "50%"
};

// Reads a size value: a number with the unit in, cm, mm, pt, pc or px (any letter case), a bare
// number (pixels, as a browser reads it), or a percentage. Anything else (no number, another
// unit, zero, a value too large to be a size) is `none`.
ImageLength read_image_length(const char *text);

// An image's own size, in pixels.
struct PixelSize {
    double width = 0, height = 0;
};

// The frame of an image on the page, in inches; a side is absent when nothing tells it.
struct FrameSize {
    std::optional<double> width, height;
};

// The frame for the given sides, the image's own size (when known) and the page's text column:
// both sides as given; one side given and the other from the image's aspect ratio; neither
// given and the image's own size. A share of the text column is a share of `text_width`; a
// share of the height is no size (a page has no height to share in flowing text). The result is
// scaled down, the ratio kept, to `text_width` and `text_height`.
FrameSize image_frame_size(const ImageLength &width, const ImageLength &height,
                           const std::optional<PixelSize> &natural, double text_width,
                           double text_height);

} // namespace tolv::writers

#endif
