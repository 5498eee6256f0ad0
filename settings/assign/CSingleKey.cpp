#include "settings/assign/CSingleKey.h"

#include "platform/VirtualKeys.h"
#include "platform/ui/Display.h"
#include "platform/ui/Region.h"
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
    : files_(files), layout_(layout), capturedKey_(initialKey)
{}

CSingleKey::~CSingleKey()
{
    // The buttons go first, while the window they lie on still exists.
    buttons_.clear();
    Destroy();
}

CBitmapBtn* CSingleKey::Button(std::u16string_view element) const
{
    for (const auto& button : buttons_) {
        if (button.Element == element) return button.Control.get();
    }
    return nullptr;
}

bool CSingleKey::Create(platform::WindowHandle owner)
{
    if (IsCreated()) return true;
    normal_ = LoadSkinPicture(files_, u"Single key_normal.jpg");
    const ui::Bitmap over = LoadSkinPicture(files_, u"Single key_over.jpg");
    const ui::Bitmap down = LoadSkinPicture(files_, u"Single key_down.jpg");
    const ui::Bitmap mask = LoadSkinPicture(files_, u"Single key_mask.bmp");

    const ui::Size size = normal_.IsEmpty() ? FallbackSize : normal_.GetSize();
    const ui::Size screen = ui::Display::Current().ScreenSize();
    const ui::Rect place =
        ui::Rect::FromSize((screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width, size.height);
    if (!CreateTopLevel(place, "Single key", "CSingleKey", ui::SurfaceKind::Popup, owner)) return false;
    // A mask that leaves nothing would make a window nobody can see or close.
    if (const ui::Region shape = ui::Region::FromMask(mask); !shape.IsEmpty()) SetWindowShape(shape);

    int id = 1;
    for (std::u16string_view element : {OkElement, CancelElement, KeyValueElement}) {
        const SkinEntry entry = files_.LoadParsedSkinEntry(Section, element);
        auto button = std::make_unique<CBitmapBtn>();
        button->Create(*this, entry, id++);
        button->SetStateImages(normal_, over, down, normal_, entry);
        buttons_.push_back({std::u16string(element), std::move(button)});
    }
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
    const auto finish = [this](int result) {
        if (IsModal())
            EndModal(result);
        else
            Show(false);
    };
    if (notification.Control == Button(OkElement))
        finish(capturedKey_ != 0 ? ResultOk : ResultCancel);
    else if (notification.Control == Button(CancelElement))
        finish(ResultCancel);
}

void CSingleKey::OnPaint(ui::Canvas& canvas)
{
    if (normal_.IsEmpty())
        canvas.FillRect(ClientRect(), ui::Colour::Rgb(48, 48, 48));
    else
        canvas.Blit(normal_, {0, 0});
}

}  // namespace q72
