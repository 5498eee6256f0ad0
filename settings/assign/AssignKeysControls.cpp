/*
 * Creates the Assign-keys page's controls from the ASSIGNKEYS skin section: a local Builder loads
 * each control's skin entry and makes it a skinned button on the page with its control id, and
 * Build goes through the controls one by one. Build keeps the page pictures and the G-keys' skin
 * entries so that ShowAssigned can later swap a G-key's normal and hover pictures for the setted
 * one; until Build has run, ShowAssigned does nothing.
 */
#include "settings/assign/AssignKeysControls.h"

#include "settings/controls/SkinnedButton.h"
#include "settings/frame/DecimalText.h"

#include <string>

namespace q72 {
namespace {

constexpr std::u16string_view Section = u"ASSIGNKEYS";
constexpr int CaptionWeightBold = 700;

// Holds the page, files and pictures that every control needs, so creating a control takes one
// call.
class Builder {
public:
    Builder(ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures)
        : page_(page), files_(files), pictures_(pictures)
    {}

    // The button's skin entry, which the G-keys keep for their assigned look.
    SkinEntry Button(CBitmapBtn& button, std::u16string_view element, int id, ButtonLook look = ButtonLook::Push)
    {
        const SkinEntry entry = files_.LoadParsedSkinEntry(Section, element);
        CreateSkinnedButton(button, page_, entry, pictures_, id, look);
        return entry;
    }

    // A caption drawn inside the button, inset by the given margins.
    void Caption(CBitmapBtn& button, int left, int top, int right, int bottom)
    {
        const ui::Rect client = button.ClientRect();
        // Margins are measured in from the client rect: for a client rect of {0, 0, 200, 30},
        // Caption(10, 5, 21, 5) gives a caption rect of {10, 5, 179, 25}.
        button.SetCaptionRect({left, top, client.right - right, client.bottom - bottom});
        button.SetAlignment(CaptionAlignment::Left);
    }

private:
    ui::Widget& page_;
    DataFiles& files_;
    const SkinStatePictures& pictures_;
};

}  // namespace

void AssignKeysControls::Build(ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures)
{
    namespace id = assign_control;
    pictures_ = &pictures;
    Builder add(page, files, pictures);
    // Element names count from 1 while indexes and ids count from 0: k = 2 is GKEY_3 with id
    // FirstGKey + 2, 2003.
    for (std::size_t k = 0; k < GKeys.size(); ++k)
        keyAreas_[k] = add.Button(GKeys[k], u"GKEY_" + DecimalText(static_cast<std::int64_t>(k + 1)),
                                  id::FirstGKey + static_cast<int>(k));
    for (std::size_t m = 0; m < Modes.size(); ++m)
        add.Button(Modes[m], u"M" + DecimalText(static_cast<std::int64_t>(m + 1)), id::FirstMode + static_cast<int>(m));
    add.Button(Record, u"MR", id::Record);
    // These names must stay in the order of PaneTabs and OptionPaneKind.
    const std::u16string_view tabs[] = {u"PLAYBACK", u"DELAY", u"ADVANCED"};
    for (std::size_t p = 0; p < PaneTabs.size(); ++p)
        add.Button(PaneTabs[p], tabs[p], id::FirstPaneTab + static_cast<int>(p), ButtonLook::Toggle);
    add.Button(Ok, u"BTN_OK", id::Ok);
    add.Button(Undo, u"BTN_CANCEL", id::Undo);
    add.Button(HardwarePlayback, u"BTN_HWPLAYBACK", id::HardwarePlayback, ButtonLook::Toggle);

    add.Button(Profile, u"PROFILE", id::Profile);
    Profile.SetFontHeight(files.SkinFontSize());
    add.Caption(Profile, 10, 5, 21, 5);

    add.Button(MacroName, u"EDIT_MACRONAME", id::MacroName);
    MacroName.SetFontHeight(files.SkinFontSize());
    MacroName.SetEditLimit(MacroNameLimit);
    add.Caption(MacroName, 8, 5, 8, 5);

    add.Button(CurrentKey, u"TEXT_CURGKEY", id::CurrentKey);
    // The current-key caption takes its font from a separate entry, with its Left field as the
    // height and Extra as the face.
    const SkinEntry font = files.LoadParsedSkinEntry(Section, u"TEXT_CURGKEY_INFO");
    CurrentKey.SetFontHeight(font.Left);
    CurrentKey.SetFontFace(font.Extra);
    CurrentKey.SetFontWeight(CaptionWeightBold);

    add.Button(PreviousDevice, u"BTN_PREDEVICE", id::PreviousDevice);
    add.Button(NextDevice, u"BTN_NEXTDEVICE", id::NextDevice);
    add.Button(LightUp, u"BTN_LIGHTUP", id::LightUp);
    add.Button(LightDown, u"BTN_LIGHTDOWN", id::LightDown);
    add.Button(LightPercent, u"BTN_LIGHTPERCENT", id::LightPercent);
}

void AssignKeysControls::ShowAssigned(std::size_t key, bool assigned)
{
    // Out-of-range keys, calls before Build and unchanged states return early, so repeated calls
    // do not redraw.
    if (key >= GKeys.size() || !pictures_ || assigned_[key] == assigned) return;
    assigned_[key] = assigned;
    const SkinStatePictures& p = *pictures_;
    // Only the normal and hover pictures change; down and disabled keep the common ones, and
    // keyAreas_ gives each key's place in them.
    const ui::Bitmap& normal = assigned ? p[SkinState::Setted] : p[SkinState::Normal];
    const ui::Bitmap& over = assigned ? p[SkinState::Setted] : p[SkinState::Over];
    GKeys[key].SetStateImages(normal, over, p[SkinState::Down], p[SkinState::Disable], keyAreas_[key]);
}

}  // namespace q72
