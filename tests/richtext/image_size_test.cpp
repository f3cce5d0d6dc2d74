// Image sizes read by gdk-pixbuf's loaders: each type by its own loader, a mislabelled or broken
// file no size, and the ODF writer's hook with the document folder's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/temporary_folder.h"
#include "richtext/image_size.h"

namespace {

namespace fs = std::filesystem;
using tolv::richtext::imagePixelSize;
using tolv::richtext::PixelSize;

std::string fixture(const std::string &name)
{
    std::ifstream in(fs::path(TOLV_SOURCE_DIR) / "tests/epub/images" / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void put16(std::string &bytes, size_t at, unsigned value, bool big_endian)
{
    bytes[at + (big_endian ? 0 : 1)] = static_cast<char>((value >> 8) & 0xFF);
    bytes[at + (big_endian ? 1 : 0)] = static_cast<char>(value & 0xFF);
}

uint32_t crc32_of(const std::string &bytes, size_t from, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + length; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The 2 x 2 fixtures of the ePub tests given another width and height in their headers, so a
// width read as the height shows: the rest of each file no longer fits, which is no matter,
// since only the size is read.
std::string png_of_size(unsigned width, unsigned height)
{
    std::string png = fixture("tiny.png");
    // IHDR's data starts at byte 16: width and height as 32-bit big-endian numbers, then its CRC.
    put16(png, 18, width, true);
    put16(png, 22, height, true);
    const uint32_t crc = crc32_of(png, 12, 17);
    for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<char>((crc >> (24 - 8 * k)) & 0xFF);
    return png;
}

std::string gif_of_size(unsigned width, unsigned height)
{
    std::string gif = fixture("tiny.gif");
    put16(gif, 6, width, false); // the logical screen
    put16(gif, 8, height, false);
    const size_t image = gif.find(',');
    put16(gif, image + 5, width, false); // the image descriptor
    put16(gif, image + 7, height, false);
    return gif;
}

std::string jpeg_of_size(unsigned width, unsigned height)
{
    std::string jpeg = fixture("tiny.jpg");
    const size_t frame = jpeg.find("\xFF\xC0");
    put16(jpeg, frame + 5, height, true);
    put16(jpeg, frame + 7, width, true);
    return jpeg;
}

// Equal to a thousandth of a pixel: SVG lengths come through floating point.
bool operator==(const PixelSize &a, const PixelSize &b)
{
    return std::fabs(a.width - b.width) < 1e-3 && std::fabs(a.height - b.height) < 1e-3;
}

TEST(ImageSize, EachTypeIsReadByItsOwnLoader)
{
    const std::string svg_lengths = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\""
                                    " height=\"12\"><rect width=\"30\" height=\"12\"/></svg>";
    const std::string svg_view_box =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 600 400\"></svg>";
    const struct {
        const char *label;
        std::string bytes;
        const char *type;
        std::optional<PixelSize> size;
    } cases[] = {
        {"png", png_of_size(40, 10), "image/png", PixelSize{40, 10}},
        {"gif", gif_of_size(40, 10), "image/gif", PixelSize{40, 10}},
        {"jpeg", jpeg_of_size(40, 10), "image/jpeg", PixelSize{40, 10}},
        {"svg lengths", svg_lengths, "image/svg+xml", PixelSize{30, 12}},
        {"svg view box", svg_view_box, "image/svg+xml", PixelSize{600, 400}},
        // Physical units at 96 to the inch, as CSS reads them (gdk-pixbuf's SVG loader takes 90).
        {"svg physical units",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2.54cm\" height=\"0.5in\"/>",
         "image/svg+xml", PixelSize{96, 48}},
        {"the shipped example", fixture("../../../examples/lighthouse.svg"), "image/svg+xml",
         PixelSize{600, 400}},
        // Only the named type's loader reads: a GIF named PNG is no PNG.
        {"gif as png", gif_of_size(40, 10), "image/png", std::nullopt},
        {"png as svg", png_of_size(40, 10), "image/svg+xml", std::nullopt},
        {"not an image type", png_of_size(40, 10), "image/x-portable-pixmap", std::nullopt},
        {"cut before the size", png_of_size(40, 10).substr(0, 20), "image/png", std::nullopt},
        {"empty", "", "image/png", std::nullopt},
        {"no svg", "<html/>", "image/svg+xml", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto size = imagePixelSize(c.bytes, c.type);
        EXPECT_EQ(size.has_value(), c.size.has_value()) << c.label;
        if (size && c.size) {
            EXPECT_TRUE(*size == *c.size)
                << c.label << ": " << size->width << " x " << size->height;
        }
    }
}

TEST(ImageSize, TheHookReadsFilesOfTheDocumentsFolderOnly)
{
    tolv::platform::TemporaryFolder work("tolv-image-size");
    ASSERT_TRUE(work.valid());
    const fs::path folder = fs::path(work.path()) / "document";
    const fs::path outside = fs::path(work.path()) / "outside";
    fs::create_directories(folder / "figures");
    fs::create_directories(outside);
    std::ofstream(folder / "figures" / "wide pic.png", std::ios::binary) << png_of_size(300, 100);
    std::ofstream(outside / "other.png", std::ios::binary) << png_of_size(50, 50);
    fs::create_symlink(outside / "other.png", folder / "link.png");

    tolv::richtext::ImageSizes sizes(folder.string(), {});
    double width = 0, height = 0;
    EXPECT_TRUE(
        tolv::richtext::ImageSizes::hook(&sizes, "figures/wide%20pic.png", &width, &height));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 100);
    EXPECT_TRUE(tolv::richtext::ImageSizes::hook(
        &sizes, ("file://" + (folder / "figures" / "wide pic.png").string()).c_str(), &width,
        &height));
    for (const char *refused :
         {"link.png", "../outside/other.png", "http://example.org/a.png", "missing.png", "figures"})
        EXPECT_FALSE(tolv::richtext::ImageSizes::hook(&sizes, refused, &width, &height)) << refused;
    // A folder the caller allows is read too.
    tolv::richtext::ImageSizes allowing(folder.string(), {outside.string()});
    EXPECT_TRUE(tolv::richtext::ImageSizes::hook(&allowing, "link.png", &width, &height));
    EXPECT_EQ(width, 50);
}

} // namespace
