#pragma once

#include "platform/ui/Widget.h"
#include "settings/frame/PageHost.h"

namespace q72 {

// Posted by the page host to every page when the current profile changed: W the
// profile index, L -1 (the page does not tell the device host).
inline constexpr ui::MessageId ProfileChangedMessage = 1282;

// A page of the plug-in (Assign keys, Manage profile, Backlight): a child window
// of the host application's window. The page host creates it hidden on first
// use, shows one page at a time and passes the host application's commands on,
// either by a call below or by posting the command's message to the page, which
// then arrives at OnMessage with its number and parameters unchanged:
//   1282 (profile index, -1)  the current profile changed: load it and redraw
//   2052 (device key code)    Assign keys, Backlight: a G-, M-, MR- or light key
//   2053 (key, playing)       Assign keys: a G-key starts or ends playing
//   2054 (w, l)               Assign keys: stop the key highlights
//   2055 (present, 7)         every page: the keyboard came or went
//                             (DeviceConnected is already set)
//   2056 (colour)             Backlight: the current colour swatch
class SettingsPage : public ui::Widget {
public:
    explicit SettingsPage(PageHost& host) : host_(host) {}

    // Makes the page's window, hidden, as a child of `parent` at `place`, with
    // every control from the skin; false when the page cannot be made.
    virtual bool CreatePage(ui::Widget& parent, const ui::Rect& place) = 0;
    // Brings the page in line with the plug-in state just before it is shown.
    virtual void Refresh() = 0;
    // Another page is about to be shown: take in what is being edited, close
    // open menus, stop a recording.
    virtual void Leave() {}
    // The host application asks for what is being edited to be taken in now
    // (and open menus to close).
    virtual void CommitEdits() {}
    // Assign keys: stop a recording under way (before a save).
    virtual void StopRecording() {}
    // Assign keys: a key event of the hook library (1034), for a recording.
    virtual void OnHookKey(ui::WParam /*virtualKey*/, ui::LParam /*flags*/) {}
    // Hardware playback was switched and saved, and the device host told to
    // reload: redraw the switch.
    virtual void OnHardwarePlaybackChanged() {}
    // Manage profile: how far storing a profile in the keyboard has come (0..100).
    virtual void OnStoreProgress(int /*percent*/) {}
    // The settings were reloaded from the registry: redraw from them.
    virtual void OnSettingsReloaded() {}

protected:
    PageHost& Host() { return host_; }

private:
    PageHost& host_;
};

}  // namespace q72
