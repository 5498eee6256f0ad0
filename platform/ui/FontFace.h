#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace q72::ui {

// One rendered glyph: an 8-bit coverage mask placed relative to the pen on the baseline.
struct Glyph {
    int left = 0;  // from the pen to the mask's left edge
    int top = 0;   // from the baseline up to the mask's top edge
    int width = 0;
    int height = 0;
    int advance = 0;  // pen movement in whole pixels
    std::vector<std::uint8_t> coverage;
};

// A font file opened at one pixel size through FreeType, with the glyphs it has
// rendered so far. Shared by every Font of the same face, size and weight.
class FontFace {
public:
    // Null when FreeType cannot open the file.
    static std::shared_ptr<FontFace> Open(const std::filesystem::path& file, int faceIndex, int height, bool embolden);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // A glyph of the font, or of the replacement mark for a code point it lacks.
    const Glyph& GlyphFor(char32_t codePoint);

private:
    FontFace() = default;
    Glyph Render(char32_t codePoint);

    void* face_ = nullptr;  // FT_Face, kept opaque so that FreeType stays out of the headers
    bool embolden_ = false;
    int ascent_ = 0;
    int descent_ = 0;
    std::mutex mutex_;
    std::unordered_map<char32_t, std::unique_ptr<Glyph>> glyphs_;
};

}  // namespace q72::ui
