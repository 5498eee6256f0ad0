/*
 * Reads BMP data into a Bitmap and writes a Bitmap back out as BMP. ReadHeader parses the file and
 * info headers into a Header and refuses any size, depth or compression that DecodeBmp cannot
 * unpack. DecodeBmp then checks that the palette and the pixel rows fit in the data before it
 * unpacks each row through the palette or the Channel masks. EncodeBmp writes a 40-byte info
 * header followed by 24-bit bottom-up rows.
 */
#include "platform/ui/BmpCodec.h"

#include <array>
#include <bit>
#include <cstring>

namespace q72::ui {
namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t CoreHeaderSize = 12;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::uint32_t CompressionRgb = 0;
constexpr std::uint32_t CompressionBitFields = 3;

// Little-endian reads. The top byte is widened to uint32 before it is shifted, so a byte of 0x80
// or more never lands in an int's sign bit.
std::uint32_t ReadU32(std::span<const std::uint8_t> d, std::size_t at)
{
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::uint32_t(d[at + 3]) << 24);
}
std::uint16_t ReadU16(std::span<const std::uint8_t> d, std::size_t at)
{
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
void WriteU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void WriteU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Extracts one channel through a bit-field mask and scales it to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // shift is the mask's lowest set bit and bits is its width, so mask 0x7C00 gives shift 10 and
    // bits 5. A zero mask leaves bits at 0, and the channel then reads as 0.
    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
    }
    std::uint8_t Extract(std::uint32_t value) const
    {
        if (bits == 0) return 0;
        const std::uint32_t v = (value & mask) >> shift;
        if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
        // Narrow fields are stretched to the full range: with 5 bits, 31 becomes 31*255/31 = 255
        // and 16 becomes 131. Wider fields keep their top 8 bits, so a 10-bit 1023 becomes 255.
        return static_cast<std::uint8_t>(v * 255 / ((1u << bits) - 1));
    }
};

struct Header {
    long long width = 0;
    long long height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = CompressionRgb;
    std::size_t paletteAt = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t paletteCount = 0;
    std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    std::size_t pixelsAt = 0;
};

bool ReadHeader(std::span<const std::uint8_t> d, Header& h)
{
    if (d.size() < FileHeaderSize + CoreHeaderSize || d[0] != 'B' || d[1] != 'M') return false;
    h.pixelsAt = ReadU32(d, 10);
    const std::uint32_t infoSize = ReadU32(d, FileHeaderSize);
    // Bounding infoSize by the remaining data keeps every later header field read, which all lie
    // within the first infoSize bytes after the file header, inside the span.
    if (infoSize < CoreHeaderSize || infoSize > d.size() - FileHeaderSize) return false;
    const std::size_t info = FileHeaderSize;
    // A 12-byte core header has 16-bit unsigned sizes, no compression field and 3-byte palette
    // entries.
    if (infoSize == CoreHeaderSize) {
        h.width = ReadU16(d, info + 4);
        h.height = ReadU16(d, info + 6);
        h.bitsPerPixel = ReadU16(d, info + 10);
        h.paletteEntrySize = 3;
    } else {
        if (infoSize < InfoHeaderSize) return false;
        h.width = static_cast<std::int32_t>(ReadU32(d, info + 4));
        const auto height = static_cast<std::int32_t>(ReadU32(d, info + 8));
        h.topDown = height < 0;
        // A negative height marks top-down rows. Widening to long long before negating keeps
        // INT32_MIN from overflowing, and the size check then refuses its magnitude.
        h.height = height < 0 ? -static_cast<long long>(height) : height;
        h.bitsPerPixel = ReadU16(d, info + 14);
        h.compression = ReadU32(d, info + 16);
        h.paletteCount = ReadU32(d, info + 32);
        if (h.compression == CompressionBitFields) {
            // The masks follow a 40-byte header and lie inside the larger ones.
            const std::size_t at = info + InfoHeaderSize;
            if (d.size() < at + 12) return false;
            for (int i = 0; i < 3; ++i) h.masks[i] = ReadU32(d, at + 4 * i);
            // Only the larger headers carry an alpha mask.
            h.masks[3] = infoSize >= 56 ? ReadU32(d, at + 12) : 0;
        } else if (h.compression != CompressionRgb) {
            return false;
        }
    }
    if (!Bitmap::IsAcceptableSize(h.width, h.height)) return false;
    switch (h.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        const std::size_t maxEntries = std::size_t(1) << h.bitsPerPixel;
        // A count of zero, or one larger than the depth can index, means the full 2^bits entries,
        // for example 256 at 8 bits.
        if (h.paletteCount == 0 || h.paletteCount > maxEntries) h.paletteCount = maxEntries;
        h.paletteAt = info + infoSize;
        if (h.compression != CompressionRgb) return false;
        break;
    }
    case 24:
        if (h.compression != CompressionRgb) return false;
        break;
    case 32: break;
    default: return false;
    }
    return true;
}

}  // namespace

