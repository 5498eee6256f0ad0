/*
 * Takes notices from copy-data messages, checks them and copies them out. Each notice is shown in
 * a popup sized to its measured text plus margins, centred across the screen and placed three
 * quarters of the way down the free height. A one-shot timer hides the popup after the notice's
 * time. ShowNotice stores the text, colour and font that OnPaint draws, so every paint shows the
 * latest notice.
 */
#include "outside/osd/OsdWindow.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/MessageCatalogue.h"
#include "common/Utf16.h"
#include "outside/osd/OsdLook.h"
#include "platform/MessageLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Colour.h"

namespace q72 {

namespace {

constexpr std::uint32_t LongestShowTime = 60000;
constexpr int LargestFont = 200;
constexpr ui::TextFormat TextLine = ui::TextFormat::SingleLine | ui::TextFormat::NoPrefix;

// The same space on every side, in proportion to the text so that small and large notices
// look alike.
int MarginFor(int fontHeight)
{
    // A font of 12 gives a margin of 8; a font of 40 gives 20.
    return std::max(8, fontHeight / 2);
}

}  // namespace

std::optional<DisplayNotice> NoticeFromCopyData(std::uint64_t identifier, std::span<const std::byte> bytes)
{
    // Another program may send anything: only a whole notice with our identifier counts.
    if (identifier != DisplayNoticeCopyDataId || bytes.size() < sizeof(DisplayNotice)) return std::nullopt;
    DisplayNotice notice;
    // The bytes are copied into an aligned local instead of being read in place; bytes beyond one
    // notice are ignored.
    std::memcpy(&notice, bytes.data(), sizeof notice);
    return notice;
}

bool OsdWindow::Create()
{
    // Starts at 1×1; ShowNotice gives the window its real place before showing it.
    return CreateTopLevel({0, 0, 1, 1}, DisplayWindowName, "OsdWindow", ui::SurfaceKind::Popup);
}

ui::LResult OsdWindow::OnCopyData(ui::WindowHandle, std::uint64_t identifier, std::span<const std::byte> bytes)
{
    const auto notice = NoticeFromCopyData(identifier, bytes);
    // Returns 0 for anything that is not a notice and 1 once one is shown.
    if (!notice) return 0;
    ShowNotice(*notice);
    return 1;
}

void OsdWindow::OnDestroy()
{
    // Closing the window ends the message loop, and with it the program.
    platform::PostQuitMessage(0);
}

void OsdWindow::ShowNotice(const DisplayNotice& notice)
{
    text_ = TrimmedText(ReadTextField(notice.Text));
    colour_ = ui::Colour::FromColourRef(notice.TextColour);
    // The font size is clamped to 1..200, so 0 becomes 1 and 500 becomes 200.
    const int height = static_cast<int>(std::clamp<std::uint32_t>(notice.FontSize, 1, LargestFont));
    font_ = ui::Font(FaceFor(ReadTextField(notice.FontFace)), height, 700);

    const int margin = MarginFor(height);
    const ui::Size screen = ui::Display::Current().ScreenSize();
    const ui::Size text = ui::Canvas::MeasureText(text_, font_, TextLine, screen.width);
    // The box is capped to the screen. For example, text of 300×40 at size 40 has a margin of 20,
    // giving 340×80; on a 1920×1080 screen left = 790 and top = (1080−80)·3/4 = 750.
    const int width = std::min(text.width + 2 * margin, screen.width);
    const int tall = std::min(text.height + 2 * margin, screen.height);
    const int left = (screen.width - width) / 2;
    const int top = (screen.height - tall) * 3 / 4;
    Move({left, top, left + width, top + tall});
    Invalidate();
    TopLevelWindow::Show(true);
    // A show time of 0 becomes 1 ms, and anything over 60 s is cut to 60 s.
    const std::uint32_t showTime = std::clamp<std::uint32_t>(notice.ShowTime, 1, LongestShowTime);
    hide_.StartOnce(std::chrono::milliseconds(showTime));
}

void OsdWindow::OnPaint(ui::Canvas& canvas)
{
    const ui::Rect client = ClientRect();
    const OsdLook look = LookFor(colour_);
    canvas.FillRect(client, look.plate);
    canvas.FrameRect(client, look.border);
    canvas.DrawText(text_, client, font_, colour_, ui::TextFormat::Centre | ui::TextFormat::VerticalCentre | TextLine);
}

}  // namespace q72
