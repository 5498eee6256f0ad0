/*
 * Opens a FreeType face at one pixel size, then renders glyphs into coverage masks on demand. Open
 * sizes the face and derives its ascent and descent. GlyphFor takes the per-face mutex and renders
 * a missing glyph through Render only once. Glyphs are kept as unique_ptrs, so references already
 * returned stay valid as the map grows. Creating and destroying FreeType faces takes the
 * library-wide FreeType mutex.
 */
#include "platform/ui/FontFace.h"

#include "platform/ui/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace q72::ui {
namespace {

// Rounds a 26.6 fixed-point value to whole pixels, half up: 96 (1.5 px) gives (96+32)>>6 = 2, and
// 95 gives 1.
int Round26Dot6(long value)
{
    return static_cast<int>((value + 32) >> 6);
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::filesystem::path& file, int faceIndex, int height, bool embolden)
{
    FT_Face face = nullptr;
    {
        std::lock_guard lock(FontLibrary::Instance().FreeTypeMutex());
        if (FT_New_Face(static_cast<FT_Library>(FontLibrary::Instance().FreeType()), file.c_str(), faceIndex, &face) !=
            0) {
            return nullptr;
        }
    }
    // A positive height is the whole character cell (ascent plus descent), a negative
    // one the em height, as the system's font heights are.
    FT_Size_RequestRec request{};
    request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
    // FreeType takes sizes in 26.6 fixed point, hence the shift: a height of -12 requests 12<<6 =
    // 768.
    request.height = static_cast<FT_Long>(height > 0 ? height : -height) << 6;
    if (FT_Request_Size(face, &request) != 0) {
        std::lock_guard lock(FontLibrary::Instance().FreeTypeMutex());
        FT_Done_Face(face);
        return nullptr;
    }
    std::shared_ptr<FontFace> out(new FontFace());
    out->face_ = face;
    out->embolden_ = embolden;
    out->ascent_ = Round26Dot6(face->size->metrics.ascender);
    // FreeType rounds both metrics outwards; a cell height is kept exact instead.
    out->descent_ = height > 0 ? height - out->ascent_ : Round26Dot6(-face->size->metrics.descender);
    return out;
}

FontFace::~FontFace()
{
    std::lock_guard lock(FontLibrary::Instance().FreeTypeMutex());
    FT_Done_Face(static_cast<FT_Face>(face_));
}

const Glyph& FontFace::GlyphFor(char32_t codePoint)
{
    std::lock_guard lock(mutex_);
    auto found = glyphs_.find(codePoint);
    if (found == glyphs_.end()) {
        found = glyphs_.emplace(codePoint, std::make_unique<Glyph>(Render(codePoint))).first;
    }
    return *found->second;
}

Glyph FontFace::Render(char32_t codePoint)
{
    auto face = static_cast<FT_Face>(face_);
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Code point 0 and the control characters up to space keep glyph index 0 rather than the
    // replacement mark.
    if (index == 0 && codePoint > 0x20) index = FT_Get_Char_Index(face, 0xFFFD);
    Glyph glyph;
    // A glyph that fails to load or render stays all zero, with no mask and no advance.
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.advance = Round26Dot6(slot->advance.x);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* src = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        std::copy(src, src + glyph.width, glyph.coverage.begin() + static_cast<long>(y) * glyph.width);
    }
    return glyph;
}

}  // namespace q72::ui