Bitmap DecodeBmp(std::span<const std::uint8_t> d)
{
    Header h;
    if (!ReadHeader(d, h)) return {};
    const int width = static_cast<int>(h.width);
    const int height = static_cast<int>(h.height);
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits take 72 bits, which round up to
    // 96, so each row is 12 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * h.bitsPerPixel + 31) / 32) * 4;
    // Written as subtractions from the data size, so a large pixelsAt cannot push a sum past the
    // check.
    if (h.pixelsAt > d.size() || stride * height > d.size() - h.pixelsAt) return {};

    // Zero-initialised, so an index beyond the file's palette count gives a zero pixel and never
    // reads past the table.
    std::array<Pixel, 256> palette{};
    if (h.paletteCount > 0) {
        if (h.paletteAt > d.size() || h.paletteCount * h.paletteEntrySize > d.size() - h.paletteAt) return {};
        for (std::size_t i = 0; i < h.paletteCount; ++i) {
            const std::uint8_t* e = d.data() + h.paletteAt + i * h.paletteEntrySize;
            // Entries are stored blue, green, red; the fourth byte that info-header palettes carry
            // is skipped.
            palette[i] = Colour::Rgb(e[2], e[1], e[0]).ToPixel();
        }
    }

    Bitmap out(width, height, colours::Black);
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    bool anyAlpha = false;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = d.data() + h.pixelsAt + stride * row;
        Pixel* dst = out.Row(h.topDown ? row : height - 1 - row);
        for (int x = 0; x < width; ++x) {
            switch (h.bitsPerPixel) {
            // 1-bit rows pack pixels starting from the most significant bit, and 4-bit rows put
            // the first pixel in the high nibble.
            case 1: dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4: dst[x] = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
            case 8: dst[x] = palette[src[x]]; break;
            case 24: dst[x] = Colour::Rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]).ToPixel(); break;
            case 32: {
                std::uint32_t v;
                std::memcpy(&v, src + 4 * x, 4);
                const std::uint8_t a = h.compression == CompressionBitFields ? alpha.Extract(v) : std::uint8_t(v >> 24);
                anyAlpha |= a != 0;
                dst[x] = Colour{red.Extract(v), green.Extract(v), blue.Extract(v), a}.ToPixel();
                break;
            }
            }
        }
    }
    // Most 32-bit files leave the fourth byte zero and mean an opaque picture.
    if (h.bitsPerPixel == 32 && !anyAlpha) {
        // Sets the top byte, the alpha, on every pixel.
        for (Pixel& p : out.Pixels()) p |= 0xFF000000u;
    }
    return out;
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap)
{
    if (bitmap.IsEmpty()) return {};
    // Same word padding as in decoding: width 5 gives 15 bytes, padded to 16.
    const std::size_t stride = ((static_cast<std::size_t>(bitmap.Width()) * 24 + 31) / 32) * 4;
    const std::size_t pixelBytes = stride * bitmap.Height();
    std::vector<std::uint8_t> out;
    out.reserve(FileHeaderSize + InfoHeaderSize + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    WriteU32(out, static_cast<std::uint32_t>(FileHeaderSize + InfoHeaderSize + pixelBytes));
    WriteU32(out, 0);
    WriteU32(out, FileHeaderSize + InfoHeaderSize);
    WriteU32(out, InfoHeaderSize);
    WriteU32(out, static_cast<std::uint32_t>(bitmap.Width()));
    // A positive height marks the rows as bottom-up, which matches the order the loop below writes
    // them in.
    WriteU32(out, static_cast<std::uint32_t>(bitmap.Height()));
    WriteU16(out, 1);
    WriteU16(out, 24);
    WriteU32(out, CompressionRgb);
    WriteU32(out, static_cast<std::uint32_t>(pixelBytes));
    WriteU32(out, 2835);  // 72 dots per inch
    WriteU32(out, 2835);
    WriteU32(out, 0);
    WriteU32(out, 0);
    for (int row = bitmap.Height() - 1; row >= 0; --row) {
        const Pixel* src = bitmap.Row(row);
        std::size_t written = 0;
        for (int x = 0; x < bitmap.Width(); ++x) {
            // Each pixel's low three bytes go out as blue, green, red, and its alpha byte is
            // dropped.
            out.push_back(static_cast<std::uint8_t>(src[x]));
            out.push_back(static_cast<std::uint8_t>(src[x] >> 8));
            out.push_back(static_cast<std::uint8_t>(src[x] >> 16));
            written += 3;
        }
        out.insert(out.end(), stride - written, 0);
    }
    return out;
}

}  // namespace q72::ui
