/*
 * Captures the X screen for end-to-end tests by running xwd against the given display into a
 * temporary folder, then decoding the file it writes. CaptureScreen owns the process and the file.
 * DecodeXwd reads the big-endian header words and checks that the image is a 32-bit Z pixmap that
 * fits in the bytes read. It then turns each pixel into a colour through the header's red, green
 * and blue masks. A failure at any step, from the start of the process to a short or unexpected
 * file, returns an empty optional.
 */
#include "tests/e2e/ScreenCapture.h"

#include "platform/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace q72::test {

namespace {

// The fields of an XWD file's header this reader needs, in their order in it.
enum Field {
    HeaderSize,
    FileVersion,
    PixmapFormat,
    PixmapDepth,
    PixmapWidth,
    PixmapHeight,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitmapBitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    ColourCount,
    // FieldCount is the number of 32-bit words in the whole header, so all of them are read,
    // though only the named ones are used.
    FieldCount = 25,
};
constexpr std::uint32_t ZPixmap = 2;
constexpr std::size_t ColourEntrySize = 12;

// Reads the four bytes from at onwards as one big-endian word; the caller must keep at + 3 inside
// bytes.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

// Counts the zero bits below a mask's lowest set bit, e.g. 16 for 0x00FF0000; a zero mask gives 0.
int Shift(std::uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Only what Xvfb writes for a 24-bit screen: Z pixmaps of 32-bit pixels with
// masks for red, green and blue.
std::optional<ui::Bitmap> DecodeXwd(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < FieldCount * 4) return std::nullopt;
    std::array<std::uint32_t, FieldCount> header{};
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = BigEndian(bytes, i * 4);
    if (header[FileVersion] != 7 || header[PixmapFormat] != ZPixmap || header[BitsPerPixel] != 32) return std::nullopt;
    const std::uint64_t width = header[PixmapWidth], height = header[PixmapHeight], stride = header[BytesPerLine];
    // Pixels begin after the header and after the colour entries it counts, ColourEntrySize bytes
    // each.
    const std::uint64_t start =
        std::uint64_t{header[HeaderSize]} + std::uint64_t{header[ColourCount]} * ColourEntrySize;
    // The checks use 64-bit values so the sums cannot wrap; e.g. 1024 by 768 pixels at a stride of
    // 4096 need start + 3145728 bytes. The size caps keep the int casts below in range.
    if (width == 0 || width > 16384 || height > 16384 || stride < width * 4 || start + stride * height > bytes.size())
        return std::nullopt;
    const bool mostSignificantFirst = header[ByteOrder] == 1;
    const std::uint32_t masks[] = {header[RedMask], header[GreenMask], header[BlueMask]};
    ui::Bitmap picture(static_cast<int>(width), static_cast<int>(height));
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::size_t at = start + y * stride + x * 4;
            const std::uint32_t pixel =
                mostSignificantFirst ? BigEndian(bytes, at)
                                     : std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
                                           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
            std::uint8_t rgb[3];
            // Masks each channel out and shifts it down, e.g. pixel 0x00123456 with red mask
            // 0x00FF0000 gives red 0x12.
            for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>((pixel & masks[c]) >> Shift(masks[c]));
            picture.SetPixel(static_cast<int>(x), static_cast<int>(y), ui::Colour::Rgb(rgb[0], rgb[1], rgb[2]));
        }
    }
    return picture;
}

}  // namespace

std::optional<ui::Bitmap> CaptureScreen(const std::string& display)
{
    const TemporaryFolder folder("q72-screen");
    const auto path = folder.Path() / "screen.xwd";
    auto xwd =
        platform::ChildProcess::Start("/usr/bin/xwd", {"-display", display, "-root", "-silent", "-out", path.string()});
    // A process that cannot be started, or whose Wait does not return 0, gives no picture; a
    // missing file reads as no bytes, which the size check rejects.
    if (!xwd || xwd->Wait(std::chrono::seconds(20)) != 0) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return DecodeXwd(bytes);
}

}  // namespace q72::test
