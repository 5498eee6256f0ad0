#include "outside/hostapp/MainFrame.h"

#include "common/MessageCatalogue.h"
#include "common/Utf16.h"
#include "outside/hostapp/FamilyDevices.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Display.h"

#include <algorithm>
#include <array>

namespace q72 {
namespace {

// What the device host tells the host application, each passed on as it came.
constexpr std::array DeviceHostNotifications{
    message::StoreProgress, message::ProfileSwitched, message::RecordingSaved, message::KeyEvent,
    message::KeyPlaying,    message::DevicePresence,  message::ApplyBacklight,
};

std::int32_t PageOfTab(FrameControl tab)
{
    switch (tab) {
    case FrameControl::BacklightTab: return 2;
    case FrameControl::ProfileTab: return 1;
    default: return 0;
    }
}

bool IsTab(FrameControl control)
{
    return control == FrameControl::AssignTab || control == FrameControl::BacklightTab ||
           control == FrameControl::ProfileTab;
}

}  // namespace

MainFrame::MainFrame(FrameLayout layout, std::unique_ptr<PlugInLibrary> plugIn, Callbacks callbacks)
    : layout_(std::move(layout)), plugIn_(std::move(plugIn)), callbacks_(std::move(callbacks))
{}

MainFrame::~MainFrame()
{
    if (plugIn_) plugIn_->End();
    Destroy();
}

bool MainFrame::Create()
{
    const ui::Size screen = ui::Display::Current().ScreenSize();
    const ui::Size size = layout_.WindowSize;
    const ui::Rect place{std::max(0, (screen.width - size.width) / 2), std::max(0, (screen.height - size.height) / 2),
                         0, 0};
    if (!CreateTopLevel({place.left, place.top, place.left + size.width, place.top + size.height},
                        Utf16ToUtf8(layout_.Title), HostApplicationClassName))
        return false;
    if (!plugIn_->Start(Handle())) return false;
    SelectTab(FrameControl::AssignTab);
    Show(true);
    return true;
}

void MainFrame::OnPaint(ui::Canvas& canvas)
{
    const ui::Bitmap& normal = layout_.Pictures[SkinState::Normal];
    if (normal.IsEmpty()) canvas.FillRect(ClientRect(), ui::Colour::Rgb(16, 19, 23));
    canvas.Blit(normal, {0, 0});
    for (std::size_t i = 0; i < FrameControlCount; ++i) {
        const auto control = static_cast<FrameControl>(i);
        const ui::Rect& rect = layout_[control];
        const bool down = pressed_ == control || (IsTab(control) && control == selectedTab_);
        const SkinState state = down ? SkinState::Down : hover_ == control ? SkinState::Over : SkinState::Normal;
        if (state != SkinState::Normal) canvas.Blit(layout_.Pictures[state], rect, {rect.left, rect.top});
    }
}

std::optional<FrameControl> MainFrame::ControlAt(ui::Point point) const
{
    for (std::size_t i = 0; i < FrameControlCount; ++i)
        if (layout_.Controls[i].Contains(point)) return static_cast<FrameControl>(i);
    return std::nullopt;
}

void MainFrame::SetHover(std::optional<FrameControl> control)
{
    if (hover_ == control) return;
    hover_ = control;
    Invalidate();
}

void MainFrame::OnMouseMove(const ui::MouseEvent& event)
{
    SetHover(ControlAt(event.Position));
}

void MainFrame::OnMouseLeave()
{
    SetHover(std::nullopt);
}

void MainFrame::OnMouseDown(const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Left) return;
    pressed_ = ControlAt(event.Position);
    if (pressed_) SetCapture();
    Invalidate();
}

void MainFrame::OnMouseUp(const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Left || !pressed_) return;
    const FrameControl pressed = *pressed_;
    pressed_.reset();
    ReleaseCapture();
    Invalidate();
    if (ControlAt(event.Position) == pressed) Activate(pressed);
}

void MainFrame::Activate(FrameControl control)
{
    switch (control) {
    case FrameControl::Information: CallPlugIn(plugin_command::ShowInformation, 0, 0); break;
    case FrameControl::Close: platform::PostMessage(Handle(), platform::WM_CLOSE); break;
    default: SelectTab(control); break;
    }
}

void MainFrame::SelectTab(FrameControl tab)
{
    selectedTab_ = tab;
    CallPlugIn(plugin_command::ShowPage, PageOfTab(tab), 0);
    Invalidate();
}

std::int32_t MainFrame::CallPlugIn(std::uint32_t type, std::int64_t w, std::int64_t l)
{
    const std::int32_t answer = plugIn_->ProcessFunction(type, w, l);
    // A close asked for while the plug-in ran a dialog waits for it to return.
    if (closePending_ && !plugIn_->Busy()) platform::PostMessage(Handle(), platform::WM_CLOSE);
    return answer;
}

ui::LResult MainFrame::OnMessage(ui::MessageId id, ui::WParam w, ui::LParam l)
{
    if (id == message::ProbePlugIn) return CallPlugIn(id, 0, 0);
    if (std::ranges::find(DeviceHostNotifications, id) != DeviceHostNotifications.end()) {
        const std::int32_t answer = CallPlugIn(id, static_cast<std::int64_t>(w), l);
        if (callbacks_.Forwarded)
            callbacks_.Forwarded(std::to_string(id) + " " + std::to_string(static_cast<std::int32_t>(w)) + " " +
                                 std::to_string(static_cast<std::int32_t>(l)) + " -> " + std::to_string(answer));
        return answer;
    }
    switch (id) {
    case platform::WM_COMMAND:
        if (w == host_message::CloseCommand) platform::PostMessage(Handle(), platform::WM_CLOSE);
        return 0;
    case host_message::SwitchDevice:
        if (!plugIn_->Busy()) SwitchDevice(static_cast<std::size_t>(w));
        return 0;
    case ComeToFront: Raise(); return 0;
    default: return 0;
    }
}

void MainFrame::SwitchDevice(std::size_t index)
{
    const auto device = FindFamilyDevice(index, platform::Registry());
    if (!device) {
        callbacks_.Problem("No keyboard number " + std::to_string(index + 1) +
                           " of the family has its settings installed.");
        return;
    }
    std::error_code error;
    if (std::filesystem::equivalent(device->Library, plugIn_->Path(), error)) return;
    std::string problem;
    auto next = PlugInLibrary::Load(device->Library, problem);
    if (!next) {
        callbacks_.Problem("The settings of " + Utf16ToUtf8(device->Name) + " are not installed: " + problem + ".");
        return;
    }
    plugIn_->End();
    plugIn_ = std::move(next);
    if (!plugIn_->Start(Handle())) {
        callbacks_.Problem("The settings library " + plugIn_->Path().string() + " did not start.");
        return;
    }
    SelectTab(FrameControl::AssignTab);
}

void MainFrame::OnClose()
{
    if (plugIn_->Busy()) {
        closePending_ = true;
        return;
    }
    plugIn_->End();
    Destroy();
}

void MainFrame::OnDestroy()
{
    platform::PostQuitMessage(0);
}

}  // namespace q72
