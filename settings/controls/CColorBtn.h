#pragma once

#include "settings/controls/CBitmapBtn.h"

#include <cstdint>

namespace q72 {

// The Backlight page's preview key cap: the button's normal face with a picture
// of a key cap over it, tinted with the chosen colour and blended with a chosen
// opacity. The overlay's blue channel is the cap's shape and shading: 0 is
// outside the cap, brighter takes more of the colour.
class CColorBtn : public CBitmapBtn {
public:
    // The area of the picture becomes the overlay, drawn with its top-left corner
    // at `at` in the button. Pixels outside the cap (blue 0) are transparent. An
    // area the picture cannot hold gives no overlay.
    void SetOverlay(const ui::Bitmap& picture, const ui::Rect& area, ui::Point at);
    // Each cap pixel of blue f becomes the colour scaled by f / 255 with alpha f
    // (premultiplied, as the blend takes it).
    void SetColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void SetOpacity(std::uint8_t opacity);

    const ui::Bitmap& TintedOverlay() const { return tinted_; }

protected:
    void DrawButton(ui::Canvas& canvas, const DrawState& state) override;

private:
    ui::Bitmap overlay_;
    ui::Bitmap tinted_;
    ui::Point at_;
    std::uint8_t opacity_ = 255;
};

}  // namespace q72
