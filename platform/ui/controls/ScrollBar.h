#pragma once

#include "platform/ui/controls/Controls.h"

namespace q72::ui {

// A vertical scroll bar: arrows at both ends, a track and a thumb sized by the page.
// It tells its parent what the user asks for with WM_VSCROLL (request code in the low
// word, the thumb position in the high word for SB_THUMBTRACK and SB_THUMBPOSITION,
// the bar's handle as second parameter); the parent moves it with SetPosition.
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
    LResult WindowProc(MessageId id, WParam w, LParam l) override;

private:
    Rect ThumbRect() const;
    int TrackLength() const;
    void Request(WParam code, int position = 0);
    void Paint(Canvas& canvas);

    int minimum_ = 0;
    int maximum_ = 0;
    int page_ = 1;
    int position_ = 0;
    bool dragging_ = false;
    int dragOffset_ = 0;
};

}  // namespace q72::ui
