#pragma once
// A user's desktop for the journeys: a private X server with a window manager
// and a system tray, the simulated keyboard, the device host, the host application with the
// settings pages and a window of the test's own that records what is typed
// into it. The user's mouse and keyboard are synthesized with XTest (xdotool);
// what a user would see is read from that window, the registry, the
// simulator's trace and the screen. Every journey starts from a fresh desktop
// and a fresh registry; a journey that fails leaves a screenshot.

#include "common/ProfileDirectory.h"
#include "platform/ChildProcess.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"
#include "settings/frame/DataFiles.h"
#include "tests/outside/XvfbServer.h"
#include "tests/support/ProcessSession.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q72::test {

class Desktop : public ProcessSession {
protected:
    void SetUp() override;
    void TearDown() override;

    // Output of a helper program (xdotool, xwininfo, q72ctl...), or nothing when
    // it failed or did not end within 20 s.
    static std::optional<std::string> Run(const std::string& program, const std::vector<std::string>& arguments);
    static std::string InstalledProgram(std::string_view name);

    // The screen rectangle of the client area of the top-level window with that
    // title, as the window manager placed it.
    std::optional<ui::Rect> WindowArea(std::string_view title);
    std::optional<ui::Point> WindowOrigin(std::string_view title);
    // Where the system tray shows the keyboard's icon (the tray's panel).
    std::optional<ui::Rect> TrayArea() { return WindowArea("panel"); }
    // The tray icon is lit: the device host has taken the keyboard over.
    bool TrayShowsKeyboardInUse();
    std::string HostWindowTitle();
    // A page control's rectangle on the screen, from the skin the plug-in reads.
    std::optional<ui::Rect> PageArea(std::u16string_view section, std::u16string_view element);
    // The middle of a page control on the screen.
    std::optional<ui::Point> OnPage(std::u16string_view section, std::u16string_view element);
    // A point given in the page's own coordinates, on the screen.
    std::optional<ui::Point> OnPageAt(ui::Point point);
    // The middle of a control of one of the Assign-keys page's option panes.
    std::optional<ui::Point> OnPane(std::u16string_view section, std::u16string_view element);
    // Opens an option pane's image menu with its button and clicks one of its rows.
    void ChooseFromPaneMenu(std::u16string_view section, std::u16string_view button, int row);
    // The middle of a control of the host application's own window (its tabs).
    std::optional<ui::Point> OnHostWindow(std::u16string_view element);

    void Click(ui::Point at, int button = 1);
    void DoubleClick(ui::Point at);
    void MovePointer(ui::Point to);
    // Types on the X display into whatever window has the keyboard focus.
    void Type(std::string_view text);
    // Presses and releases one key, named as X names its keysym ("Return").
    void PressKey(std::string_view keysym);
    // Gives the keyboard focus to the test's own window.
    void FocusTypingTarget();
    // What reached the test's own window so far.
    std::string Typed() const;
    // Waits until the test's window has received `text` (and nothing else).
    bool WaitForTyped(std::string_view text);
    void SaveScreenshot(const std::string& name);
    // Waits for the file dialog with that title, types the path into its name
    // field and confirms it with Return; true once the dialog has closed.
    bool ChooseFile(std::string_view title, const std::string& path);
    // Waits for a warning dialog and clicks one of its buttons, placed by the
    // skin's section for that dialog ("WARNDLG2", "BTN_OK").
    bool AnswerWarning(std::u16string_view section, std::u16string_view button);
    // The screen once the settings window has finished drawing: two captures a
    // moment apart agree over its area.
    std::optional<ui::Bitmap> SettledScreen();
    // A settings change is saved before the device host is asked to reload it;
    // the reload follows within this pause.
    static void LetTheDeviceHostReload();
    const std::string& DisplayName() const { return xvfb_->Name(); }

    // The host application with the plug-in; its window is shown once this returns true.
    bool OpenSettings();
    // Ends the device host through its window, as the desktop's session end would.
    bool StopDeviceHost();
    // Presses a key of the simulated keyboard.
    bool Tap(std::string_view key);

    DataFiles files{Q72_INSTALL_FOLDER};

    // The profile directory as the registry holds it now.
    static ProfileDirectory StoredDirectory();
    static std::string FileText(const std::filesystem::path& path);
    // Whether two screen captures agree over an area (clipped to the screen).
    static bool SameArea(const ui::Bitmap& a, const ui::Bitmap& b, const ui::Rect& area);

private:
    bool AssignPageDrawn();
    // The xdotool command that brings the pointer to `at`, if it is not there already.
    std::vector<std::string> PointerTo(ui::Point at);

    std::unique_ptr<testing::XvfbServer> xvfb_;
    std::unique_ptr<platform::ChildProcess> windowManager_, systemTray_, deviceHost_, hostApp_, typingTarget_;
    std::filesystem::path typedPath_;
    std::optional<ui::Point> pointer_;
};

}  // namespace q72::test
