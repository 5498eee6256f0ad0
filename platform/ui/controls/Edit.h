#pragma once

#include "platform/ui/controls/Controls.h"

#include <cstddef>

namespace q72::ui {

struct EditStyle {
    bool Border = true;
    bool DigitsOnly = false;
    // Without horizontal scrolling, typing stops when the text fills the width.
    bool AutoHorizontalScroll = true;
};

// A one-line edit: caret and selection by mouse and keys (Shift extends, Ctrl+A
// selects all), clipboard keys, a text limit, digits only, scrolling sideways to
// keep the caret in view. The parent hears EN_CHANGE after every change, EN_MAXTEXT
// when the limit refuses input, EN_RETURN / EN_ESCAPE when Enter or Escape is
// released, and EN_SETFOCUS / EN_KILLFOCUS; it may delete the edit meanwhile.
class Edit : public Widget {
public:
    bool Create(Widget& parent, const Rect& rect, int id, EditStyle style = {}, bool visible = true);

    // Replaces the text (cut to the limit) and puts the caret at its end.
    void SetText(std::u16string_view text) override;
    // 0 means no limit. A shorter limit does not cut the present text.
    void SetLimit(std::size_t limit) { limit_ = limit; }
    std::size_t Limit() const { return limit_; }
    void SetSelection(std::size_t start, std::size_t end);
    void SelectAll() { SetSelection(0, Text().size()); }
    // Start and end in text order; equal when nothing is selected.
    std::pair<std::size_t, std::size_t> Selection() const;
    std::size_t Caret() const { return caret_; }
    // Replaces the selection as typing would, within the limit and the style.
    void ReplaceSelection(std::u16string_view text);
    void SetTextColour(Colour colour);
    void SetFieldColour(Colour colour);
    int ScrollOffset() const { return scroll_; }

protected:
    void OnChar(const KeyEvent& event) override;
    void OnKeyDown(const KeyEvent& event) override;
    void OnKeyUp(const KeyEvent& event) override;
    void OnMouseDown(const MouseEvent& event) override;
    void OnDoubleClick(const MouseEvent&) override { SelectAll(); }
    void OnMouseMove(const MouseEvent& event) override;
    void OnMouseUp(const MouseEvent& event) override;
    void OnCaptureLost() override { selecting_ = false; }
    void OnFocusIn() override;
    void OnFocusOut() override;
    void OnResize(Size) override { EnsureCaretVisible(); }
    void OnEraseBackground(Canvas&) override {}
    void OnPaint(Canvas& canvas) override;

private:
    Rect TextArea() const;
    int XOfIndex(std::size_t index) const;
    std::size_t IndexAtX(int x) const;
    void MoveCaret(std::size_t index, bool extend);
    void EnsureCaretVisible();
    // Tells the parent; false when the parent deleted the edit meanwhile.
    bool Changed();
    void DeleteSelection();

    EditStyle style_;
    std::size_t limit_ = 0;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    int scroll_ = 0;
    bool selecting_ = false;
    Colour textColour_ = colours::WindowText;
    Colour fieldColour_ = colours::Window;
};

}  // namespace q72::ui
