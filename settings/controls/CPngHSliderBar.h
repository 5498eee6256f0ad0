#pragma once

#include "settings/controls/CPngHSlider.h"

namespace q72 {

// The horizontal slider of the Backlight page: a bar with an optional background
// picture stretched over it and a thumb (CPngHSlider, id SliderThumbId) that the
// user drags. Both a drag of the thumb and a click on the bar (pressed and
// released over it) choose a value; the bar then moves the thumb there and posts
// NotifyValue (the value, the bar's id) to its parent. The range is 0..10 until set.
class CPngHSliderBar : public ui::Widget {
public:
    // A visible child at the rectangle with the thumb at the minimum. A thumb
    // picture that is empty (missing) gives a thumb without picture and size.
    bool Create(ui::Widget& parent, const ui::Rect& rect, int id, ui::Bitmap thumbPicture);

    void SetRange(int minimum, int maximum);
    // A value outside the range becomes the minimum.
    void SetPosition(int value);
    int Position() const { return thumb_.Position(); }
    void SetBackgroundPicture(ui::Bitmap picture);

    CPngHSlider& Thumb() { return thumb_; }
    const CPngHSlider& Thumb() const { return thumb_; }

    // Where a click on the bar finds the minimum, and how much narrower than the
    // bar the clickable span of values is.
    static constexpr int ClickStart = 10;
    static constexpr int ClickMargin = 25;

protected:
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnMouseUp(const ui::MouseEvent& event) override;
    void OnCaptureLost() override { clicking_ = false; }
    void OnResize(ui::Size size) override { thumb_.SetTrackWidth(size.width); }
    platform::LResult OnMessage(platform::MessageId id, platform::WParam w, platform::LParam l) override;

private:
    void Choose(int value);

    ui::Bitmap background_;
    bool clicking_ = false;
    CPngHSlider thumb_;
};

}  // namespace q72
