/*
 * Decodes and encodes PNG through libpng's simplified png_image interface, always in BGRA byte
 * order with straight alpha. Decoding reads the header first, checks the size against the bitmap's
 * limits, then lets libpng convert and write the pixels straight into a new bitmap's buffer.
 * Encoding asks libpng twice: once for the byte count, once to fill a vector of that size.
 */
#include "platform/ui/PngCodec.h"

#include <png.h>

namespace q72::ui {

Bitmap DecodePng(std::span<const std::uint8_t> data)
{
    if (data.empty()) return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Only the header is parsed here, so width and height are known and can be refused before any
    // pixel memory is allocated.
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return {};
    if (!Bitmap::IsAcceptableSize(image.width, image.height)) {
        png_image_free(&image);
        return {};
    }
    // Set after the header read because that read fills in the file's own format; overriding it
    // makes libpng convert any colour type to four-channel BGRA.
    image.format = PNG_FORMAT_BGRA;
    Bitmap out(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 tells libpng the rows are packed at width times four bytes; no background
    // colour or colour map is given.
    if (!png_image_finish_read(&image, nullptr, out.Pixels().data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return out;
}

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap)
{
    if (bitmap.IsEmpty()) return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.Width());
    image.height = static_cast<png_uint_32>(bitmap.Height());
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the needed byte count in `size`.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.Pixels().data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.Pixels().data(), 0, nullptr)) return {};
    // Trims to the byte count libpng reports after the real write.
    out.resize(size);
    return out;
}

}  // namespace q72::ui
