/*
 * Tests CInfoDlg, a modal dialog that lists the software version, the keyboard's identity and
 * firmware, and the operating system. Its Copy button puts the same facts on the clipboard, and
 * its website button opens the product link. Script posts itself one message per step, so each
 * step runs inside DoModal's loop after the previous step's input has been handled. The fixture
 * stores a software version in an in-memory registry and creates an 800 × 600 host window that the
 * dialog centres on and disables.
 */
#include "settings/device/CInfoDlg.h"

#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/Environment.h"
#include "platform/Messaging.h"
#include "platform/OperatingSystem.h"
#include "platform/test/MemoryRegistry.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/settings/device/DeviceHostStandIn.h"
#include "tests/settings/device/RunningKeyboard.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace q72 {
namespace {

using namespace platform;
using namespace ui;

// Runs one step each time its message comes round, so that each step runs inside the
// dialog's modal loop after the input the step before injected.
class Script : public TopLevelWindow {
public:
    // Steps run in order, one per WM_USER message.
    std::vector<std::function<void()>> Steps;
    void Start()
    {
        // A 1 × 1 window exists only to receive the posted messages.
        ASSERT_TRUE(CreateTopLevel({0, 0, 1, 1}, "Script", "TestScript"));
        // Only the first message is posted here; OnMessage posts each following one.
        PostMessage(Handle(), WM_USER, 0, 0);
    }

protected:
    LResult OnMessage(MessageId id, WParam, LParam) override
    {
        // Once every step has run, nothing more is posted and the script falls silent.
        if (id == WM_USER && next_ < Steps.size()) {
            Steps[next_++]();
            // Posting after the step queues the next one behind any input the step injected.
            PostMessage(Handle(), WM_USER, 0, 0);
        }
        return 0;
    }

private:
    std::size_t next_ = 0;
};

// The OS name plus " 64 bit" when the word size is 64, otherwise " 32 bit".
std::u16string ThisSystem()
{
    const OperatingSystemInfo system = GetOperatingSystemInfo();
    return Utf8ToUtf16(system.Name + (system.WordBits == 64 ? " 64 bit" : " 32 bit"));
}

class CInfoDlgTest : public ui::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        // Only the software version is written; the test with an empty registry shows what happens
        // when it is missing.
        CreateKey(MachineSettingsKey, registry)->SetString(RegistryValues::SoftwareVersion, u"1.0.0");
        ASSERT_TRUE(
            host.CreateTopLevel({0, 0, 800, 600}, "Host application", "TestHost", SurfaceKind::Normal, {}, true));
    }
    // The screen point of a button of the dialog.
    Point ButtonPoint(const CInfoDlg& dialog, std::u16string_view element)
    {
        // The button's centre comes from its INFO skin entry, in the dialog's client coordinates.
        const SkinEntry entry = files.LoadParsedSkinEntry(u"INFO", element);
        return dialog.ClientToScreen({(entry.Left + entry.Right) / 2, (entry.Top + entry.Bottom) / 2});
    }
    // Opens the dialog, runs the steps inside it and returns its result.
    int Run(CInfoDlg& dialog, std::vector<std::function<void()>> steps)
    {
        // The script lives only for this run and is destroyed after DoModal returns.
        Script script;
        script.Steps = std::move(steps);
        script.Start();
        return dialog.DoModal(host.Handle());
    }

    MemoryRegistry registry;
    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    TopLevelWindow host;
};

