/*
 * Test fixture that builds a whole desktop for end-to-end journeys and drives it as a user would.
 * SetUp starts an Xvfb display, a window manager, a tray, the simulated keyboard, the device host
 * and a typing window, in that order, each step waiting for the last. TearDown ends them in
 * reverse. Helpers turn skin rectangles into screen points by adding window origins. They send
 * pointer and key input through xdotool, and read window places from xwininfo and pixels from
 * screen captures. pointer_ remembers where the pointer was last sent, so a move to the same point
 * is skipped.
 */
#include "tests/e2e/Desktop.h"

#include "common/MessageCatalogue.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/Registry.h"
#include "platform/ui/Picture.h"
#include "settings/assign/CAdvancedOption.h"
#include "settings/assign/OptionPaneOwner.h"
#include "tests/e2e/ScreenCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace q72::test {

using namespace std::chrono_literals;

namespace {

// Where the host application's window shows the pages, in its client area.
constexpr ui::Point PageOrigin{12, 77};
// Title the typing target's window carries, used both to find it with xwininfo and to focus it
// with an anchored xdotool search.
constexpr std::string_view TypingTargetTitle = "Typing target";

// Reads the integer that follows a label in xwininfo's report. For "Width: 640" with label
// "Width:", atoi skips the space and returns 640. A missing label gives nothing.
std::optional<int> Coordinate(const std::string& report, const std::string& label)
{
    const auto at = report.find(label);
    if (at == std::string::npos) return std::nullopt;
    return std::atoi(report.c_str() + at + label.size());
}

// Does nothing for an empty pointer. A child still running is killed, and the 10 s wait then
// collects it before the handle is dropped.
void Close(std::unique_ptr<platform::ChildProcess>& program)
{
    if (!program) return;
    if (!program->Wait(0ms)) program->Kill();
    program->Wait(10s);
    program.reset();
}

}  // namespace

void Desktop::SetUp()
{
    StartSession("q72-journey");
    // This is set before any child is started, so every program launched below inherits it.
    setenv("VELMORA_INJECTOR", "xtest", 1);
    xvfb_ = std::make_unique<testing::XvfbServer>("1280x800x24");
    if (xvfb_->Name().empty()) GTEST_SKIP() << "Xvfb is not available";
    // DISPLAY points every later child and every xdotool or xwininfo run at this private server.
    setenv("DISPLAY", xvfb_->Name().c_str(), 1);
    windowManager_ = platform::ChildProcess::Start("/usr/bin/evilwm", {"-display", xvfb_->Name(), "-fn", "fixed"});
    ASSERT_TRUE(windowManager_) << "evilwm is needed (scripts/packages.txt installs it)";
    systemTray_ = platform::ChildProcess::Start("/usr/bin/trayer", {"--widthtype", "request"});
    ASSERT_TRUE(systemTray_) << "trayer is needed (scripts/packages.txt installs it)";

    // The installer's machine keys, as scripts/run writes them.
    auto machine = platform::CreateKey(MachineSettingsKey);
    ASSERT_TRUE(machine);
    // The machine keys are written before the device host starts, because it reads them as it
    // comes up.
    machine->SetString(RegistryValues::Path, Utf8ToUtf16(Q72_INSTALL_FOLDER));
    machine->SetString(RegistryValues::Dll, u"Morvane");
    machine->SetString(RegistryValues::Name, u"Velmora Q72");
    machine->SetString(RegistryValues::DeviceType, u"Keyboard");

    // What the keyboard plays by itself reaches the desktop as a real keyboard's keys would.
    ASSERT_EQ(RunToEnd(Q72_SIM_PATH, {"start", "--type", "--busy", "20"}), 0) << "the simulated keyboard";
    deviceHost_ = platform::ChildProcess::Start(Q72HID_PATH, {});
    ASSERT_TRUE(deviceHost_);
    ASSERT_TRUE(Eventually([] { return WindowExists(DeviceHostWindowName); })) << "the device host's window";

    // The device host takes the keyboard over 2 s after it starts; until then the
    // keyboard plays its own keys. Every journey starts with the keyboard in use.
    ASSERT_TRUE(Eventually([this] { return TrayShowsKeyboardInUse(); }, 20s)) << "the tray icon lights up";

    // The typing target is started last, once the keyboard is in use, so nothing typed before then
    // lands in it.
    typedPath_ = folder_ + "/typed.txt";
    typingTarget_ = platform::ChildProcess::Start(TYPING_TARGET_PATH, {typedPath_.string()});
    ASSERT_TRUE(typingTarget_);
    ASSERT_TRUE(Eventually([this] { return WindowOrigin(TypingTargetTitle).has_value(); }, 20s))
        << "the test's own window";
}

