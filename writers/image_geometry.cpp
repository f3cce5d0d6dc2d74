/*
 * Turns the sizes written for an image into a frame in inches that fits the page. Text first goes
 * through a parser that strips white space, splits number from unit and yields inches, a share or
 * nothing. The frame step then resolves shares against the column, fills absent sides from the
 * image's pixels, and shrinks the result. No state is kept between calls.
 */
#include "writers/image_geometry.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tolv::writers {

namespace {

// A size beyond this many inches (over 25 metres) is no page's: it is read as no size, so that
// no arithmetic below meets an infinity or loses the other side to rounding.
constexpr double kLargestInches = 1000.0;

struct Unit {
    const char *name;
    double inches;
};

// Inches in one of each unit, so a number is multiplied by it: 36pt gives 36 / 72 = 0.5. Names are
// lower case because the text is lowered before the lookup.
constexpr Unit kUnits[] = {
    {"in", 1.0},        {"cm", 1.0 / 2.54},  {"mm", 1.0 / 25.4},
    {"pt", 1.0 / 72.0}, {"pc", 12.0 / 72.0}, {"px", 1.0 / kPixelsPerInch},
};

bool usable(double inches)
{
    return std::isfinite(inches) && inches > 0 && inches <= kLargestInches;
}

} // namespace

ImageLength read_image_length(const char *text)
{
    ImageLength size;
    if (text == nullptr) return size;
    std::string value;
    for (const char *c = text; *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c)))
            value += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    // The digits of a number: [0-9]+(\.[0-9]*)? or \.[0-9]+ (no sign, no exponent).
    size_t digits = 0;
    while (digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits])))
        ++digits;
    const size_t whole = digits;
    if (digits < value.size() && value[digits] == '.') {
        ++digits;
        const size_t fraction_start = digits;
        while (digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits])))
            ++digits;
        // A point needs a digit on at least one side: "5." and ".5" pass, "." and ".px" do not.
        if (whole == 0 && digits == fraction_start) return size;
    }
    if (digits == 0) return size;
    // Only the scanned digits reach strtod, so its exponent and hex forms cannot slip in: "1e3"
    // leaves "e3" as the unit and ends as none.
    const double number = std::strtod(value.substr(0, digits).c_str(), nullptr);
    const std::string unit = value.substr(digits);
    if (unit == "%") {
        if (number > 0 && std::isfinite(number)) {
            size.kind = ImageLength::kind::share;
            size.fraction = number / 100.0;
        }
        return size;
    }
    // Stays 0 for an unknown unit, which the test below rejects.
    double per_unit = 0;
    if (unit.empty()) per_unit = 1.0 / kPixelsPerInch;
    for (const Unit &known : kUnits)
        if (unit == known.name) per_unit = known.inches;
    if (per_unit > 0 && usable(number * per_unit)) {
        size.kind = ImageLength::kind::length;
        size.inches = number * per_unit;
    }
    return size;
}

FrameSize image_frame_size(const ImageLength &width, const ImageLength &height,
                           const std::optional<PixelSize> &natural, double text_width,
                           double text_height)
{
    FrameSize frame;
    if (width.kind == ImageLength::kind::length) frame.width = width.inches;
    if (width.kind == ImageLength::kind::share && usable(width.fraction * text_width))
        frame.width = width.fraction * text_width;
    if (height.kind == ImageLength::kind::length) frame.height = height.inches;

    // Both sides are checked before the division, so the ratio is finite and above zero.
    const bool known_ratio = natural && usable(natural->width / kPixelsPerInch) &&
                             usable(natural->height / kPixelsPerInch);
    if (known_ratio) {
        const double ratio = natural->height / natural->width;
        if (frame.width && !frame.height)
            frame.height = *frame.width * ratio;
        else if (frame.height && !frame.width)
            frame.width = *frame.height / ratio;
        else if (!frame.width && !frame.height) {
            frame.width = natural->width / kPixelsPerInch;
            frame.height = natural->height / kPixelsPerInch;
        }
    }
    // Scaled down to the column, then to the page, each side with the other.
    if (frame.width && *frame.width > text_width) {
        // The other side is scaled first, while the old width is still there to divide by: 10 by 5
        // in a 6 inch column becomes 6 by 3.
        if (frame.height) *frame.height *= text_width / *frame.width;
        frame.width = text_width;
    }
    // This pass can only shrink the width, so the column limit still holds after it.
    if (frame.height && *frame.height > text_height) {
        if (frame.width) *frame.width *= text_height / *frame.height;
        frame.height = text_height;
    }
    return frame;
}

} // namespace tolv::writers
