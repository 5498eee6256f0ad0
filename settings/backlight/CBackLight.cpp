/*
 * Runs the Backlight settings page by mirroring the current profile's current-mode lighting record
 * into the controls and turning each control event into a change of that record or of the shared
 * settings. Buttons, segments and sliders arrive through OnNotify and OnMessage and pass through
 * OnButton, OnSlider or a Choose method. They end in ChangeLighting or ShowColour, which save
 * through the page host, redraw every control from the stored values and post to the device host.
 * A timer repaints the preview key cap from PreviewAnimation, and RestartPreview restarts it after
 * each change. CreatePage builds the controls and the page picture that the other methods use.
 */
#include "settings/backlight/CBackLight.h"

#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/PulseTable.h"
#include "common/SharedSettings.h"
#include "platform/Messaging.h"
#include "platform/Random.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/controls/Controls.h"
#include "settings/controls/ControlMessages.h"
#include "settings/device/PageCommands.h"

#include <algorithm>
#include <string>

namespace q72 {
namespace {

namespace id = backlight_control;

constexpr int PageTemplateId = 5024;
// Brightness runs from 0 to 3, and the preview opacity is level * 255 / 3.
constexpr int HighestLightLevel = 3;
// Slider values outside 0..255 are dropped before they reach the colour record.
constexpr int HighestChannel = 255;
// The three values a record's LedMode takes: no effect, pulse, or cycle.
constexpr std::int32_t NoLedMode = 0;
constexpr std::int32_t PulseLedMode = 1;
constexpr std::int32_t CycleLedMode = 2;
// The device host's codes of the mode keys and brightness levels (message 2052).
constexpr std::uint32_t FirstModeCode = 241;
// Mode m travels as 241 + m and brightness level n as 250 + n, so levels 0..3 become 250..253.
constexpr std::uint32_t FirstLightCode = 250;

// The preview never shows a full channel: 255 is painted as 254.
PreviewColour ShownOnPreview(PreviewColour colour)
{
    const auto cap = [](std::int32_t channel) { return std::min(channel, 254); };
    return {cap(colour.Red), cap(colour.Green), cap(colour.Blue)};
}

std::int32_t JoinChannels(const std::array<std::int32_t, 3>& channels)
{
    // Red goes into the lowest byte, as ColourChannels unpacks it: channels {0x12, 0x34, 0x56}
    // give 0x563412. Callers keep each channel in 0..255, so no byte spills into the next one.
    return channels[0] | (channels[1] << 8) | (channels[2] << 16);
}

std::u16string Decimal(int value)
{
    // Every character std::to_string produces is ASCII, so widening each char to char16_t keeps
    // the text as it is.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

bool InRange(int value, int lowest, int highest)
{
    // Both ends are included: InRange(3, 0, 3) is true.
    return value >= lowest && value <= highest;
}

}  // namespace

// Each timer tick advances the animation on the record that is current at that moment. An empty
// frame, meaning the effect is waiting for the screen saver, leaves the preview as it is. A frame
// that is painted gets the same cap as any other preview colour.
CBackLight::CBackLight(PageHost& host, PreviewRandom random, RampEnds& lastRampEnds)
    : SettingsPage(host), animation_(std::move(random), lastRampEnds), timer_(*this, [this] {
          if (const auto frame = animation_.Tick(Lighting())) PaintPreview(ShownOnPreview(*frame));
      })
{}

CBackLight::~CBackLight()
{
    // The controls are members: destroy the window tree while they are whole.
    Destroy();
}

PreviewRandom CBackLight::SystemPreviewRandom()
{
    return [] { return platform::CryptographicRandom32(); };
}

RampEnds& CBackLight::PlugInRampEnds()
{
    // A function-local static, so every page built with the default shares one set of ramp ends
    // across page instances.
    static RampEnds ends{};
    return ends;
}

bool CBackLight::CreatePage(ui::Widget& parent, const ui::Rect& place)
{
    // Returns false when the child window from template 5024 cannot be made, and then no controls
    // are built.
    if (!CreateChild(parent, place, PageTemplateId, false, "CBackLight")) return false;
    DataFiles& files = Host().Files();
    // Four state pictures are loaded. The normal one becomes the page picture, and all four are
    // handed to the controls for their faces.
    const SkinStatePictures pictures = LoadSkinStatePictures(
        files, u"Assign", {SkinState::Normal, SkinState::Over, SkinState::Down, SkinState::Disable});
    picture_ = pictures[SkinState::Normal];
    controls_.Build(*this, files, pictures);
    // Fills the controls from the stored settings before the device switcher is set up.
    Refresh();
    // Finds this keyboard among the switcher's devices so the neighbour buttons can be enabled
    // from its index. With three devices, index 1 enables both buttons and index 2 enables only
    // Previous.
    switcher_.FindDevice(CSwitchDevice::ThisDeviceWord);
    const int index = switcher_.CurrentIndex();
    const int count = static_cast<int>(switcher_.Devices().size());
    controls_.NextDevice.Enable(index < count - 1);
    // Without this keyboard's own entry (index −1) there is no previous device either.
    controls_.PreviousDevice.Enable(index > 0);
    ShowMode(Host().State().Settings.CurrentMode);
    // Draws the switcher over the page picture, which needs the device found just above.
    ComposeFace();
    return true;
}

// Both indexes are clamped to their last entry. The reference points into the shared settings, so
// a write through it changes the stored record in memory before any save.
ModeLighting& CBackLight::Lighting()
{
    SharedSettings& settings = Host().State().Settings;
    // The settings store keeps both in range; a stray value must still not reach outside.
    const std::uint32_t profile = std::min<std::uint32_t>(settings.CurrentProfile, ProfileEntryCapacity - 1);
    const std::uint32_t mode = std::min<std::uint32_t>(settings.CurrentMode, ModeCount - 1);
    return settings.Directory.Entries[profile].ModeLighting[mode];
}

bool CBackLight::HardwarePlaybackOn()
{
    return Host().State().Settings.Directory.HardwarePlayback != 0;
}

void CBackLight::Refresh()
{
    // Rebuilds every control's look from the stored state. Save calls this after each change, so
    // the controls follow the store.
    const PlugInState& state = Host().State();
    const bool connected = state.DeviceConnected;
    controls_.HardwarePlayback.Enable(connected);
    // Only a connected keyboard reads the stored flag. A disconnected one keeps whatever pressed
    // look the button had.
    if (connected) controls_.HardwarePlayback.SetPressed(HardwarePlaybackOn());
    for (CBitmapBtn& segment : controls_.BrightnessSegments) segment.Enable(connected);
    controls_.Bright.Enable(connected);
    controls_.HardwarePlayback.Invalidate();
    controls_.Undo.Enable(state.UndoAvailable);

    const ModeLighting& lighting = Lighting();
    // A PWM above zero presses Brightest, and zero or below presses True colour, so exactly one of
    // the pair is pressed.
    controls_.Brightest.SetPressed(lighting.PWM > 0);
    controls_.TrueColour.SetPressed(lighting.PWM <= 0);
    // BrightnessNotice::None: redisplaying the stored level posts nothing to the device host or
    // the host application.
    ShowBrightness(ReadLightLevel(), BrightnessNotice::None);
    controls_.LightFx.SetPressed(lighting.LightFX != 0);
    controls_.Idle.SetPressed(lighting.Idle != 0);
    controls_.Pulse.SetPressed(lighting.LedMode == PulseLedMode);
    controls_.Cycle.SetPressed(lighting.LedMode == CycleLedMode);
    // Notify::No only redisplays the stored colour, so nothing is saved or posted.
    ShowColour(lighting.color, Notify::No);
    ShowSpeed(lighting.PulseSpeed);
    ShowEffectEnabling();
    ShowMode(state.Settings.CurrentMode);
}

void CBackLight::ShowMode(std::uint32_t mode)
{
    // Writes the mode into the shared settings as well, so Lighting() follows the mode key that is
    // shown.
    Host().State().Settings.CurrentMode = mode;
    for (std::size_t m = 0; m < controls_.Modes.size(); ++m) controls_.Modes[m].SetPressed(m == mode);
}

void CBackLight::ShowColour(std::int32_t colour, Notify notify)
{
    // A swatch is pressed only when its preset matches the colour exactly, so a colour taken from
    // the strip or the sliders may press none.
    for (std::size_t i = 0; i < ColourPresets.size(); ++i) controls_.Swatches[i].SetPressed(ColourPresets[i] == colour);
    const PreviewColour channels = ColourChannels(colour);
    const int values[] = {channels.Red, channels.Green, channels.Blue};
    for (std::size_t c = 0; c < 3; ++c) {
        controls_.ColourSliders()[c]->SetPosition(values[c]);
        controls_.ColourValues()[c]->SetCaption(Decimal(values[c]));
    }
    // The old colour is read before the write, so an unchanged colour neither saves nor posts.
    const std::int32_t old = Lighting().color;
    Lighting().color = colour;
    // The preview restarts even when nothing is saved, so a redisplay also resets the animation.
    RestartPreview();
    if (notify == Notify::Yes && colour != old) {
        // Save refreshes every control, which calls ShowColour again with Notify::No and restarts
        // the preview once more from the saved state.
        Save();
        RestartPreview();
        PostToDeviceHost(message::ApplyBacklight, 0, 0);
    }
}

void CBackLight::ShowBrightness(int level, BrightnessNotice notice)
{
    controls_.Bright.SetPosition(level);
    // Segment i is pressed when i + 1 is at most the level: level 2 presses segments 0 and 1.
    for (std::size_t i = 0; i < controls_.BrightnessSegments.size(); ++i)
        controls_.BrightnessSegments[i].SetPressed(static_cast<int>(i) + 1 <= level);
    // A settings key that cannot be opened keeps the level shown but not stored.
    WriteLightLevel(level);
    const bool tell = notice == BrightnessNotice::DeviceAndHostApplication;
    if (tell) PostToDeviceHost(message::SetBrightness, static_cast<platform::WParam>(level), 0);
    // Levels 0, 1, 2 and 3 give opacities 0, 85, 170 and 255.
    controls_.Preview.SetOpacity(static_cast<std::uint8_t>(level * 255 / HighestLightLevel));
    // The host application receives the level's code, 250 + level, only when the change came from
    // this page.
    if (tell) RelayThroughHostApplication(FirstLightCode + static_cast<std::uint32_t>(level));
}

void CBackLight::ShowSpeed(std::int32_t speed)
{
    // A speed the table lacks is shown as the device host plays it.
    const std::int32_t shown = EffectivePulseSpeed(speed);
    controls_.Speed.SetPosition(shown);
    for (std::size_t j = 0; j < controls_.SpeedSegments.size(); ++j)
        controls_.SpeedSegments[j].SetPressed(static_cast<std::int32_t>(j) + 1 <= shown);
}

void CBackLight::ShowEffectEnabling()
{
    // Under hardware playback the software effect controls are greyed. The effect choices also
    // need LightFX to be on.
    const bool software = !HardwarePlaybackOn();
    controls_.LightFx.Enable(software);
    controls_.LightFxText.Enable(software);
    const bool choices = software && Lighting().LightFX != 0;
    for (CBitmapBtn* choice : controls_.EffectChoices()) choice->Enable(choices);
    for (CBitmapBtn* label : controls_.EffectChoiceLabels()) label->Enable(choices);
}

// A pointer to the int32 field lets every single-field change share one sequence: write, save
// (which refreshes the controls), restart the preview, and post to the device host last.
void CBackLight::ChangeLighting(std::int32_t ModeLighting::*field, std::int32_t value)
{
    Lighting().*field = value;
    Save();
    RestartPreview();
    PostToDeviceHost(message::ApplyBacklight, 0, 0);
}

void CBackLight::Save()
{
    // Marks undo as available only after the host has stored the settings, then redraws every
    // control from the store.
    Host().SaveSettings();
    Host().State().UndoAvailable = true;
    Refresh();
}

void CBackLight::OnNotify(const ui::Notification& notification)
{
    // The three brightness segments have consecutive ids, so the second one gives level 2. The ten
    // speed segments give speeds 1..10.
    const int control = notification.Id;
    // The segments take any press the button reports, the others only clicks.
    if (InRange(control, id::FirstBrightnessSegment, id::FirstBrightnessSegment + 2)) {
        ShowBrightness(control - id::FirstBrightnessSegment + 1, BrightnessNotice::DeviceAndHostApplication);
        return;
    }
    if (InRange(control, id::FirstSpeedSegment, id::FirstSpeedSegment + 9)) {
        ChooseSpeed(control - id::FirstSpeedSegment + 1);
        return;
    }
    if (notification.Code == ui::BN_CLICKED) OnButton(control);
}

void CBackLight::OnButton(int control)
{
    // The three mode ids give modes 0..2. The eight swatch ids index ColourPresets 0..7, one for
    // each of its eight entries.
    if (InRange(control, id::FirstMode, id::FirstMode + 2)) {
        ChooseMode(control - id::FirstMode);
        return;
    }
    if (InRange(control, id::FirstSwatch, id::FirstSwatch + 7)) {
        ShowColour(ColourPresets[static_cast<std::size_t>(control - id::FirstSwatch)], Notify::Yes);
        return;
    }
    switch (control) {
    case id::Ok:
        // Everything is saved already: the host application only takes control back.
        if (Parent()) platform::PostMessage(Parent()->Handle(), platform::WM_COMMAND, host_message::CloseCommand, 0);
        break;
    case id::Undo: UndoLastChange(); break;
    // A save refreshes every look from the stored values, so the buttons below
    // only change the record.
    case id::TrueColour:
        // Only a real change saves, so pressing the rendering that is already chosen leaves the
        // record and the undo untouched.
        if (Lighting().PWM != 0) ChangeLighting(&ModeLighting::PWM, 0);
        break;
    case id::Brightest:
        if (Lighting().PWM != 1) ChangeLighting(&ModeLighting::PWM, 1);
        break;
    // Toggles LightFX: 0 becomes 1, and any nonzero stored value becomes 0.
    case id::LightFx: ChangeLighting(&ModeLighting::LightFX, Lighting().LightFX == 0 ? 1 : 0); break;
    case id::Idle: ChangeLighting(&ModeLighting::Idle, controls_.Idle.IsPressed() ? 0 : 1); break;
    case id::Pulse: ChooseEffect(PulseLedMode); break;
    case id::Cycle: ChooseEffect(CycleLedMode); break;
    case id::HardwarePlayback: SwitchHardwarePlayback(); break;
    case id::PreviousDevice: AskHostApplicationForNeighbour(switcher_, DeviceStep::Previous); break;
    case id::NextDevice: AskHostApplicationForNeighbour(switcher_, DeviceStep::Next); break;
    default: break;
    }
}

void CBackLight::OnSlider(int control, int value)
{
    // The value may come from anywhere: one a slider cannot take changes nothing.
    switch (control) {
    case id::RedSlider:
    case id::GreenSlider:
    case id::BlueSlider:
        // The red, green and blue slider ids are consecutive, so subtracting the red id gives
        // channel 0..2.
        if (InRange(value, 0, HighestChannel)) ChooseColourChannel(control - id::RedSlider, value);
        break;
    case id::BrightSlider:
        if (InRange(value, 0, HighestLightLevel)) ShowBrightness(value, BrightnessNotice::DeviceAndHostApplication);
        break;
    case id::CycleSlider:
        // Speeds run from 0 to one less than the pulse table's size.
        if (InRange(value, 0, static_cast<int>(PulseTable.size()) - 1)) ChooseSpeed(value);
        break;
    default: break;
    }
}

void CBackLight::ChooseColourChannel(int channel, int value)
{
    // Starts from the stored colour, not from the other sliders' positions, and replaces one
    // channel. Setting green to 0x80 on a stored 0x0000FF gives 0x0080FF.
    const PreviewColour stored = ColourChannels(Lighting().color);
    std::array<std::int32_t, 3> channels{stored.Red, stored.Green, stored.Blue};
    channels[static_cast<std::size_t>(channel)] = value;
    controls_.ColourValues()[static_cast<std::size_t>(channel)]->SetCaption(Decimal(value));
    ShowColour(JoinChannels(channels), Notify::Yes);
}

void CBackLight::ChooseSpeed(int speed)
{
    // An unchanged speed returns early, with no save and no new undo point.
    if (speed == Lighting().PulseSpeed) return;
    ShowSpeed(speed);
    ChangeLighting(&ModeLighting::PulseSpeed, speed);
}

void CBackLight::ChooseEffect(std::int32_t ledMode)
{
    // Choosing the chosen effect again leaves none.
    const CBitmapBtn& clicked = ledMode == PulseLedMode ? controls_.Pulse : controls_.Cycle;
    ChangeLighting(&ModeLighting::LedMode, clicked.IsPressed() ? NoLedMode : ledMode);
}

void CBackLight::ChooseMode(int mode)
{
    // The page shows the new mode only when the code comes back from the host
    // application (2052), as every page learns of a mode key.
    RelayThroughHostApplication(FirstModeCode + static_cast<std::uint32_t>(mode));
    // The device host takes mode + 1, so mode 0 is posted as 1.
    PostToDeviceHost(message::SetModeOrRecording, static_cast<platform::WParam>(mode + 1), 0);
    if (Parent()) Parent()->SetFocus();
}

void CBackLight::SwitchHardwarePlayback()
{
    // A reference to the stored flag, so the writes below change the settings in memory.
    std::uint32_t& hardwarePlayback = Host().State().Settings.Directory.HardwarePlayback;
    if (controls_.HardwarePlayback.IsPressed()) {
        ui::TopLevelWindow* owner = TopLevel();
        // Turning playback on needs the user's confirmation. Any answer but On leaves the button
        // up and the flag at 0, with nothing saved or posted. Only a firmware that is too old also
        // redraws the page.
        const HardwarePlaybackAnswer answer = ConfirmHardwarePlayback(
            Host().Files(), u"ManageProfile", owner ? owner->Handle() : platform::WindowHandle{});
        if (answer != HardwarePlaybackAnswer::On) {
            controls_.HardwarePlayback.SetPressed(false);
            hardwarePlayback = 0;
            if (answer == HardwarePlaybackAnswer::FirmwareTooOld) Refresh();
            return;
        }
        hardwarePlayback = 1;
    } else {
        hardwarePlayback = 0;
    }
    // A switch of the keyboard's playback, not a lighting change: the undo stays as it was.
    Host().SaveSettings();
    Refresh();
    // ReloadSettings, not ApplyBacklight: the device host is asked to reread the stored settings
    // as a whole.
    PostToDeviceHost(message::ReloadSettings, 0, 0);
}

void CBackLight::UndoLastChange()
{
    // UndoLastSave reports what it changed as bit flags. Only the renamed-profile bit reaches the
    // device host, as a wParam of 1.
    const std::uint32_t changes = Host().UndoLastSave();
    // Undo is one step only, so it stays unavailable until the next save.
    Host().State().UndoAvailable = false;
    Host().SaveSettings();
    Refresh();
    PostToDeviceHost(message::ReloadSettings, (changes & UndoRenamedProfile) != 0 ? 1 : 0, 0);
}

ui::LResult CBackLight::OnMessage(ui::MessageId message, ui::WParam w, ui::LParam l)
{
    switch (message) {
    // NotifyValue carries the value in wParam and the control id in lParam.
    case NotifyValue: OnSlider(static_cast<int>(l), static_cast<std::int32_t>(w)); break;
    case ProfileChangedMessage:
        // The page redraws only when the profile was actually taken over.
        if (TakeCurrentProfile(Host(), w)) Refresh();
        break;
    case message::KeyEvent: OnDeviceKey(w); break;
    case message::DevicePresence: DevicePresenceChanged(w, l); break;
    case message::ApplyBacklight:
        // The page host's colour is shown as it comes, full channels included.
        PaintPreview(ColourChannels(static_cast<std::int32_t>(w)));
        break;
    default: break;
    }
    return 0;
}

void CBackLight::OnDeviceKey(ui::WParam code)
{
    // Mode codes select mode code − 241, and the following line calls Refresh to load that mode's
    // record into the controls. Brightness codes 250..253 show level code − 250 with None, so the
    // level is not posted back out.
    if (code >= FirstModeCode && code < FirstModeCode + ModeCount) {
        ShowMode(static_cast<std::uint32_t>(code - FirstModeCode));
        Refresh();
    } else if (code >= FirstLightCode && code <= FirstLightCode + HighestLightLevel) {
        ShowBrightness(static_cast<int>(code - FirstLightCode), BrightnessNotice::None);
    }
}

void CBackLight::DevicePresenceChanged(ui::WParam present, ui::LParam tag)
{
    // Only a presence message carrying this page's tag changes the connected flag. Any presence
    // message still reloads the switcher's device list and redraws the page.
    if (tag == PresenceTag) {
        Host().State().DeviceConnected = present != 0;
        for (CBitmapBtn& segment : controls_.BrightnessSegments) segment.Enable(present != 0);
        controls_.Bright.Enable(present != 0);
    }
    switcher_.RefreshDevices();
    ComposeFace();
    Invalidate();
    Refresh();
}

void CBackLight::OnMouseDown(const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Left || !ColourStrip.Contains(event.Position)) return;
    ui::TopLevelWindow* top = TopLevel();
    if (!top) return;
    // The colour the user points at is the one on the screen.
    top->Paint();
    // The back buffer belongs to the top-level window, so the press point is moved into its
    // coordinates. A press at (10, 20) on a page placed at (100, 50) reads the pixel at (110, 70).
    const ui::Point offset = OffsetInTopLevel();
    const ui::Point at{offset.x + event.Position.x, offset.y + event.Position.y};
    const ui::Bitmap& shown = top->BackBuffer();
    if (!shown.Bounds().Contains(at)) return;
    ShowColour(static_cast<std::int32_t>(shown.ColourAt(at.x, at.y).ToColourRef()), Notify::Yes);
}

void CBackLight::OnShow(bool)
{
    // Showing or hiding only starts or stops the timer. The animation keeps its counter and ramps.
    FollowPreviewTimer();
}

void CBackLight::OnPaint(ui::Canvas& canvas)
{
    // face_ is the page picture with the device switcher drawn in, composed ahead of time in
    // ComposeFace.
    canvas.Blit(face_, {0, 0});
}

void CBackLight::RestartPreview()
{
    // The still colour is painted first, so a mode without an effect shows it and an animated one
    // starts from it.
    PaintPreview(ShownOnPreview(ColourChannels(Lighting().color)));
    // animates_ decides in FollowPreviewTimer whether the timer runs at all.
    animates_ = animation_.Restart(Lighting(), HardwarePlaybackOn());
    FollowPreviewTimer();
}

void CBackLight::PaintPreview(PreviewColour colour)
{
    // Clamps each channel into a byte: −3 paints as 0 and 300 as 255.
    const auto channel = [](std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    controls_.Preview.SetColour(channel(colour.Red), channel(colour.Green), channel(colour.Blue));
}

void CBackLight::FollowPreviewTimer()
{
    // The animation costs a repaint every tick: only while someone can see it.
    if (animates_ && IsVisible())
        timer_.Start(PreviewAnimation::TickPeriod);
    else
        timer_.Stop();
}

void CBackLight::ComposeFace()
{
    face_ = picture_;
    // A picture that is empty leaves face_ empty, and no switcher is drawn.
    if (face_.IsEmpty()) return;
    ui::Canvas canvas(face_);
    switcher_.DrawSwitcher(canvas, CSwitchDevice::SwitcherArea);
}

}  // namespace q72