TEST_F(CInfoDlgTest, CopiesEverythingItShowsByteForByte)
{
    struct Case {
        std::optional<std::uint16_t> Keyboard;
        std::optional<LResult> DeviceHostAnswer;
        std::u16string Firmware;
    } cases[] = {
        {0x0105, 1, u"1.05"},
        {std::nullopt, 1, u"NA"},  // no keyboard
        {0x0105, 0, u"NA"},        // the device host cannot read it
        {0x0105, std::nullopt, u"NA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Firmware) + (c.DeviceHostAnswer ? " with the device host" : " without"));
        std::optional<test::RunningKeyboard> keyboard;
        if (c.Keyboard) keyboard.emplace(*c.Keyboard);
        std::optional<test::DeviceHostStandIn> deviceHost;
        if (c.DeviceHostAnswer) deviceHost.emplace(*c.DeviceHostAnswer);
        // Seeded so a copy that never happened would leave "before" on the clipboard.
        screen->SetClipboardText(u"before");

        CInfoDlg dialog(files, registry);
        bool hostDisabled = false;
        EXPECT_EQ(Run(dialog, {[&] {
                                   // Read inside the modal loop, while the dialog is up.
                                   hostDisabled = !host.IsEnabled();
                                   screen->Click(ButtonPoint(dialog, u"BTN_COPY"));
                               },
                               [&] { screen->Click(ButtonPoint(dialog, u"BTN_OK")); }}),
                  IDOK);
        EXPECT_TRUE(hostDisabled) << "modal over the host application";
        // The clipboard text uses CRLF line endings and shorter labels than the lines shown on
        // screen.
        EXPECT_EQ(screen->ClipboardText(), u"Software: 1.0.0\r\n"
                                           u"USB Keyboard:\r\n"
                                           u"VID: 0x4D1A\r\n"
                                           u"PID: 0x0C2D\r\n"
                                           u"Manufacturer: Velmora\r\n"
                                           u"Product: Velmora Q72 Keyboard\r\n"
                                           u"Firmware: " +
                                               c.Firmware + u"\r\nWindows: " + ThisSystem() + u"\r\n");
        // Lines holds the on-screen wording, with no line endings.
        EXPECT_EQ(dialog.Lines(), (std::vector<std::u16string>{
                                      u"Software version: 1.0.0", u"USB keyboard", u"Vendor ID: 0x4D1A",
                                      u"Product ID: 0x0C2D", u"Manufacturer: Velmora", u"Product: Velmora Q72 Keyboard",
                                      u"Firmware: " + c.Firmware, u"System: " + ThisSystem()}));
    }
}

TEST_F(CInfoDlgTest, WithoutTheInstallersValuesTheSoftwareLineIsEmpty)
{
    MemoryRegistry empty;
    CInfoDlg dialog(files, empty);
    EXPECT_EQ(
        Run(dialog, {[&] { screen->Click(ButtonPoint(dialog, u"BTN_COPY")); }, [&] { screen->TypeKey(VK_ESCAPE); }}),
        IDCANCEL);
    // The first 25 characters are "Software: " (10), CRLF (2) and "USB Keyboard:" (13), so the
    // version is empty.
    EXPECT_EQ(screen->ClipboardText().substr(0, 25), u"Software: \r\nUSB Keyboard:");
    EXPECT_EQ(dialog.Lines()[0], u"Software version: ");
}

TEST_F(CInfoDlgTest, IsShapedCentredWrittenOnAndDraggedByItsSurface)
{
    CInfoDlg dialog(files, registry);
    Rect placed, dragged;
    bool cornerCut = false, textWritten = false;
    Run(dialog, {[&] {
                     placed = dialog.WindowRect();
                     // The screenshot is taken in the first step, while the dialog is shown.
                     const Bitmap shown = screen->Screenshot();
                     // The mask cuts the rounded corners away: the host shows through.
                     cornerCut =
                         shown.ColourAt(placed.left, placed.top) == host.BackBuffer().ColourAt(placed.left, placed.top);
                     // Looks for a white pixel in a 150 × 30 band at the height of the firmware
                     // line.
                     for (int x = placed.left + 50; x < placed.left + 200 && !textWritten; ++x)
                         for (int y = placed.top + 260; y < placed.top + 290 && !textWritten; ++y)
                             textWritten = shown.ColourAt(x, y) == colours::White;
                     screen->MoveMouse({placed.left + 300, placed.top + 40});
                     // Presses on bare surface and releases 50 pixels left and 30 down, so the
                     // dialog should move by (−50, 30).
                     screen->Press(MouseAction::LeftDown, {placed.left + 300, placed.top + 40});
                     screen->MoveMouse({placed.left + 250, placed.top + 70});
                     screen->Press(MouseAction::LeftUp, {placed.left + 250, placed.top + 70});
                 },
                 [&] {
                     dragged = dialog.WindowRect();
                     screen->Click(ButtonPoint(dialog, u"BTN_OK"));
                 }});
    // 480 × 400 centred on 800 × 600 gives a top-left corner of (160, 100).
    EXPECT_EQ(placed, Rect::FromSize((800 - 480) / 2, (600 - 400) / 2, 480, 400));
    EXPECT_TRUE(cornerCut);
    EXPECT_TRUE(textWritten) << "the firmware line in white";
    EXPECT_EQ(dragged, placed.Offset(-50, 30));
}

TEST_F(CInfoDlgTest, TheWebsiteButtonOpensTheProductPage)
{
    // A stand-in for the desktop's opener on the PATH, leaving what it was asked to open.
    test::TemporaryFolder folder("q72-info-link");
    const auto opened = folder.File("opened.txt");
    // It writes to a .part file and renames it, so the reader never sees a half-written file.
    const auto opener = folder.Write("xdg-open", "#!/bin/sh\necho \"$@\" > " + opened.string() + ".part && mv " +
                                                     opened.string() + ".part " + opened.string() + "\n");
    // owner_all includes execute, so the script can run.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const auto path = GetEnvironmentVariable("PATH");
    SetEnvironmentVariable("PATH", folder.Path().string() + ":/usr/bin:/bin");

    CInfoDlg dialog(files, registry);
    Run(dialog, {[&] { screen->Click(ButtonPoint(dialog, u"BTN_INFO")); },
                 [&] { screen->Click(ButtonPoint(dialog, u"BTN_OK")); }});
    // Restores PATH, or unsets it again if it had no value before.
    path ? SetEnvironmentVariable("PATH", *path) : UnsetEnvironmentVariable("PATH");

    std::string link;
    // The opener runs in its own process, so this polls for up to 1000 × 10 ms.
    for (int i = 0; i < 1000 && link.empty(); ++i) {
        std::ifstream(opened) >> link;
        if (link.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(link, Utf16ToUtf8(files.LoadText(u"Link", u"SOFTWARE_LINK")));
    // Guards against a match where both strings are empty.
    EXPECT_FALSE(link.empty());
}

}  // namespace
}  // namespace q72
