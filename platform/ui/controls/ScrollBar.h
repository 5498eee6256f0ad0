#pragma once

#include "platform/ui/controls/Controls.h"

namespace q72::ui {

// A vertical scroll bar: arrows at both ends, a track and a thumb sized by the page.
// It tells its parent what the user asks for as a notification with an SB_ request
// code (and the thumb position as Value for SB_THUMBTRACK and SB_THUMBPOSITION); the
// parent moves it with SetPosition.
class ScrollBar : public Widget {
public:
    static constexpr int Thickness = 16;

    bool Create(Widget& parent, const Rect& rect, int id, bool visible = true);
    // Positions run from minimum to maximum − page + 1.
    void SetRange(int minimum, int maximum, int page);
    void SetPosition(int position);
    int Position() const { return position_; }
    int MaxPosition() const;
    int Page() const { return page_; }

protected:
    void OnMouseDown(const MouseEvent& event) override;
    void OnDoubleClick(const MouseEvent& event) override { OnMouseDown(event); }
    void OnMouseMove(const MouseEvent& event) override;
    void OnMouseUp(const MouseEvent& event) override;
    void OnCaptureLost() override { dragging_ = false; }
    void OnEraseBackground(Canvas&) override {}
    void OnPaint(Canvas& canvas) override;

private:
    Rect ThumbRect() const;
    int TrackLength() const;
    // False when the parent destroyed the bar meanwhile.
    bool Request(int code, int position = 0);

    int minimum_ = 0;
    int maximum_ = 0;
    int page_ = 1;
    int position_ = 0;
    bool dragging_ = false;
    int dragOffset_ = 0;
};

}  // namespace q72::ui
