/*
 * Creates every Backlight page control from the skin's BACKLIGHT section. The device buttons come
 * from ASSIGNKEYS instead. A local Builder keeps the page, the data files and the page's state
 * pictures, so each control needs only its element name, id and look. Build creates the controls
 * one by one in the order they stack on the page.
 */
#include "settings/backlight/BacklightControls.h"

#include "settings/controls/SkinnedButton.h"
#include "settings/frame/DecimalText.h"

#include <string>

namespace q72 {
namespace {

constexpr std::u16string_view Section = u"BACKLIGHT";
// The device buttons sit where they sit on the Assign-keys page.
constexpr std::u16string_view DeviceButtonSection = u"ASSIGNKEYS";

class Builder {
public:
    Builder(ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures)
        : page_(page), files_(files), pictures_(pictures)
    {}

    // By default the section is BACKLIGHT; passing another section places a button by that
    // section's entry while it is still cut from this page's pictures.
    void Button(CBitmapBtn& button, std::u16string_view element, int id, ButtonLook look = ButtonLook::Push,
                std::u16string_view section = Section)
    {
        CreateSkinnedButton(button, page_, files_, pictures_, section, element, id, look);
    }

    template <std::size_t N>
    void Numbered(std::array<CBitmapBtn, N>& buttons, std::u16string_view prefix, int firstId,
                  ButtonLook look = ButtonLook::Push)
    {
        // Element names are numbered from 1 and ids from firstId: with the prefix "BTN_M" and
        // FirstMode, i = 0 gives "BTN_M1" with id 1101, and i = 2 gives "BTN_M3" with id 1103.
        for (std::size_t i = 0; i < N; ++i)
            Button(buttons[i], std::u16string(prefix) + DecimalText(static_cast<std::int64_t>(i + 1)),
                   firstId + static_cast<int>(i), look);
    }

    void Slider(CPngHSliderBar& slider, std::u16string_view element, int id, std::u16string_view thumb, int maximum,
                int start = 0)
    {
        const SkinEntry entry = files_.LoadParsedSkinEntry(Section, element);
        // When the slider window cannot be made, the range, background and position are left
        // unset.
        if (!slider.Create(page_, entry.Rectangle(), id, LoadSkinPicture(files_, thumb))) return;
        slider.SetRange(0, maximum);
        // The track background is the normal page picture cut at the slider's skin rectangle, so
        // the slider matches the page behind it.
        slider.SetBackgroundPicture(CutSkinPicture(pictures_[SkinState::Normal], entry));
        slider.SetPosition(start);
    }

    void Preview(CColorBtn& preview)
    {
        Button(preview, u"BTN_CAPS", backlight_control::Preview);
        const ui::Bitmap cap = LoadSkinPicture(files_, u"Caps.bmp");
        // The whole Caps.bmp picture is laid over the preview button at its top-left corner.
        preview.SetOverlay(cap, cap.Bounds(), {0, 0});
    }

private:
    ui::Widget& page_;
    DataFiles& files_;
    const SkinStatePictures& pictures_;
};

}  // namespace

void BacklightControls::Build(ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures)
{
    namespace id = backlight_control;
    Builder add(page, files, pictures);
    add.Numbered(Modes, u"BTN_M", id::FirstMode);
    add.Numbered(Swatches, u"COLOR_", id::FirstSwatch, ButtonLook::Toggle);
    add.Button(Ok, u"BTN_OK", id::Ok);
    add.Button(Undo, u"BTN_CANCEL", id::Undo);
    add.Button(TrueColour, u"BTN_TRUE", id::TrueColour);
    add.Button(Brightest, u"BTN_MAX", id::Brightest);
    add.Button(LightFx, u"BTN_LIGHTFX", id::LightFx);
    // Every label shares the single id Label, so these controls can be placed but not told apart
    // by id.
    add.Button(LightFxText, u"BTN_LIGHTFX_TEXT", id::Label);
    add.Button(Idle, u"BTN_IDLE", id::Idle);
    add.Button(IdleText, u"BTN_IDLE_TEXT", id::Label);
    add.Button(Pulse, u"BTN_PULSE", id::Pulse);
    add.Button(PulseText, u"BTN_PULSE_TEXT", id::Label);
    add.Button(Cycle, u"BTN_CYCLE", id::Cycle);
    add.Button(CycleText, u"BTN_CYCLE_TEXT", id::Label);
    // The Bright range of 0..3 matches the three BR segments, and the Speed range of 0..10 matches
    // the ten CY segments; Speed starts at position 7.
    add.Slider(Bright, u"BRIGHT", id::BrightSlider, u"s.png", 3);
    add.Slider(Speed, u"CYCLE", id::CycleSlider, u"s.png", 10, 7);
    add.Slider(Red, u"RED", id::RedSlider, u"over.png", 255);
    add.Slider(Green, u"GREEN", id::GreenSlider, u"over.png", 255);
    add.Slider(Blue, u"BLUE", id::BlueSlider, u"over.png", 255);
    add.Button(RedValue, u"BTN_RED", id::Label);
    add.Button(GreenValue, u"BTN_GREEN", id::Label);
    add.Button(BlueValue, u"BTN_BLUE", id::Label);
    // The three number fields start at "0", which matches the colour sliders' default position of
    // 0.
    for (CBitmapBtn* value : ColourValues()) value->SetCaption(u"0");
    add.Numbered(BrightnessSegments, u"BR_", id::FirstBrightnessSegment);
    add.Numbered(SpeedSegments, u"CY_", id::FirstSpeedSegment);
    add.Button(HardwarePlayback, u"BTN_HWPLAYBACK", id::HardwarePlayback, ButtonLook::Toggle);
    // The previous and next device buttons are placed where they sit on the Assign-keys page.
    add.Button(PreviousDevice, u"BTN_PREDEVICE", id::PreviousDevice, ButtonLook::Push, DeviceButtonSection);
    add.Button(NextDevice, u"BTN_NEXTDEVICE", id::NextDevice, ButtonLook::Push, DeviceButtonSection);
    add.Preview(Preview);
}

}  // namespace q72
