#pragma once

#include "platform/ui/controls/Controls.h"

namespace q72::ui {

// A push button. A press with the primary button captures the mouse; releasing it
// over the button tells the parent BN_CLICKED. Space does the same from the keyboard.
// An owner-drawn button derives and overrides DrawButton.
class PushButton : public Widget {
public:
    struct DrawState {
        bool Held = false;  // pressed by the mouse or Space and not yet released
        bool Focused = false;
        bool Disabled = false;
    };

    bool Create(Widget& parent, const Rect& rect, int id, std::u16string_view caption = {}, bool visible = true);
    bool IsHeld() const { return held_; }
    // As a click by the user: BN_CLICKED to the parent, which may delete the button.
    void Click();

protected:
    // The standard look: a framed face with the caption centred.
    virtual void DrawButton(Canvas& canvas, const DrawState& state);

    void OnMouseDown(const MouseEvent& event) override;
    void OnDoubleClick(const MouseEvent& event) override { OnMouseDown(event); }
    void OnMouseMove(const MouseEvent& event) override;
    void OnMouseUp(const MouseEvent& event) override;
    void OnCaptureLost() override;
    void OnKeyDown(const KeyEvent& event) override;
    void OnKeyUp(const KeyEvent& event) override;
    void OnFocusIn() override { Invalidate(); }
    void OnFocusOut() override { Invalidate(); }
    void OnEraseBackground(Canvas&) override {}  // the face covers the whole button
    void OnPaint(Canvas& canvas) override { DrawButton(canvas, {held_, HasFocus(), !IsEnabledInTree()}); }

private:
    void SetHeld(bool held);

    bool held_ = false;
    bool tracking_ = false;
};

}  // namespace q72::ui
