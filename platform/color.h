// color.h — a device RGB colour with alpha, each component from 0 to 1.
#ifndef TOLV_PLATFORM_COLOR_H
#define TOLV_PLATFORM_COLOR_H

namespace tolv::platform {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color deviceRGB(double red, double green, double blue, double alpha)
    {
        return Color{red, green, blue, alpha};
    }
    friend bool operator==(const Color &, const Color &) = default;
};

} // namespace tolv::platform

#endif
