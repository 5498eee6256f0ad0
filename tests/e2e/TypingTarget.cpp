// A user's program on the test's X display: a window that appends every
// character typed into it to the file named by its argument, so that a journey
// sees exactly what reached the user's program. A letter pressed with Control,
// which types no character, is written in caret notation ("^C" for Ctrl+C).

#include "common/Utf16.h"
#include "platform/MessageLoop.h"
#include "platform/ui/Display.h"
#include "platform/ui/TopLevelWindow.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

class TypingTarget : public q72::ui::TopLevelWindow {
public:
    explicit TypingTarget(std::string path) : typed_(path, std::ios::binary | std::ios::app) {}
    bool Good() const { return typed_.good(); }

protected:
    void OnKeyDown(const q72::ui::KeyEvent& event) override
    {
        constexpr std::uint16_t Control = 0x11, LeftControl = 0xA2, RightControl = 0xA3;
        const bool control = IsKeyDown(Control) || IsKeyDown(LeftControl) || IsKeyDown(RightControl);
        if (control && event.VirtualKey >= 'A' && event.VirtualKey <= 'Z')
            typed_ << '^' << static_cast<char>(event.VirtualKey) << std::flush;
    }
    void OnChar(const q72::ui::KeyEvent& event) override
    {
        typed_ << q72::Utf16ToUtf8(std::u16string(1, event.Character)) << std::flush;
    }
    void OnEraseBackground(q72::ui::Canvas& canvas) override { canvas.FillRect(ClientRect(), q72::ui::colours::White); }
    void OnClose() override { q72::platform::PostQuitMessage(0); }

private:
    std::ofstream typed_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: e2e_typing_target FILE\n", stderr);
        return 2;
    }
    int status = 1;
    {
        TypingTarget target(argv[1]);
        if (target.Good() && target.CreateTopLevel({700, 20, 1000, 140}, "Typing target", "E2eTypingTarget",
                                                   q72::ui::SurfaceKind::Normal, {}, true)) {
            target.SetFocus();
            status = q72::platform::RunMessageLoop();
        }
    }
    q72::ui::Display::SetCurrent(nullptr);
    return status;
}
