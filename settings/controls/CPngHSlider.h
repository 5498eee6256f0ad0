#pragma once

#include "platform/ui/Widget.h"

namespace q72 {

// The thumb of a CPngHSliderBar: a child of the bar, the size of its picture, shaped
// to leave out the picture's background (every pixel that, laid on black, has the
// colour of the top-left one) and drawn with the picture's alpha. Dragged with the
// primary button, it moves sideways within the bar's track; on release it posts
// NotifyValue (the value, SliderThumbId) to the bar.
class CPngHSlider : public ui::Widget {
public:
    bool Create(ui::Widget& bar, ui::Bitmap picture);

    // The track is the bar's width; the thumb stays within it.
    void SetTrackWidth(int width);
    void SetRange(int minimum, int maximum);
    // A value outside the range becomes the minimum.
    void SetPosition(int value);
    int Position() const { return value_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    bool IsDragging() const { return dragging_; }

protected:
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnMouseMove(const ui::MouseEvent& event) override;
    void OnMouseUp(const ui::MouseEvent& event) override;
    void OnCaptureLost() override;

private:
    // The rightmost left edge the thumb can take.
    int LastLeft() const;
    void MoveTo(int left);

    ui::Bitmap picture_;
    // Where the track starts in the bar.
    static constexpr int x0 = 0;
    static constexpr int y0 = 0;

    int trackWidth_ = 0;
    int minimum_ = 0;
    int maximum_ = 10;
    int value_ = 0;
    bool dragging_ = false;
    ui::Point dragStart_;  // on the screen
    int dragStartLeft_ = 0;
};

}  // namespace q72
