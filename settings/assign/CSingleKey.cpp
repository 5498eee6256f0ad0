#include "settings/assign/CSingleKey.h"

#include "platform/VirtualKeys.h"
#include "platform/ui/controls/Controls.h"
#include "settings/frame/KeyNames.h"
#include "settings/frame/SkinPictures.h"

namespace q72 {

namespace {

constexpr std::u16string_view Section = u"SINGLEKEY";
constexpr std::u16string_view OkElement = u"BTN_OK";
constexpr std::u16string_view CancelElement = u"BTN_CANCEL";
constexpr std::u16string_view KeyValueElement = u"BTN_KEYVALUE";

constexpr std::uint8_t LeftShiftScanCode = 0x2A;
constexpr std::uint8_t RightShiftScanCode = 0x36;

// Keys that would otherwise press a button or close the dialog.
bool IsDialogKey(std::uint16_t virtualKey)
{
    return virtualKey == platform::VK_RETURN || virtualKey == platform::VK_ESCAPE || virtualKey == platform::VK_SPACE;
}

}  // namespace

std::int32_t SideSpecificKey(std::uint16_t virtualKey, std::uint8_t scanCode, bool extended)
{
    switch (virtualKey) {
    case platform::VK_SHIFT:
        if (scanCode == LeftShiftScanCode) return platform::VK_LSHIFT;
        if (scanCode == RightShiftScanCode) return platform::VK_RSHIFT;
        return platform::VK_SHIFT;
    case platform::VK_CONTROL: return extended ? platform::VK_RCONTROL : platform::VK_LCONTROL;
    case platform::VK_MENU: return extended ? platform::VK_RMENU : platform::VK_LMENU;
    default: return virtualKey;
    }
}

CSingleKey::CSingleKey(DataFiles& files, const platform::KeyboardLayout& layout, std::int32_t initialKey)
    : SkinnedDialog(Dragging::None), files_(files), layout_(layout), capturedKey_(initialKey)
{}

bool CSingleKey::Create(platform::WindowHandle owner)
{
    if (IsCreated()) return true;
    SkinStatePictures faces =
        LoadSkinStatePictures(files_, u"Single key", {SkinState::Normal, SkinState::Over, SkinState::Down});
    // The buttons are never disabled; the normal picture stands in.
    faces[SkinState::Disable] = faces[SkinState::Normal];
    if (!CreateSkinned(faces[SkinState::Normal], LoadSkinPicture(files_, u"Single key_mask.bmp"), FallbackSize,
                       "Single key", "CSingleKey", owner))
        return false;
    for (std::u16string_view element : {OkElement, CancelElement, KeyValueElement})
        AddButton(files_, Section, element, faces);
    if (capturedKey_ != 0) ShowKeyName();
    return true;
}

int CSingleKey::DoModal(platform::WindowHandle owner)
{
    if (!Create(owner)) return -1;
    return RunModal();
}

void CSingleKey::Capture(std::int32_t code)
{
    capturedKey_ = code;
    ShowKeyName();
}

void CSingleKey::ShowKeyName()
{
    const std::u16string name = KeyDisplayName(files_, layout_, static_cast<std::uint32_t>(capturedKey_));
    if (CBitmapBtn* value = Button(KeyValueElement)) value->SetCaption(name);
}

bool CSingleKey::FilterEvent(ui::Widget&, const ui::Event& event)
{
    if (event.Type() == ui::EventType::KeyDown) {
        const auto& key = static_cast<const ui::KeyEvent&>(event);
        if (key.Repeat || key.VirtualKey == 0) return false;
        Capture(SideSpecificKey(key.VirtualKey, key.ScanCode, key.Extended));
        return IsDialogKey(key.VirtualKey);
    }
    if (event.Type() == ui::EventType::KeyUp) {
        const auto& key = static_cast<const ui::KeyEvent&>(event);
        if (key.VirtualKey == platform::VK_SNAPSHOT) Capture(platform::VK_SNAPSHOT);
    }
    return false;
}

void CSingleKey::OnNotify(const ui::Notification& notification)
{
    if (notification.Code != ui::BN_CLICKED) return;
    if (notification.Control == Button(OkElement))
        Finish(capturedKey_ != 0 ? ResultOk : ResultCancel);
    else if (notification.Control == Button(CancelElement))
        Finish(ResultCancel);
}

}  // namespace q72
