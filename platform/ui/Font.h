#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace q72::ui {

class FontFace;

// A font chosen by face name, pixel height and weight (400 normal, 700 bold), always
// antialiased. A positive height is the character cell, a negative one the em size.
// Copies share the face. A default-constructed font is the default face at 16 pixels.
class Font {
public:
    Font();
    Font(std::u16string_view face, int height, int weight = 400);

    // False only when no font is installed at all; such a font draws nothing.
    bool IsValid() const { return face_ != nullptr; }
    int Height() const { return height_; }
    int Weight() const { return weight_; }
    const std::u16string& FaceName() const { return faceName_; }
    int Ascent() const;
    int LineHeight() const;
    // The width of a line of text, without prefix processing.
    int TextWidth(std::u16string_view text) const;

    FontFace* Face() const { return face_.get(); }

private:
    std::u16string faceName_;
    int height_ = 16;
    int weight_ = 400;
    std::shared_ptr<FontFace> face_;
};

}  // namespace q72::ui