void Desktop::TearDown()
{
    // The screenshot is taken first, while every window is still on the screen.
    if (HasFailure() && xvfb_ && !xvfb_->Name().empty())
        SaveScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    if (hostApp_) {
        // The host application is closed through its window before the device host, and the exit
        // codes check for a clean end. Close then only collects the process, or kills it if it
        // hangs.
        platform::PostMessage(platform::FindWindowByClass(HostApplicationClassName), platform::WM_CLOSE);
        EXPECT_EQ(hostApp_->Wait(10s), 0) << "the host application ends through its window";
        Close(hostApp_);
    }
    if (deviceHost_) {
        platform::PostMessage(platform::FindWindowByName(DeviceHostWindowName), platform::WM_CLOSE);
        EXPECT_EQ(deviceHost_->Wait(10s), 0) << "the device host ends through its window";
        Close(deviceHost_);
    }
    CloseWindowNamed(TrayWindowName);
    CloseWindowNamed(DisplayWindowName);
    RunToEnd(Q72_SIM_PATH, {"stop"});
    Close(typingTarget_);
    Close(systemTray_);
    Close(windowManager_);
    // Xvfb goes only after every X client has ended, and DISPLAY and the session are cleared after
    // it.
    xvfb_.reset();
    unsetenv("DISPLAY");
    session_.reset();
}

std::optional<std::string> Desktop::Run(const std::string& program, const std::vector<std::string>& arguments)
{
    auto process = platform::ChildProcess::Start(program, arguments, platform::ChildProcess::Output::Capture);
    if (!process) return std::nullopt;
    std::string output;
    const auto end = std::chrono::steady_clock::now() + 20s;
    // Lines are read with a 1 s timeout for up to 20 s in all. An empty read counts as the end
    // only once the process has exited.
    while (std::chrono::steady_clock::now() < end) {
        const auto line = process->ReadLine(1s);
        if (!line) {
            if (process->Wait(0ms)) break;
            continue;
        }
        output += *line + "\n";
    }
    const auto status = process->Wait(1s);
    if (!status) process->Kill();
    // status is empty when the program did not end. It then also differs from 0, so a hung program
    // and a failed one both give nothing.
    if (status != 0) return std::nullopt;
    return output;
}

std::string Desktop::InstalledProgram(std::string_view name)
{
    return std::string(Q72_INSTALL_FOLDER) + "/" + std::string(name);
}

std::optional<ui::Rect> Desktop::WindowArea(std::string_view title)
{
    const auto report = Run("/usr/bin/xwininfo", {"-display", xvfb_->Name(), "-name", std::string(title)});
    // A window that is not mapped yet has no place on the screen that a click could reach.
    if (!report || report->find("Map State: IsViewable") == std::string::npos) return std::nullopt;
    const auto x = Coordinate(*report, "Absolute upper-left X:");
    const auto y = Coordinate(*report, "Absolute upper-left Y:");
    const auto width = Coordinate(*report, "Width:");
    const auto height = Coordinate(*report, "Height:");
    if (!x || !y || !width || !height) return std::nullopt;
    // xwininfo's absolute position and size become a rectangle at x, y of that width and height.
    return ui::Rect::FromSize(*x, *y, *width, *height);
}

