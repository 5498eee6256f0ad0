/*
 * Builds and runs the warning dialogs from a WarnDialogLook. The constructor copies the look's
 * names, and Create loads the pictures and makes the centred, shaped window with one button per
 * element. OnNotify maps each click to a result or to the don't-show value. Pictures must be
 * loaded before the buttons, because AddButton cuts their faces from them. Finish destroys a
 * modeless dialog, so a later Create builds the window again.
 */
#include "settings/controls/WarnDialog.h"

#include "common/RegistryNames.h"
#include "platform/Registry.h"
#include "platform/ui/Display.h"
#include "platform/ui/Region.h"
#include "platform/ui/controls/Controls.h"
#include "settings/frame/SkinPictures.h"

namespace q72 {

namespace {

constexpr std::u16string_view OkElement = u"BTN_OK";
constexpr std::u16string_view CancelElement = u"BTN_CANCEL";
constexpr std::u16string_view ExitElement = u"BTN_EXIT";
constexpr std::u16string_view DontShowElement = u"CHK_DISPLAY";

ui::TextFormat FormatOf(WarnDialogLook::Message layout)
{
    // A one-line message is cut with an ellipsis, and every other layout wraps at word breaks.
    if (layout == WarnDialogLook::Message::OneLine)
        return ui::TextFormat::SingleLine | ui::TextFormat::EndEllipsis | ui::TextFormat::NoPrefix;
    return ui::TextFormat::WordBreak | ui::TextFormat::NoPrefix;
}

}  // namespace

WarnDialog::WarnDialog(DataFiles& files, const WarnDialogLook& look, platform::RegistryStore& store)
    : files_(files), store_(store), section_(look.Section), normalName_(look.NormalPicture),
      overName_(look.OverPicture), downName_(look.DownPicture), maskName_(look.MaskPicture), layout_(look.Layout),
      messageFont_(u"Arial", 16, 500)
{
    // Element names are copied into owned strings, so the dialog keeps no view into the look.
    for (std::u16string_view element : look.Buttons) elements_.emplace_back(element);
}

WarnDialog::~WarnDialog()
{
    // The buttons go first, while the window they lie on still exists.
    buttons_.clear();
    Destroy();
}

void WarnDialog::SetMessage(std::u16string_view text)
{
    message_ = text;
    // Before the window exists the text is only stored, and the first paint draws it. Afterwards
    // only the message area is repainted.
    if (IsCreated()) Invalidate(MessageRect);
}

CBitmapBtn* WarnDialog::Button(std::u16string_view element) const
{
    for (const auto& button : buttons_) {
        if (button.Element == element) return button.Control.get();
    }
    return nullptr;
}

bool WarnDialog::Create(platform::WindowHandle owner)
{
    // A second call keeps the existing window and pictures untouched.
    if (IsCreated()) return true;
    normal_ = LoadSkinPicture(files_, normalName_);
    down_ = LoadSkinPicture(files_, downName_);
    // Without an over picture, hovering shows the down picture.
    over_ = overName_.empty() ? down_ : LoadSkinPicture(files_, overName_);
    const ui::Bitmap mask = LoadSkinPicture(files_, maskName_);

    // The size comes from the normal picture, else the mask, else FallbackSize. With both missing
    // on 1920×1080, the window is 460×200 at (730, 440).
    const ui::Size size = !normal_.IsEmpty() ? normal_.GetSize() : !mask.IsEmpty() ? mask.GetSize() : FallbackSize;
    const ui::Size screen = ui::Display::Current().ScreenSize();
    const ui::Rect place =
        ui::Rect::FromSize((screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width, size.height);
    if (!CreateTopLevel(place, "Warning", "CwarnDlg", ui::SurfaceKind::Popup, owner)) return false;

    // A mask that leaves nothing would make a window nobody can see or close.
    if (const ui::Region shape = ui::Region::FromMask(mask); !shape.IsEmpty()) SetWindowShape(shape);
    // Ids run 1, 2, … in the look's order. A button that cannot be made is skipped, but its id is
    // still used up.
    for (std::size_t i = 0; i < elements_.size(); ++i) AddButton(elements_[i], static_cast<int>(i) + 1);
    return true;
}

void WarnDialog::AddButton(std::u16string_view element, int id)
{
    const SkinEntry entry = files_.LoadParsedSkinEntry(section_, element);
    auto button = std::make_unique<CBitmapBtn>();
    if (!button->Create(*this, entry, id)) return;
    if (element == DontShowElement) {
        // A check box: the normal picture while clear, the down picture while ticked.
        button->SetStateImages(normal_, normal_, down_, down_, entry);
        button->SetToggleMode(true);
    } else {
        // For push buttons, the disabled face is the normal picture.
        button->SetStateImages(normal_, over_, down_, normal_, entry);
    }
    buttons_.push_back({std::u16string(element), std::move(button)});
}

int WarnDialog::DoModal(platform::WindowHandle owner)
{
    // -1 lies outside the button results 1 and 2.
    if (!Create(owner)) return -1;
    return RunModal();
}

void WarnDialog::Finish(int result)
{
    // Unlike SkinnedDialog, a modeless warning is destroyed rather than hidden, so showing it
    // again runs Create afresh.
    if (IsModal())
        EndModal(result);
    else
        Destroy();
}

void WarnDialog::OnPaint(ui::Canvas& canvas)
{
    if (normal_.IsEmpty())
        canvas.FillRect(ClientRect(), ui::Colour::Rgb(48, 48, 48));
    else
        canvas.Blit(normal_, {0, 0});
    // Message::None draws no text, even when a message has been set.
    if (layout_ == WarnDialogLook::Message::None || message_.empty()) return;
    canvas.DrawText(message_, MessageRect, messageFont_, ui::colours::White, FormatOf(layout_));
}

void WarnDialog::OnNotify(const ui::Notification& notification)
{
    if (notification.Code != ui::BN_CLICKED) return;
    for (const auto& button : buttons_) {
        // Clicks are matched by control; a click from any other control does nothing.
        if (button.Control.get() != notification.Control) continue;
        if (button.Element == OkElement) {
            // OnConfirm runs before Finish, so a subclass acts while the dialog is still up.
            OnConfirm();
            Finish(ResultOk);
        } else if (button.Element == CancelElement) {
            Finish(ResultCancel);
        } else if (button.Element == ExitElement) {
            // Exit ends with the OK result but skips OnConfirm.
            Finish(ResultOk);
        } else if (button.Element == DontShowElement) {
            // The value is written on each click, not when the dialog ends, so closing by Cancel
            // keeps the choice.
            StoreDontShow(button.Control->IsPressed());
        }
        return;
    }
}

void WarnDialog::StoreDontShow(bool ticked)
{
    // The caller's choice is kept only where the settings already are: a missing
    // settings key is not made here, and the warning then keeps appearing.
    auto key = platform::OpenKey(SettingsKey, store_);
    if (key) key->SetDword(dontShowValueName_, ticked ? 0 : 1);
}

void WarnDialog::OnMouseDown(const ui::MouseEvent& event)
{
    // Every warning is draggable, and SurfaceDrag ignores all but left presses.
    drag_.Press(*this, event);
}

void WarnDialog::OnMouseMove(const ui::MouseEvent& event)
{
    drag_.Move(*this, event);
}

void WarnDialog::OnMouseUp(const ui::MouseEvent& event)
{
    drag_.Release(event);
}

}  // namespace q72
