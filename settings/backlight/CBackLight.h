#pragma once

#include "common/ProfileDirectory.h"
#include "platform/ui/Timer.h"
#include "settings/backlight/BacklightControls.h"
#include "settings/backlight/PreviewAnimation.h"
#include "settings/device/CSwitchDevice.h"
#include "settings/frame/SettingsPage.h"

#include <array>
#include <cstdint>

namespace q72 {

// The Backlight page: for the current profile's current mode it sets the colour
// (eight presets, a colour strip on the page picture, red, green and blue sliders),
// true colour or brightest rendering, the effect (pulse or cycle, its speed, only
// under the screen saver), and for the keyboard the brightness level; it switches
// the mode, hardware playback and the shown keyboard of the family. A key cap
// previews the colour at the brightness and animates the effect while the page is
// shown. Every change is saved at once through the page host (with its one-step
// undo) and the device host is told to light the keyboard accordingly.
//
// Besides the page host's calls it takes the messages of SettingsPage.h: 1282 (the
// current profile changed), 2052 (codes 241..243 set the mode, 250..253 show a
// brightness level), 2055 (the keyboard came or went) and 2056 (a colour to preview),
// and its sliders' NotifyValue.
class CBackLight final : public SettingsPage {
public:
    // The swatches' colours in order, as a lighting record stores them (red lowest).
    static constexpr std::array<std::int32_t, 8> ColourPresets{0xFFFFFF, 0x00FF15, 0xFF3C00, 0xFF0000,
                                                               0x0000FF, 0xFF00C0, 0x001EFF, 0x00FFFF};
    // Where the page picture holds the colour strip: a press there takes the colour shown.
    static constexpr ui::Rect ColourStrip{257, 104, 352, 427};

    // The preview's random source and the ends of its last cycle ramps; by default
    // the system's cryptographic source and the ends kept for the whole plug-in.
    explicit CBackLight(PageHost& host, PreviewRandom random = SystemPreviewRandom(),
                        RampEnds& lastRampEnds = PlugInRampEnds());
    ~CBackLight() override;

    bool CreatePage(ui::Widget& parent, const ui::Rect& place) override;
    void Refresh() override;

    BacklightControls& Controls() { return controls_; }
    const PreviewAnimation& Animation() const { return animation_; }
    // The preview's timer runs: the page is shown and the mode has an effect to show.
    bool IsPreviewAnimating() const { return timer_.IsActive(); }

    static PreviewRandom SystemPreviewRandom();
    static RampEnds& PlugInRampEnds();

protected:
    void OnShow(bool visible) override;
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnNotify(const ui::Notification& notification) override;
    ui::LResult OnMessage(ui::MessageId id, ui::WParam w, ui::LParam l) override;

private:
    enum class Notify { No, Yes };
    // Whom a brightness level is told to besides the registry.
    enum class BrightnessNotice { None, DeviceAndHostApplication };

    ModeLighting& Lighting();
    bool HardwarePlaybackOn();

    void ShowMode(std::uint32_t mode);
    void ShowColour(std::int32_t colour, Notify notify);
    void ShowBrightness(int level, BrightnessNotice notice);
    void ShowSpeed(std::int32_t speed);
    void ShowEffectEnabling();

    void ChangeLighting(std::int32_t ModeLighting::*field, std::int32_t value);
    void Save();

    void OnButton(int id);
    void OnSegment(int id);
    void OnSlider(int id, int value);
    void ChooseColourChannel(int channel, int value);
    void ChooseSpeed(int speed);
    void ChooseEffect(std::int32_t ledMode);
    void ChooseMode(int mode);
    void SwitchHardwarePlayback();
    void UndoLastChange();
    void DevicePresenceChanged(ui::WParam present, ui::LParam tag);
    void OnDeviceKey(ui::WParam code);

    void RestartPreview();
    void PaintPreview(PreviewColour colour);
    void FollowPreviewTimer();
    void ComposeFace();

    ui::Bitmap picture_;  // the page's normal picture
    ui::Bitmap face_;     // the same with the device switcher drawn in
    BacklightControls controls_;
    CSwitchDevice switcher_;
    PreviewAnimation animation_;
    bool animates_ = false;
    ui::Timer timer_;
};

}  // namespace q72