bool Desktop::TrayShowsKeyboardInUse()
{
    // The icon's keyboard is drawn orange while the keyboard is in use, grey otherwise.
    constexpr ui::Colour Lit = ui::Colour::Rgb(0xFF, 0x88, 0x00);
    const auto tray = TrayArea();
    const auto screen = CaptureScreen(xvfb_->Name());
    if (!tray || !screen) return false;
    // The tray rectangle is clipped to the screen. One exactly orange pixel anywhere in it counts
    // as lit.
    for (int y = std::max(tray->top, 0); y < std::min(tray->bottom, screen->Height()); ++y)
        for (int x = std::max(tray->left, 0); x < std::min(tray->right, screen->Width()); ++x)
            if (screen->ColourAt(x, y) == Lit) return true;
    return false;
}

std::optional<ui::Point> Desktop::WindowOrigin(std::string_view title)
{
    const auto area = WindowArea(title);
    if (!area) return std::nullopt;
    return ui::Point{area->left, area->top};
}

std::string Desktop::HostWindowTitle()
{
    // The host application names its window with the skin's tip.
    return Utf16ToUtf8(files.LoadSkinEntry(u"GLOBAL", u"TIP"));
}

std::optional<ui::Rect> Desktop::PageArea(std::u16string_view section, std::u16string_view element)
{
    // The skin gives the control in page coordinates. The window origin and PageOrigin move it
    // onto the screen: a control left of 10 in a window at x 100 starts at 100 + 12 + 10 = 122.
    const ui::Rect control = files.LoadParsedSkinEntry(section, element).Rectangle();
    const auto window = WindowOrigin(HostWindowTitle());
    // An empty skin rectangle means the skin has no such control.
    if (control.IsEmpty() || !window) return std::nullopt;
    return control.Offset(window->x + PageOrigin.x, window->y + PageOrigin.y);
}

std::optional<ui::Point> Desktop::OnPage(std::u16string_view section, std::u16string_view element)
{
    const auto area = PageArea(section, element);
    if (!area) return std::nullopt;
    // Integer midpoint: left 10 and right 31 give x 20.
    return ui::Point{(area->left + area->right) / 2, (area->top + area->bottom) / 2};
}

std::optional<ui::Point> Desktop::OnPageAt(ui::Point point)
{
    const auto window = WindowOrigin(HostWindowTitle());
    if (!window) return std::nullopt;
    return ui::Point{window->x + PageOrigin.x + point.x, window->y + PageOrigin.y + point.y};
}

std::optional<ui::Point> Desktop::OnPane(std::u16string_view section, std::u16string_view element)
{
    const auto point = OnPage(section, element);
    if (!point) return std::nullopt;
    // Pane controls use the same skin coordinates as page controls, shifted by where the pane sits
    // on the page.
    return ui::Point{point->x + OptionPanePosition.x, point->y + OptionPanePosition.y};
}

void Desktop::ChooseFromPaneMenu(std::u16string_view section, std::u16string_view button, int row)
{
    const auto area = PageArea(section, button);
    ASSERT_TRUE(area) << "the skin places the menu button";
    // The dereference rests on the assertion above, since OnPane succeeds whenever PageArea does.
    Click(*OnPane(section, button));
    // The menu opens under its button, one row of MenuRowHeight pixels per entry.
    constexpr int RowHeight = CAdvancedOption::MenuRowHeight;
    // The click goes 50 pixels in from the button's left edge, in the middle of the chosen row.
    // Row 2 with rows 20 pixels high lands at the button's bottom + 40 + 10.
    Click({area->left + OptionPanePosition.x + 50,
           area->bottom + OptionPanePosition.y + row * RowHeight + RowHeight / 2});
}

std::optional<ui::Point> Desktop::OnHostWindow(std::u16string_view element)
{
    const ui::Rect control = files.LoadParsedSkinEntry(u"HOSTAPP", element).Rectangle();
    const auto window = WindowOrigin(HostWindowTitle());
    if (control.IsEmpty() || !window) return std::nullopt;
    // Host window controls are offset by the window origin only, without PageOrigin, because they
    // are not on a page.
    return ui::Point{window->x + (control.left + control.right) / 2, window->y + (control.top + control.bottom) / 2};
}

