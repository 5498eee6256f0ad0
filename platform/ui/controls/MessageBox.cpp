/*
 * Builds and runs the plain message box. A private dialog holds the text and the button choices
 * and measures itself; ShowMessageBox centres it on the owner's top-level window or on the screen,
 * creates it, adds the buttons and runs it modally. Each button's id is its result, so a
 * BN_CLICKED notification, Enter or Escape ends the modal loop with IDOK, IDYES or IDNO. The
 * buttons are added only after the window exists, because their placement reads its client
 * rectangle.
 */
#include "platform/ui/controls/MessageBox.h"

#include "platform/Messaging.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/controls/PushButton.h"

#include <algorithm>
#include <array>
#include <vector>

namespace q72::ui {

using namespace platform;

namespace {

constexpr int Margin = 16;
constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 26;
constexpr int MaxTextWidth = 420;

class MessageBoxWindow : public Dialog {
public:
    MessageBoxWindow(std::u16string_view text, MessageBoxButtons buttons) : text_(text)
    {
        if (buttons == MessageBoxButtons::Ok)
            choices_ = {{IDOK, u"OK"}};
        else
            choices_ = {{IDYES, u"Yes"}, {IDNO, u"No"}};
        SetBackground(colours::ButtonFace);
    }

    // Width is the wider of the text wrapped at MaxTextWidth and the button row, plus a margin on
    // each side. Height stacks margin, text, margin, button row and margin. With two buttons the
    // row is 2 × 96 = 192, so a text 300 wide gives a width of 332.
    Size Measure() const
    {
        const Size text =
            Canvas::MeasureText(text_, GetFont(), TextFormat::WordBreak | TextFormat::NoPrefix, MaxTextWidth);
        const int buttons = static_cast<int>(choices_.size()) * (ButtonWidth + 8);
        return {std::max(text.width, buttons) + 2 * Margin, text.height + ButtonHeight + 3 * Margin};
    }

    void AddButtons()
    {
        const Rect client = ClientRect();
        // Right-aligns the row: each button takes ButtonWidth plus an 8-pixel gap, and the +8
        // drops the gap after the last one. With two buttons and client.right 332, the first
        // starts at 332 − 16 − 192 + 8 = 132 and the second at 228, ending at 316, which is right
        // − Margin.
        int x = client.right - Margin - static_cast<int>(choices_.size()) * (ButtonWidth + 8) + 8;
        for (const auto& [result, label] : choices_) {
            auto button = std::make_unique<PushButton>();
            button->Create(*this, Rect::FromSize(x, client.bottom - Margin - ButtonHeight, ButtonWidth, ButtonHeight),
                           result, label);
            buttons_.push_back(std::move(button));
            x += ButtonWidth + 8;
        }
    }

protected:
    void OnNotify(const Notification& notification) override
    {
        // The button's id is the choice's result, so it becomes what RunModal returns.
        if (notification.Code == BN_CLICKED) EndModal(notification.Id);
    }
    void OnShow(bool visible) override
    {
        // Focus goes to the first button, the same one Enter chooses.
        if (visible && !buttons_.empty()) buttons_.front()->SetFocus();
    }
    void OnPaint(Canvas& canvas) override
    {
        canvas.DrawText(text_, {Margin, Margin, ClientRect().right - Margin, ClientRect().bottom}, GetFont(),
                        colours::WindowText, TextFormat::WordBreak | TextFormat::NoPrefix);
    }
    // Enter chooses the first button and Escape the last, wherever the focus is.
    bool FilterEvent(Widget&, const Event& event) override
    {
        // Key-down events pass through unfiltered; only the release of Enter or Escape is taken,
        // and returning true consumes it.
        if (event.Type() != EventType::KeyUp) return false;
        const auto key = static_cast<const KeyEvent&>(event).VirtualKey;
        if (key != VK_RETURN && key != VK_ESCAPE) return false;
        // With Ok both ends are IDOK; with YesNo, Enter gives IDYES and Escape gives IDNO.
        EndModal(key == VK_RETURN ? choices_.front().first : choices_.back().first);
        return true;
    }

private:
    std::u16string text_;
    // Result id and label pairs in display order. The constructor always fills at least one, which
    // FilterEvent's front and back rely on.
    std::vector<std::pair<int, std::u16string>> choices_;
    std::vector<std::unique_ptr<PushButton>> buttons_;
};

}  // namespace

int ShowMessageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption, MessageBoxButtons buttons)
{
    MessageBoxWindow box(text, buttons);
    const Size size = box.Measure();
    const Size screen = Display::Current().ScreenSize();
    Rect around{0, 0, screen.width, screen.height};
    auto* ownerWidget = dynamic_cast<Widget*>(WindowFromHandle(owner));
    // Centres on the owner's top-level window when the handle maps to a widget that has one;
    // otherwise on the whole screen.
    if (ownerWidget && ownerWidget->TopLevel()) around = ownerWidget->TopLevel()->WindowRect();
    // When the box is larger than the area, centring gives a negative left or top.
    const Rect place = Rect::FromSize(around.left + (around.Width() - size.width) / 2,
                                      around.top + (around.Height() - size.height) / 2, size.width, size.height);
    const WindowHandle ownerTop =
        ownerWidget && ownerWidget->TopLevel() ? ownerWidget->TopLevel()->Handle() : WindowHandle{};
    // If creation fails, −1 is returned and no modal loop runs.
    if (!box.CreateTopLevel(place, ToUtf8(caption), "MessageBox", SurfaceKind::Normal, ownerTop)) return -1;
    box.AddButtons();
    return box.RunModal();
}

}  // namespace q72::ui
