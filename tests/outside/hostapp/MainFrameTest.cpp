// The host application's window on a headless display with stand-in plug-ins
// that note their calls: the tabs and buttons where the skin puts them, the
// device host's notifications passed on unchanged, closing, and switching to
// another device of the family.

#include "outside/hostapp/MainFrame.h"
#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "platform/SharedLibrary.h"
#include "platform/test/MemoryRegistry.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "tests/support/PrivateRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace q72 {
namespace {

// Every test here runs with the runtime folder that this environment sets up.
const auto* const runtime = ::testing::AddGlobalTestEnvironment(new test::PrivateRuntime);

// One stand-in plug-in, loaded a second time to read what it was asked.
class StandIn {
public:
    // Binds TakePlugInCalls when the library loads. The pointer stays null otherwise.
    explicit StandIn(const char* path) : path_(path), library_(platform::SharedLibrary::Load(path))
    {
        if (library_) take_ = library_->EntryPoint<const char*()>("TakePlugInCalls");
    }
    // When the export is missing, this returns "not loaded", so any comparison with an expected
    // call string fails instead of calling through a null pointer.
    std::string Calls() { return take_ ? take_() : "not loaded"; }
    std::unique_ptr<PlugInLibrary> Load() const
    {
        std::string problem;
        // The failure text is discarded. A null result is handed to MainFrame as it is.
        return PlugInLibrary::Load(path_, problem);
    }

private:
    std::string path_;
    std::unique_ptr<platform::SharedLibrary> library_;
    const char* (*take_)() = nullptr;
};

class MainFrameTest : public ::testing::Test {
protected:
    // The memory registry and the 1200x800 headless display are made current before any frame
    // exists, because the frame and LoadFrameLayout are built against them.
    MainFrameTest()
    {
        platform::SetRegistry(&store);
        auto display = std::make_unique<ui::HeadlessDisplay>(ui::Size{1200, 800});
        screen = display.get();
        ui::Display::SetCurrent(std::move(display));
        files = std::make_unique<DataFiles>(Q72_INSTALL_FOLDER);
    }
    ~MainFrameTest() override
    {
        // The frame is destroyed first, while the display and registry it was created with are
        // still current.
        frame.reset();
        ui::Display::SetCurrent(nullptr);
        platform::SetRegistry(nullptr);
    }

    void Open()
    {
        MainFrame::Callbacks callbacks;
        // Records each problem MainFrame reports, so the device-switch test can check the wording.
        callbacks.Problem = [this](const std::string& text) { problems.push_back(text); };
        frame = std::make_unique<MainFrame>(LoadFrameLayout(*files), first.Load(), callbacks);
        ASSERT_TRUE(frame->Create());
        // Pumps once so the plug-in's start calls have been delivered before the test reads them.
        ui::PumpMessages();
    }
    std::string Handle() const { return std::to_string(frame->Handle().Value()); }
    void Click(std::u16string_view element)
    {
        // Clicks the centre of the skin element's client rectangle, moved into screen coordinates.
        // For example, left 10 and right 30 give origin.x + 20.
        const ui::Rect r = files->LoadParsedSkinEntry(u"HOSTAPP", element).Rectangle();
        const ui::Point origin = frame->ClientToScreen({0, 0});
        screen->Click({origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2});
        ui::PumpMessages();
    }
    void AddFamilyDevice(const std::string& subKey, std::u16string_view dll)
    {
        auto device = platform::CreateKey(std::string(MachineFamilyKey) + "\\" + subKey);
        device->SetString(RegistryValues::Dll, dll);
        device->SetString(RegistryValues::Path, std::filesystem::path(STAND_IN_FOLDER).u16string());
        device->SetString(RegistryValues::Name, u"Keyboard " + std::u16string(dll));
    }