std::vector<std::string> Desktop::PointerTo(ui::Point at)
{
    // xdotool's --sync waits for the pointer to move, which it never does when
    // it is there already: the command would hang until xdotool gives up.
    if (pointer_ && pointer_->x == at.x && pointer_->y == at.y) return {};
    // The target is remembered here, before the command runs, so the next call to the same point
    // returns no move.
    pointer_ = at;
    return {"mousemove", "--sync", std::to_string(at.x), std::to_string(at.y)};
}

void Desktop::Click(ui::Point at, int button)
{
    std::vector<std::string> command = PointerTo(at);
    // When the pointer is already there, only the click itself is sent.
    command.insert(command.end(), {"click", std::to_string(button)});
    EXPECT_TRUE(Run("/usr/bin/xdotool", command)) << "click at " << at.x << "," << at.y;
}

void Desktop::DoubleClick(ui::Point at)
{
    std::vector<std::string> command = PointerTo(at);
    // Two clicks of button 1, 80 ms apart.
    command.insert(command.end(), {"click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(Run("/usr/bin/xdotool", command)) << "double-click at " << at.x << "," << at.y;
}

void Desktop::MovePointer(ui::Point to)
{
    const std::vector<std::string> command = PointerTo(to);
    // An empty command means the pointer is already in place, and xdotool is not run at all.
    if (!command.empty()) {
        EXPECT_TRUE(Run("/usr/bin/xdotool", command));
    }
}

void Desktop::Type(std::string_view text)
{
    // The 120 ms between keys gives the target time to receive each one.
    EXPECT_TRUE(Run("/usr/bin/xdotool", {"type", "--delay", "120", std::string(text)})) << "typing " << text;
}

void Desktop::PressKey(std::string_view keysym)
{
    EXPECT_TRUE(Run("/usr/bin/xdotool", {"key", std::string(keysym)})) << "pressing " << keysym;
}

void Desktop::FocusTypingTarget()
{
    const auto origin = WindowOrigin(TypingTargetTitle);
    ASSERT_TRUE(origin);
    // The window manager gives the focus to the window under the pointer.
    std::vector<std::string> command = PointerTo({origin->x + 20, origin->y + 20});
    command.insert(command.end(),
                   {"search", "--name", "^" + std::string(TypingTargetTitle) + "$", "windowfocus", "--sync"});
    EXPECT_TRUE(Run("/usr/bin/xdotool", command));
}

ProfileDirectory Desktop::StoredDirectory()
{
    ProfileDirectory directory{};
    // Without the settings key, the zero-initialised directory is returned.
    if (const auto key = platform::OpenKey(SettingsKey)) ReadDirectory(*key, directory);
    return directory;
}

std::string Desktop::FileText(const std::filesystem::path& path)
{
    // Opened in binary mode so the bytes come back unchanged. A file that cannot be opened gives
    // an empty string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Desktop::SameArea(const ui::Bitmap& a, const ui::Bitmap& b, const ui::Rect& area)
{
    // Clipped to the size of a only.
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, a.Height()); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, a.Width()); ++x)
            if (a.ColourAt(x, y) != b.ColourAt(x, y)) return false;
    return true;
}

std::string Desktop::Typed() const
{
    return FileText(typedPath_);
}

bool Desktop::WaitForTyped(std::string_view text)
{
    // Waits up to 15 s for at least as many bytes as expected, then needs an exact match. Extra or
    // wrong characters fail.
    return Eventually([&] { return Typed().size() >= text.size(); }, 15s) && Typed() == text;
}

void Desktop::SaveScreenshot(const std::string& name)
{
    std::filesystem::create_directories(SCREENSHOT_FOLDER);
    // The file is named after the test.
    const std::string path = std::string(SCREENSHOT_FOLDER) + "/" + name + ".png";
    const auto screen = CaptureScreen(xvfb_->Name());
    if (screen && ui::SavePng(*screen, path)) std::cerr << "screenshot: " << path << "\n";
}

bool Desktop::ChooseFile(std::string_view title, const std::string& path)
{
    std::optional<ui::Rect> dialog;
    // The dialog's rectangle is saved by the wait, so the pointer below can move onto it.
    if (!Eventually([&] { return (dialog = WindowArea(title)).has_value(); })) return false;
    // Its name field has the focus, and the window manager focuses the window under the pointer.
    MovePointer({dialog->left + 20, dialog->top + 10});
    Type(path);
    PressKey("Return");
    // Typing the path and pressing Return count as done only once the dialog has gone.
    return Eventually([&] { return !WindowArea(title); });
}

