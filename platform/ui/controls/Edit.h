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
// keep the caret in view. EN_CHANGE after every change, EN_MAXTEXT when the limit
// refuses input, and EN_RETURN / EN_ESCAPE when Enter or Escape is released.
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
    LResult WindowProc(MessageId id, WParam w, LParam l) override;

private:
    Rect TextArea() const;
    int XOfIndex(std::size_t index) const;
    std::size_t IndexAtX(int x) const;
    void MoveCaret(std::size_t index, bool extend);
    void EnsureCaretVisible();
    void Changed();
    void Paint(Canvas& canvas);
    void OnChar(char16_t c);
    void OnKeyDown(std::uint16_t key);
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
