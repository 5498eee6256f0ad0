/*
 * A single-line text field: anchor_ and caret_ are UTF-16 indices into the text, the selection is
 * the span between them in either order, and scroll_ is how many pixels of text are scrolled off
 * the left. Typing, pasting and deleting go through ReplaceSelection or DeleteSelection and then
 * Changed, which keeps the caret in view, repaints and sends EN_CHANGE. A left press takes the
 * focus and the capture and drags the caret until release.
 */
#include "platform/ui/controls/Edit.h"

#include "platform/Messaging.h"
#include "platform/ui/Display.h"

#include <algorithm>

namespace q72::ui {

using namespace platform;

namespace {

// Horizontal padding between the border and the text.
constexpr int Inset = 2;
constexpr char16_t CtrlA = 0x01, CtrlC = 0x03, CtrlV = 0x16, CtrlX = 0x18;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

bool Edit::Create(Widget& parent, const Rect& rect, int id, EditStyle style, bool visible)
{
    style_ = style;
    return CreateChild(parent, rect, id, visible, "Edit");
}

void Edit::SetText(std::u16string_view text)
{
    // A limit of 0 keeps the whole text; otherwise it is cut to limit_ units, and the caret goes
    // to the end with nothing selected.
    std::u16string_view kept = limit_ ? text.substr(0, limit_) : text;
    Widget::SetText(kept);
    anchor_ = caret_ = Text().size();
    scroll_ = 0;
    EnsureCaretVisible();
    Invalidate();
}

void Edit::SetSelection(std::size_t start, std::size_t end)
{
    anchor_ = std::min(start, Text().size());
    caret_ = std::min(end, Text().size());
    EnsureCaretVisible();
    Invalidate();
}

std::pair<std::size_t, std::size_t> Edit::Selection() const
{
    return {std::min(anchor_, caret_), std::max(anchor_, caret_)};
}

void Edit::SetTextColour(Colour colour)
{
    textColour_ = colour;
    Invalidate();
}

void Edit::SetFieldColour(Colour colour)
{
    fieldColour_ = colour;
    Invalidate();
}

Rect Edit::TextArea() const
{
    const int border = style_.Border ? 1 : 0;
    // Shrinks the client area by the border and Inset at the sides, but by the border alone at top
    // and bottom.
    return ClientRect().Inflated(-(border + Inset), -border);
}

int Edit::XOfIndex(std::size_t index) const
{
    // The x of an index is the width of the text before it, so index 0 gives the width of an empty
    // string.
    return GetFont().TextWidth(std::u16string_view(Text()).substr(0, index));
}

std::size_t Edit::IndexAtX(int x) const
{
    // The boundary nearest to the point.
    std::size_t best = 0;
    // Every prefix is measured. Example: prefix widths 7 and 14 with x = 9 give distances 9, 2 and
    // 5, so index 1; on a tie the lower index wins.
    int bestDistance = std::abs(x);
    for (std::size_t i = 1; i <= Text().size(); ++i) {
        const int distance = std::abs(XOfIndex(i) - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void Edit::EnsureCaretVisible()
{
    const int width = TextArea().Width();
    const int caretX = XOfIndex(caret_);
    // Example: a 100 pixel area with the caret at 150 and scroll_ 0 gives 150 > 99, so scroll_
    // becomes 51 and the caret sits in the last column.
    if (caretX - scroll_ > width - 1) scroll_ = caretX - width + 1;
    if (caretX - scroll_ < 0) scroll_ = caretX;
    scroll_ = std::max(0, scroll_);
}

void Edit::MoveCaret(std::size_t index, bool extend)
{
    caret_ = std::min(index, Text().size());
    if (!extend) anchor_ = caret_;
    EnsureCaretVisible();
    Invalidate();
}

bool Edit::Changed()
{
    EnsureCaretVisible();
    Invalidate();
    // False when the parent deleted the edit on hearing of the change.
    return NotifyParent(EN_CHANGE);
}

void Edit::DeleteSelection()
{
    const auto [start, end] = Selection();
    std::u16string text = Text();
    text.erase(start, end - start);
    // Widget::SetText is used so that the limit and the caret jump of Edit::SetText do not apply.
    Widget::SetText(text);
    anchor_ = caret_ = start;
}

void Edit::ReplaceSelection(std::u16string_view input)
{
    std::u16string insert;
    // Input stops at the first line break, and a digits-only edit drops every other unit.
    for (char16_t c : input) {
        if (c == u'\r' || c == u'\n') break;  // one line only
        if (style_.DigitsOnly && !IsDigit(c)) continue;
        insert.push_back(c);
    }
    const auto [start, end] = Selection();
    const std::size_t remaining = Text().size() - (end - start);
    bool refused = false;
    // Example: limit 10 and a text of 8 with 2 selected leave 6, so a 5 unit insert is cut to 4
    // and counts as refused.
    if (limit_ && remaining + insert.size() > limit_) {
        insert.resize(limit_ > remaining ? limit_ - remaining : 0);
        refused = true;
    }
    if (!style_.AutoHorizontalScroll) {
        // Without scrolling, the text may not grow past the width.
        std::u16string candidate = Text();
        candidate.replace(start, end - start, insert);
        // Drops units from the end of the insert until the whole line fits the text area.
        while (!insert.empty() && GetFont().TextWidth(candidate) > TextArea().Width()) {
            insert.pop_back();
            candidate = Text();
            candidate.replace(start, end - start, insert);
            refused = true;
        }
    }
    // Nothing to insert over an empty selection changes nothing, though EN_MAXTEXT still reports
    // input that was cut away; a selection with an empty insert is deleted below.
    if (insert.empty() && start == end) {
        if (refused) (void)NotifyParent(EN_MAXTEXT);
        return;
    }
    std::u16string text = Text();
    text.replace(start, end - start, insert);
    Widget::SetText(text);
    anchor_ = caret_ = start + insert.size();
    // The parent may delete the edit when it hears of the change.
    if (Changed() && refused) (void)NotifyParent(EN_MAXTEXT);
}

void Edit::OnChar(const KeyEvent& event)
{
    const char16_t c = event.Character;
    switch (c) {
    case CtrlA: SelectAll(); return;
    case CtrlC:
    case CtrlX: {
        const auto [start, end] = Selection();
        // With nothing selected, copy and cut leave the clipboard alone.
        if (start == end) return;
        Display::Current().SetClipboardText(std::u16string_view(Text()).substr(start, end - start));
        if (c == CtrlX) {
            DeleteSelection();
            (void)Changed();
        }
        return;
    }
    case CtrlV: ReplaceSelection(Display::Current().ClipboardText()); return;
    case VK_BACK: {
        // With no selection the unit before the caret becomes the selection, so both cases delete
        // the same way.
        if (anchor_ == caret_) {
            if (caret_ == 0) return;
            anchor_ = caret_ - 1;
        }
        DeleteSelection();
        (void)Changed();
        return;
    }
    default:
        if (c < 0x20) return;  // Enter, Escape, Tab and other controls type nothing
        ReplaceSelection(std::u16string_view(&c, 1));
    }
}

void Edit::OnKeyDown(const KeyEvent& event)
{
    const bool shift = IsKeyDown(VK_SHIFT);
    switch (event.VirtualKey) {
    case VK_LEFT:
        // Without Shift an existing selection collapses to its start, or on the right to its end,
        // instead of moving the caret.
        if (!shift && anchor_ != caret_)
            MoveCaret(Selection().first, false);
        else
            MoveCaret(caret_ > 0 ? caret_ - 1 : 0, shift);
        break;
    case VK_RIGHT:
        if (!shift && anchor_ != caret_)
            MoveCaret(Selection().second, false);
        else
            MoveCaret(caret_ + 1, shift);
        break;
    case VK_HOME: MoveCaret(0, shift); break;
    case VK_END: MoveCaret(Text().size(), shift); break;
    case VK_DELETE:
        if (anchor_ == caret_) {
            if (caret_ >= Text().size()) return;
            // Deletes forward by selecting the unit after the caret.
            anchor_ = caret_ + 1;
        }
        DeleteSelection();
        (void)Changed();
        break;
    default: break;
    }
}

void Edit::OnKeyUp(const KeyEvent& event)
{
    // Enter and Escape are reported on release; OnChar types nothing for them.
    if (event.VirtualKey == VK_RETURN)
        (void)NotifyParent(EN_RETURN);
    else if (event.VirtualKey == VK_ESCAPE)
        (void)NotifyParent(EN_ESCAPE);
}

void Edit::OnMouseDown(const MouseEvent& event)
{
    if (event.Button != MouseButton::Left) return;
    const WindowHandle self = Handle();
    SetFocus();
    // Taking the focus tells the parent, which may delete the edit.
    if (!IsWindow(self)) return;
    SetCapture();
    selecting_ = true;
    // The press is turned into text coordinates by taking off the text area's left edge and adding
    // the scroll; Shift extends from the anchor.
    MoveCaret(IndexAtX(event.Position.x - TextArea().left + scroll_), IsKeyDown(VK_SHIFT));
}

void Edit::OnMouseMove(const MouseEvent& event)
{
    // Only a drag begun by a left press here moves the caret.
    if (selecting_) MoveCaret(IndexAtX(event.Position.x - TextArea().left + scroll_), true);
}

void Edit::OnMouseUp(const MouseEvent& event)
{
    if (selecting_ && event.Button == MouseButton::Left) {
        selecting_ = false;
        ReleaseCapture();
    }
}

void Edit::OnFocusIn()
{
    Invalidate();
    (void)NotifyParent(EN_SETFOCUS);
}

void Edit::OnFocusOut()
{
    Invalidate();
    (void)NotifyParent(EN_KILLFOCUS);
}

void Edit::OnPaint(Canvas& canvas)
{
    const Rect client = ClientRect();
    canvas.FillRect(client, fieldColour_);
    if (style_.Border) canvas.FrameRect(client, colours::ButtonShadow);
    const Rect area = TextArea();
    canvas.IntersectClip(area);
    const Font& font = GetFont();
    // Centres one line; for example an area at top 1 and 18 high with a 14 pixel line draws at 3.
    const int top = area.top + (area.Height() - font.LineHeight()) / 2;
    const int left = area.left - scroll_;
    const Colour ink = IsEnabledInTree() ? textColour_ : colours::GrayText;
    const TextFormat format = TextFormat::SingleLine | TextFormat::NoPrefix | TextFormat::NoClip;
    canvas.DrawText(Text(), {left, top, left + font.TextWidth(Text()) + 1, top + font.LineHeight()}, font, ink, format);
    const auto [start, end] = Selection();
    // The selection is drawn over the plain text in highlight colours, and only while the edit has
    // the focus.
    if (start != end && HasFocus()) {
        const int x0 = left + XOfIndex(start), x1 = left + XOfIndex(end);
        const std::u16string_view selected = std::u16string_view(Text()).substr(start, end - start);
        canvas.DrawText(selected, {x0, top, x1, top + font.LineHeight()}, font, colours::HighlightText, format,
                        colours::Highlight);
    }
    if (HasFocus()) {
        const int x = left + XOfIndex(caret_);
        canvas.FillRect({x, top, x + 1, top + font.LineHeight()}, ink);
    }
}

}  // namespace q72::ui
