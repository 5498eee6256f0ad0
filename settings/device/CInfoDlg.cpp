/*
 * Shows a modal, skinned popup that writes the software, keyboard and system details onto a copy
 * of the skin's "Information" picture, with three bitmap buttons on it. DoModal reads the details
 * first. Build then sizes and centres the window, shapes it by the mask, draws Lines() into face_
 * once and creates the buttons. OnPaint only blits face_ after that. Button clicks arrive through
 * OnNotify, Enter and Escape through FilterEvent, and mouse presses drive drag_ to move the
 * window.
 */
#include "settings/device/CInfoDlg.h"

#include "common/Utf16.h"
#include "platform/Shell.h"
#include "platform/ui/Display.h"
#include "platform/ui/Picture.h"
#include "platform/ui/controls/Controls.h"

namespace q72 {

using namespace platform;
using namespace ui;

namespace {

// Where the eight lines go on the picture.
constexpr Rect LineAreas[] = {
    {50, 80, 420, 110},  {50, 110, 420, 140}, {100, 140, 420, 170}, {100, 170, 420, 200},
    {50, 200, 420, 230}, {50, 230, 420, 260}, {50, 260, 420, 290},  {50, 290, 420, 320},
};

}  // namespace

// Only references are kept, so the data files and the registry store must outlive the dialog.
CInfoDlg::CInfoDlg(DataFiles& files, platform::RegistryStore& store) : files_(files), store_(store) {}

CInfoDlg::~CInfoDlg()
{
    // The buttons are members: destroy the window tree while they are whole.
    Destroy();
}

int CInfoDlg::DoModal(platform::WindowHandle owner)
{
    // Read before Build so that Lines(), which runs while the face is drawn, sees the current
    // values.
    information_ = ReadDeviceInformation(store_);
    // The window is built only once and a later call reuses it; a failed build returns −1 without
    // running the dialog.
    if (!IsCreated() && !Build(owner)) return -1;
    return RunModal();
}

std::vector<std::u16string> CInfoDlg::Lines() const
{
    auto text = [this](std::u16string_view key) { return files_.LoadText(u"InfoDlg", key); };
    return {
        text(u"Software") + u" " + information_.SoftwareVersion,
        text(u"USB"),
        text(u"VID") + u" 0x4D1A",
        text(u"PID") + u" 0x0C2D",
        text(u"Manufacturer") + u" Velmora",
        text(u"Product") + u" Velmora Q72 " + text(u"ProductName"),
        text(u"Firmware") + u" " + FirmwareOrNotAvailable(information_),
        text(u"Windows") + u" " + information_.WindowsText,
    };
}

bool CInfoDlg::Build(platform::WindowHandle owner)
{
    // All three states are loaded here so that AddButton can give each button its images from the
    // same set.
    pictures_ = LoadSkinStatePictures(files_, u"Information", {SkinState::Normal, SkinState::Over, SkinState::Down});
    const Bitmap& normal = pictures_[SkinState::Normal];
    // Without a normal picture the window takes FallbackSize, so the texts still have room.
    const Size size = normal.IsEmpty() ? FallbackSize : normal.GetSize();
    const Size screen = Display::Current().ScreenSize();
    // Centred on the screen: a 480×400 dialog on a 1920×1080 screen starts at (720, 340).
    const Rect place =
        Rect::FromSize((screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width, size.height);
    if (!CreateTopLevel(place, Utf16ToUtf8(files_.LoadSkinEntry(u"GLOBAL", u"TIP")), "CInfoDlg", SurfaceKind::Popup,
                        owner))
        return false;
    // When there is no mask picture, SetWindowShape is not called.
    if (const Bitmap mask = LoadSkinPicture(files_, u"Information_mask.bmp"); !mask.IsEmpty())
        SetWindowShape(Region::FromMask(mask));

    // face_ is drawn only here; a black bitmap of the same size is used when the picture is
    // missing.
    face_ = normal.IsEmpty() ? Bitmap(size.width, size.height, colours::Black) : normal;
    Canvas canvas(face_);
    const Font font(u"Arial", 20, 700);
    const std::vector<std::u16string> lines = Lines();
    // Line i goes into LineAreas[i], so Lines() must return no more than the eight areas; text too
    // wide for its area ends in an ellipsis.
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas.DrawText(lines[i], LineAreas[i], font, colours::White,
                        TextFormat::Left | TextFormat::SingleLine | TextFormat::EndEllipsis | TextFormat::NoPrefix);

    AddButton(ok_, u"BTN_OK", OkId);
    AddButton(info_, u"BTN_INFO", InfoId);
    AddButton(copy_, u"BTN_COPY", CopyId);
    return true;
}

void CInfoDlg::AddButton(CBitmapBtn& button, std::u16string_view element, int id)
{
    const SkinEntry entry = files_.LoadParsedSkinEntry(u"INFO", element);
    // A button that cannot be created gets no state images.
    if (!button.Create(*this, entry, id)) return;
    button.SetStateImages(pictures_, entry);
}

void CInfoDlg::OnShow(bool visible)
{
    if (visible) SetFocus();
}

void CInfoDlg::OnPaint(Canvas& canvas)
{
    canvas.Blit(face_, {0, 0});
}

void CInfoDlg::OnNotify(const Notification& notification)
{
    // Only clicks count; a secondary-button press on a button does nothing here.
    if (notification.Code != BN_CLICKED) return;
    switch (notification.Id) {
    // Only the OK button closes the dialog (IDOK); Info and Copy leave it open.
    case OkId: EndModal(IDOK); break;
    case InfoId: OpenWebPage(); break;
    case CopyId: CopyToClipboard(); break;
    default: break;
    }
}

void CInfoDlg::OpenWebPage()
{
    // What the opened browser does is its own affair; a link that cannot be opened is let be.
    (void)platform::ShellExecute("open", Utf16ToUtf8(files_.LoadText(u"Link", u"SOFTWARE_LINK")));
}

void CInfoDlg::CopyToClipboard()
{
    // A clipboard that another program holds is let be, as when it is busy.
    (void)Display::Current().SetClipboardText(DeviceInformationText(information_));
}

void CInfoDlg::OnMouseDown(const MouseEvent& event)
{
    // Press, Move and Release are forwarded in this order so drag_ can follow one drag; a lost
    // capture ends it through OnCaptureLost.
    drag_.Press(*this, event);
}

void CInfoDlg::OnMouseMove(const MouseEvent& event)
{
    drag_.Move(*this, event);
}

void CInfoDlg::OnMouseUp(const MouseEvent& event)
{
    drag_.Release(event);
}

bool CInfoDlg::FilterEvent(Widget& /*target*/, const Event& event)
{
    // Every event but a key press goes on unhandled (false).
    if (event.Type() != EventType::KeyDown) return false;
    const auto key = static_cast<const KeyEvent&>(event).VirtualKey;
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    // As the system's dialogs do: Enter is OK, Escape is Cancel.
    EndModal(key == VK_RETURN ? IDOK : IDCANCEL);
    // True consumes the key, so no control also receives it.
    return true;
}

}  // namespace q72
