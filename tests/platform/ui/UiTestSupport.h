#pragma once

#include "platform/Messaging.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace q72::ui::testing {

// Every test gets a fresh headless screen.
class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest()
    {
        auto display = std::make_unique<HeadlessDisplay>(Size{800, 600});
        screen = display.get();
        Display::SetCurrent(std::move(display));
    }
    ~HeadlessTest() override { Display::SetCurrent(nullptr); }

    HeadlessDisplay* screen = nullptr;
};

// One handler call a recording widget saw, with what its event carried.
struct Seen {
    std::string What;  // the handler's name without "On": "MouseDown", "Resize"...
    MouseButton Button = MouseButton::None;
    Point Position;
    HeldKeys Held;
    std::uint16_t VirtualKey = 0;
    std::uint8_t ScanCode = 0;
    bool Extended = false;
    bool Repeat = false;
    char16_t Character = 0;
};

// A window that keeps the input and state changes it handles.
class RecordingWidget : public Widget {
public:
    std::vector<Seen> Events;
    int Paints = 0;

    std::vector<Seen> Take(std::string_view what) const
    {
        std::vector<Seen> out;
        for (const auto& e : Events)
            if (e.What == what) out.push_back(e);
        return out;
    }

protected:
    void Record(std::string what)
    {
        Seen seen;
        seen.What = std::move(what);
        Events.push_back(seen);
    }
    void Record(std::string what, const MouseEvent& e)
    {
        Seen seen;
        seen.What = std::move(what);
        seen.Button = e.Button;
        seen.Position = e.Position;
        seen.Held = e.Held;
        Events.push_back(seen);
    }
    void Record(std::string what, const KeyEvent& e)
    {
        Seen seen;
        seen.What = std::move(what);
        seen.VirtualKey = e.VirtualKey;
        seen.ScanCode = e.ScanCode;
        seen.Extended = e.Extended;
        seen.Repeat = e.Repeat;
        seen.Character = e.Character;
        Events.push_back(seen);
    }

    void OnPaint(Canvas&) override { ++Paints; }
    void OnMouseMove(const MouseEvent& e) override { Record("MouseMove", e); }
    void OnMouseDown(const MouseEvent& e) override { Record("MouseDown", e); }
    void OnMouseUp(const MouseEvent& e) override { Record("MouseUp", e); }
    void OnDoubleClick(const MouseEvent& e) override { Record("DoubleClick", e); }
    void OnMouseWheel(const MouseEvent& e) override { Record("MouseWheel", e); }
    void OnMouseEnter() override { Record("MouseEnter"); }
    void OnMouseLeave() override { Record("MouseLeave"); }
    void OnCaptureLost() override { Record("CaptureLost"); }
    void OnKeyDown(const KeyEvent& e) override { Record("KeyDown", e); }
    void OnKeyUp(const KeyEvent& e) override { Record("KeyUp", e); }
    void OnChar(const KeyEvent& e) override { Record("Char", e); }
    void OnFocusIn() override { Record("FocusIn"); }
    void OnFocusOut() override { Record("FocusOut"); }
    void OnEnable(bool) override { Record("Enable"); }
    void OnMove(Point) override { Record("Move"); }
    void OnResize(Size) override { Record("Resize"); }
};

// A dialog that keeps what its controls tell it and the numbered messages it gets.
class RecordingTopLevel : public Dialog {
public:
    std::vector<Notification> Notifications;
    std::vector<platform::Message> Messages;

    // The codes one control sent, in order.
    std::vector<int> Codes(int id) const
    {
        std::vector<int> codes;
        for (const auto& n : Notifications)
            if (n.Id == id) codes.push_back(n.Code);
        return codes;
    }

protected:
    void OnNotify(const Notification& notification) override { Notifications.push_back(notification); }
    LResult OnMessage(MessageId id, WParam w, LParam l) override
    {
        Messages.push_back({Handle(), id, w, l, 0});
        return 0;
    }
};

// Runs one step each time its message comes round, so that the steps run inside
// whatever modal loop is active then, after the input the previous step injected.
class Script : public TopLevelWindow {
public:
    std::vector<std::function<void()>> Steps;
    bool Create() { return CreateTopLevel({0, 0, 1, 1}, "Script", "TestScript"); }
    void Start() { platform::PostMessage(Handle(), platform::WM_USER, 0, 0); }
    bool Finished() const { return next_ == Steps.size(); }

protected:
    LResult OnMessage(MessageId id, WParam, LParam) override
    {
        if (id == platform::WM_USER && next_ < Steps.size()) {
            auto step = Steps[next_++];
            step();
            platform::PostMessage(Handle(), platform::WM_USER, 0, 0);
        }
        return 0;
    }

private:
    std::size_t next_ = 0;
};

}  // namespace q72::ui::testing