bool Desktop::AnswerWarning(std::u16string_view section, std::u16string_view button)
{
    constexpr std::string_view WarningTitle = "Warning";
    std::optional<ui::Rect> dialog;
    const ui::Rect control = files.LoadParsedSkinEntry(section, button).Rectangle();
    if (control.IsEmpty() || !Eventually([&] { return (dialog = WindowArea(WarningTitle)).has_value(); })) return false;
    // The skin gives the button's place relative to the dialog's client area, so the dialog's
    // origin is added to its middle.
    Click({dialog->left + (control.left + control.right) / 2, dialog->top + (control.top + control.bottom) / 2});
    return Eventually([&] { return !WindowArea(WarningTitle); });
}

std::optional<ui::Bitmap> Desktop::SettledScreen()
{
    const auto window = WindowArea(HostWindowTitle());
    if (!window) return std::nullopt;
    std::optional<ui::Bitmap> screen;
    // Each try takes two captures 200 ms apart and compares them over the window's area. The
    // second capture is the one kept.
    const bool settled = Eventually([&] {
        const auto before = CaptureScreen(xvfb_->Name());
        std::this_thread::sleep_for(200ms);
        screen = CaptureScreen(xvfb_->Name());
        if (!before || !screen) return false;
        for (int y = std::max(window->top, 0); y < std::min(window->bottom, screen->Height()); ++y)
            for (int x = std::max(window->left, 0); x < std::min(window->right, screen->Width()); ++x)
                if (before->ColourAt(x, y) != screen->ColourAt(x, y)) return false;
        return true;
    });
    return settled ? screen : std::nullopt;
}

void Desktop::LetTheDeviceHostReload()
{
    // A fixed pause; nothing here checks that the reload happened.
    std::this_thread::sleep_for(1s);
}

bool Desktop::OpenSettings()
{
    hostApp_ = platform::ChildProcess::Start(HOSTAPP_PATH, {});
    // Each wait runs only once the step before it has succeeded: the process, then the page host
    // window, then the titled window, then a drawn Assign-keys page within 20 s.
    return hostApp_ && Eventually([] { return WindowExists(PageHostWindowName); }) &&
           Eventually([this] { return WindowOrigin(HostWindowTitle()).has_value(); }) &&
           Eventually([this] { return AssignPageDrawn(); }, 20s);
}

bool Desktop::AssignPageDrawn()
{
    // The window shows before the plug-in has made its pages, and a click then
    // reaches the empty window. The page is there once G1's button (a picture
    // with the key's name on it) is drawn where the skin places it.
    const auto key = PageArea(u"ASSIGNKEYS", u"GKEY_1");
    const auto screen = CaptureScreen(xvfb_->Name());
    if (!key || !screen) return false;
    std::set<std::uint32_t> colours;
    for (int y = std::max(key->top, 0); y < std::min(key->bottom, screen->Height()); ++y)
        for (int x = std::max(key->left, 0); x < std::min(key->right, screen->Width()); ++x)
            colours.insert(screen->ColourAt(x, y).ToColourRef());
    // An empty area shows one or two colours. A drawn picture with text on it shows at least
    // three.
    return colours.size() >= 3;
}

bool Desktop::StopDeviceHost()
{
    if (!deviceHost_) return false;
    platform::PostMessage(platform::FindWindowByName(DeviceHostWindowName), platform::WM_CLOSE);
    // True only when the device host exits with status 0 within 10 s. Close runs in any case, so
    // TearDown later finds no device host to stop.
    const bool ended = deviceHost_->Wait(10s) == 0;
    Close(deviceHost_);
    return ended;
}

bool Desktop::Tap(std::string_view key)
{
    // The simulator's exit code 0 stands for a delivered tap.
    return RunToEnd(Q72_SIM_PATH, {"tap", std::string(key)}) == 0;
}

}  // namespace q72::test
