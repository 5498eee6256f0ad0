/*
 * Decodes JPEG from memory into 32-bit Bitmaps and encodes Bitmaps back, through libjpeg. Each
 * public function sets up a codec struct whose error manager jumps back instead of returning. It
 * then calls a helper that holds the setjmp, and destroys the struct whatever the helper reports.
 * Placing setjmp in the helper means a jump always lands in a frame whose caller still runs the
 * libjpeg teardown.
 */
#include "platform/ui/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace q72::ui {
namespace {

// libjpeg reports fatal errors through a callback that must not return; we jump
// back to the caller, which then owns no C++ objects that need unwinding.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void OnFatalError(j_common_ptr info)
{
    // Returns control to the setjmp in DecodeInto or EncodeInto. The cast holds because base is
    // the first member of ErrorManager.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings and trace messages are discarded rather than printed.
void OnMessage(j_common_ptr) {}

jpeg_error_mgr* QuietErrors(ErrorManager& errors)
{
    jpeg_error_mgr* manager = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnFatalError;
    errors.base.output_message = OnMessage;
    return manager;
}

bool DecodeInto(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const std::uint8_t> data, Bitmap& out)
{
    // setjmp returns nonzero when OnFatalError jumps back, so any fatal libjpeg error after this
    // point makes the helper return false.
    if (setjmp(errors.jump)) return false;
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    // The size is checked before any pixel memory is allocated for the bitmap.
    if (!Bitmap::IsAcceptableSize(info.image_width, info.image_height)) return false;
    // Rows are decoded straight into the Bitmap's own four-byte pixel layout. JDCT_ISLOW selects
    // libjpeg's accurate integer transform.
    info.out_color_space = JCS_EXT_BGRA;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    // The output dimensions are final only after jpeg_start_decompress, so the bitmap is allocated
    // here.
    out = Bitmap(static_cast<int>(info.output_width), static_cast<int>(info.output_height), colours::Black);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.Row(static_cast<int>(info.output_scanline)));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool EncodeInto(jpeg_compress_struct& info, ErrorManager& errors, const Bitmap& bitmap, int quality,
                unsigned char** buffer, unsigned long* size)
{
    if (setjmp(errors.jump)) return false;
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(bitmap.Width());
    info.image_height = static_cast<JDIMENSION>(bitmap.Height());
    info.input_components = 4;
    // The input colour space must be set before jpeg_set_defaults, which picks its defaults from
    // it.
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row =
            const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(bitmap.Row(static_cast<int>(info.next_scanline))));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

}  // namespace

Bitmap DecodeJpeg(std::span<const std::uint8_t> data)
{
    if (data.empty()) return {};
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = QuietErrors(errors);
    jpeg_create_decompress(&info);
    Bitmap out;
    const bool ok = DecodeInto(info, errors, data, out);
    jpeg_destroy_decompress(&info);
    // Returned by name, not through ?:, which would copy the whole picture.
    if (!ok) return {};
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality)
{
    if (bitmap.IsEmpty()) return {};
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = QuietErrors(errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100.
    const bool ok = EncodeInto(info, errors, bitmap, quality < 1 ? 1 : (quality > 100 ? 100 : quality), &buffer, &size);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out;
    if (ok && buffer) out.assign(buffer, buffer + size);
    // The buffer was allocated by jpeg_mem_dest and is freed here even when encoding failed.
    std::free(buffer);
    return out;
}

}  // namespace q72::ui