    platform::MemoryRegistry store;
    ui::HeadlessDisplay* screen = nullptr;
    std::unique_ptr<DataFiles> files;
    StandIn first{STAND_IN_A};
    StandIn second{STAND_IN_B};
    std::unique_ptr<MainFrame> frame;
    std::vector<std::string> problems;
};

TEST_F(MainFrameTest, OpensSizedToTheSkinWithTheAssignKeysPage)
{
    Open();
    EXPECT_EQ(platform::FindWindowByClass(HostApplicationClassName), frame->Handle());
    EXPECT_EQ(platform::GetWindowName(frame->Handle()), "Velmora Q72 Gaming Keyboard");
    // Expects a window size of 884 by 609 pixels, taken from the skin and not from the 1200x800
    // screen.
    EXPECT_EQ(frame->WindowRect().Width(), 884);
    EXPECT_EQ(frame->WindowRect().Height(), 609);
    // Checks the opening sequence: InitialPageInfo with the frame handle, then ProcessFunction(1,
    // 0, 0).
    EXPECT_EQ(first.Calls(), "start " + Handle() + ";1 0 0;");
}

TEST_F(MainFrameTest, TabsAndButtonsCallThePlugIn)
{
    Open();
    // Discards the opening calls so each case sees only the calls its own click causes.
    first.Calls();
    const std::pair<std::u16string_view, std::string> cases[] = {
        {u"TAB_BACKLIGHT", "1 2 0;"},
        {u"TAB_PROFILE", "1 1 0;"},
        {u"TAB_ASSIGN", "1 0 0;"},
        {u"BTN_INFO", "4 0 0;"},
        {u"PAGE", ""},
    };
    for (const auto& [element, calls] : cases) {
        Click(element);
        EXPECT_EQ(first.Calls(), calls) << std::string(element.begin(), element.end());
    }
    Click(u"BTN_CLOSE");
    EXPECT_FALSE(platform::IsWindow(frame->Handle()));
    EXPECT_EQ(first.Calls(), "end;");
}

TEST_F(MainFrameTest, DeviceHostNotificationsReachThePlugInUnchanged)
{
    Open();
    first.Calls();
    const platform::WindowHandle window = frame->Handle();
    EXPECT_EQ(platform::SendMessage(window, message::ProbePlugIn), 7);
    EXPECT_EQ(first.Calls(), "1801 0 0;");
    const std::tuple<platform::MessageId, platform::WParam, platform::LParam, std::string> cases[] = {
        {message::StoreProgress, 100, 3, "2048 100 3;"},
        {message::ProfileSwitched, 4, 0, "2049 4 0;"},
        {message::RecordingSaved, 0, 0, "2051 0 0;"},
        {message::KeyEvent, 232, 0, "2052 232 0;"},
        {message::KeyPlaying, 17, 1, "2053 17 1;"},
        {message::DevicePresence, 1, PresenceTag, "2055 1 7;"},
        {message::ApplyBacklight, 0xFF8800, 0, "2056 16746496 0;"},
        {message::SetBrightness, 2, 0, ""},
        {message::StopMacro, 0, 0, ""},
    };
    for (const auto& [id, w, l, calls] : cases) {
        platform::SendMessage(window, id, w, l);
        EXPECT_EQ(first.Calls(), calls) << id;
    }
}

TEST_F(MainFrameTest, ThePagesCloseCommandEndsThePlugInAndTheWindow)
{
    Open();
    first.Calls();
    // Posted rather than sent, so the close goes through the message pump as a command from the
    // page would.
    platform::PostMessage(frame->Handle(), platform::WM_COMMAND, host_message::CloseCommand, 0);
    ui::PumpMessages();
    EXPECT_FALSE(platform::IsWindow(frame->Handle()));
    EXPECT_EQ(first.Calls(), "end;");
}

TEST_F(MainFrameTest, SwitchingDevicesLoadsTheOtherLibraryOrSaysWhyNot)
{
    AddFamilyDevice("A", u"StandInA");
    AddFamilyDevice("B", u"StandInB");
    AddFamilyDevice("C", u"NotInstalled");
    Open();
    first.Calls();

    platform::PostMessage(frame->Handle(), host_message::SwitchDevice, 1, 0);
    ui::PumpMessages();
    EXPECT_EQ(first.Calls(), "end;");
    // The old plug-in is ended before the new one starts in the same window, as the handle in the
    // start call shows.
    EXPECT_EQ(second.Calls(), "start " + Handle() + ";1 0 0;");

    // The device shown already is not loaded again.
    platform::PostMessage(frame->Handle(), host_message::SwitchDevice, 1, 0);
    ui::PumpMessages();
    EXPECT_EQ(second.Calls(), "");

    // Index 2 fails because the library is missing, and index 3 is beyond the three devices. The
    // problem text calls index 3 "number 4", one more than the wParam.
    for (const platform::WParam missing : {2, 3}) {
        platform::PostMessage(frame->Handle(), host_message::SwitchDevice, missing, 0);
        ui::PumpMessages();
    }
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Keyboard NotInstalled are not installed"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("number 4"), std::string::npos) << problems[1];
    EXPECT_EQ(second.Calls(), "") << "the shown device stays";

    platform::PostMessage(frame->Handle(), host_message::SwitchDevice, 0, 0);
    ui::PumpMessages();
    EXPECT_EQ(second.Calls(), "end;");
    EXPECT_EQ(first.Calls(), "start " + Handle() + ";1 0 0;");
}

}  // namespace
}  // namespace q72
