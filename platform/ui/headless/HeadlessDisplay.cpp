/*
 * Implements a display with no screen, for driving the interface from code. Its surfaces are stubs
 * that only count presents, simulated mouse and key input goes straight to the top-level windows,
 * and the clipboard is a stored string. Screenshot composes the visible windows' back buffers on
 * black. The button mask persists across calls, so a button pressed with Press stays down in later
 * events until its up action is delivered.
 */
#include "platform/ui/headless/HeadlessDisplay.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/InputState.h"
#include "platform/ui/TopLevelWindow.h"

#include "platform/Messaging.h"

namespace q72::ui {

// The surface only remembers what the display needs; the pixels stay in the window's
// back buffer.
class HeadlessDisplay::HeadlessSurface : public Surface {
public:
    explicit HeadlessSurface(HeadlessDisplay& display) : display_(display) {}
    void SetBounds(const Rect&) override {}
    void SetVisible(bool) override {}
    void SetShape(const Region*) override {}
    void SetTitle(std::string_view) override {}
    void Raise() override {}
    // Counts presents, the only thing the display records from a surface.
    void Present(const Bitmap&, const Rect&) override { ++display_.presents_; }

private:
    HeadlessDisplay& display_;
};

HeadlessDisplay::HeadlessDisplay(Size screen) : screen_(screen) {}

std::unique_ptr<Surface> HeadlessDisplay::CreateSurface(TopLevelWindow&, const Rect&, SurfaceKind)
{
    return std::make_unique<HeadlessSurface>(*this);
}

bool HeadlessDisplay::SetClipboardText(std::u16string_view text)
{
    clipboard_ = text;
    return true;
}

void HeadlessDisplay::Deliver(MouseAction action, Point screen)
{
    cursor_ = screen;
    TopLevelWindow* window = nullptr;
    // A widget holding the capture gets the event through its top-level window even when the point
    // lies elsewhere, so drags outside the window still reach it.
    if (Widget* captured = Widget::Captured()) window = captured->TopLevel();
    // Without a capture, the window under the point takes the event.
    if (!window) window = TopLevelWindow::FromScreenPoint(screen);
    if (!window) {
        // Leaving every window still ends the hover of the last one.
        InputState& state = InputState::Current();
        // The leave goes to the last hovered window and the hover is forgotten, so the next entry
        // into a window starts afresh.
        if (state.Hover) platform::PostMessage(state.Hover, platform::WM_MOUSELEAVE, 0, 0);
        state.Hover = {};
        return;
    }
    // The point becomes client-relative, the current button mask goes with every event, and the
    // wheel delta is 0.
    window->DeliverMouse({action, window->ScreenToClient(screen), buttons_, 0});
}

void HeadlessDisplay::MoveMouse(Point screen)
{
    Deliver(MouseAction::Move, screen);
}

void HeadlessDisplay::Press(MouseAction action, Point screen)
{
    using namespace platform;
    switch (action) {
    // The mask changes before delivery, so a down event already carries its own button and an up
    // event no longer does.
    case MouseAction::LeftDown: buttons_ |= MK_LBUTTON; break;
    case MouseAction::LeftUp: buttons_ &= ~MK_LBUTTON; break;
    case MouseAction::RightDown: buttons_ |= MK_RBUTTON; break;
    case MouseAction::RightUp: buttons_ &= ~MK_RBUTTON; break;
    case MouseAction::MiddleDown: buttons_ |= MK_MBUTTON; break;
    case MouseAction::MiddleUp: buttons_ &= ~MK_MBUTTON; break;
    default: break;
    }
    Deliver(action, screen);
}

void HeadlessDisplay::Click(Point screen)
{
    // The move is delivered before the press, so the target gets a hover move first.
    MoveMouse(screen);
    Press(MouseAction::LeftDown, screen);
    Press(MouseAction::LeftUp, screen);
}

void HeadlessDisplay::RightClick(Point screen)
{
    MoveMouse(screen);
    Press(MouseAction::RightDown, screen);
    Press(MouseAction::RightUp, screen);
}

void HeadlessDisplay::DoubleClick(Point screen)
{
    // Two full clicks at one point in a row; no move comes before the second.
    Click(screen);
    Press(MouseAction::LeftDown, screen);
    Press(MouseAction::LeftUp, screen);
}

void HeadlessDisplay::Wheel(Point screen, int delta)
{
    cursor_ = screen;
    // The wheel ignores the capture and goes only to the window under the point; over no window it
    // does nothing.
    if (TopLevelWindow* window = TopLevelWindow::FromScreenPoint(screen)) {
        window->DeliverMouse({MouseAction::Wheel, window->ScreenToClient(screen), buttons_, delta});
    }
}

void HeadlessDisplay::Key(const KeyStroke& input)
{
    TopLevelWindow* window = nullptr;
    // Keys go to the focused widget's window; failing that, to the visible window nearest the end
    // of TopLevelWindow::All().
    if (Widget* focus = Widget::Focused()) window = focus->TopLevel();
    if (!window) {
        auto all = TopLevelWindow::All();
        for (auto it = all.rbegin(); it != all.rend() && !window; ++it) {
            if ((*it)->IsVisible()) window = *it;
        }
    }
    if (window) window->DeliverKey(input);
}

void HeadlessDisplay::TypeKey(std::uint16_t virtualKey, std::u16string text)
{
    KeyStroke input;
    input.VirtualKey = virtualKey;
    input.Text = std::move(text);
    Key(input);
    // The release carries no text, so only the press produces a character.
    input.Down = false;
    input.Text.clear();
    Key(input);
}

void HeadlessDisplay::TypeText(std::u16string_view text)
{
    for (char16_t c : text) {
        // Letters and digits type with their own virtual key; others need none here.
        std::uint16_t key = 0;
        // Lower-case letters use the upper-case key code. Characters other than letters, digits
        // and space are sent with key 0 and their text alone.
        if (c >= u'a' && c <= u'z')
            key = static_cast<std::uint16_t>(c - u'a' + u'A');
        else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ')
            key = c;
        TypeKey(key, std::u16string(1, c));
    }
}

Bitmap HeadlessDisplay::Screenshot()
{
    // Windows are drawn on black in All() order, so later windows cover earlier ones.
    Bitmap screen(screen_.width, screen_.height, colours::Black);
    Canvas canvas(screen);
    for (TopLevelWindow* window : TopLevelWindow::All()) {
        if (!window->IsVisible()) continue;
        const Rect bounds = window->WindowRect();
        if (window->Shape()) {
            // A shaped window copies only its shape's rectangles, each offset to the window's
            // place on the screen.
            for (const Rect& piece : window->Shape()->Rects()) {
                canvas.Blit(window->BackBuffer(), piece, {bounds.left + piece.left, bounds.top + piece.top});
            }
        } else {
            canvas.Blit(window->BackBuffer(), bounds.TopLeft());
        }
    }
    return screen;
}

}  // namespace q72::ui
