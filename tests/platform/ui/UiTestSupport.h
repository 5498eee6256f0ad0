#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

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

struct RecordedMessage {
    MessageId Id = 0;
    WParam W = 0;
    LParam L = 0;
};

// A window that keeps the input and notification messages it handles.
class RecordingWidget : public Widget {
public:
    std::vector<RecordedMessage> Messages;
    int Paints = 0;

    std::vector<RecordedMessage> Take(MessageId id) const
    {
        std::vector<RecordedMessage> out;
        for (const auto& m : Messages)
            if (m.Id == id) out.push_back(m);
        return out;
    }

protected:
    LResult WindowProc(MessageId id, WParam w, LParam l) override
    {
        if (id == platform::WM_PAINT) ++Paints;
        if (id != platform::WM_PAINT && id != platform::WM_ERASEBKGND) Messages.push_back({id, w, l});
        return Widget::WindowProc(id, w, l);
    }
};

class RecordingTopLevel : public Dialog {
public:
    std::vector<RecordedMessage> Messages;

protected:
    LResult WindowProc(MessageId id, WParam w, LParam l) override
    {
        if (id != platform::WM_PAINT && id != platform::WM_ERASEBKGND) Messages.push_back({id, w, l});
        return Dialog::WindowProc(id, w, l);
    }
};

}  // namespace q72::ui::testing
