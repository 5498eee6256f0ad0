// The real plug-in library, loaded with dlopen beside a headless host window
// and driven through its three exports, with a registry store of its own and
// the installed data files of the build.

#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "platform/Environment.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "platform/SharedLibrary.h"
#include "platform/VirtualKeys.h"
#include "platform/posix/FileRegistry.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "tests/support/PrivateRuntime.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace q72 {
namespace {

// Registers the private runtime as a global gtest environment at static initialization, before any
// test of this binary runs; the pointer itself is never read.
const auto* const runtime = ::testing::AddGlobalTestEnvironment(new test::PrivateRuntime);

// Each test gets a fresh file-backed registry in its own temporary folder, a headless display, a
// host window, and the plug-in and recording-hook libraries with their entry points resolved. A
// failed load is only reported here, and each test then asserts plugIn or Loaded() before it calls
// anything.
class PlugInLibraryTest : public ::testing::Test {
protected:
    PlugInLibraryTest()
    {
        // The registry has to be in place before the first CreateKey below, and it starts empty
        // because its folder is new for each test.
        platform::SetRegistry(&store);
        // With DISPLAY unset, nothing can reach a real display; the 1000 by 700 headless display
        // becomes the current one instead.
        platform::UnsetEnvironmentVariable("DISPLAY");
        ui::Display::SetCurrent(std::make_unique<ui::HeadlessDisplay>(ui::Size{1000, 700}));
        // The install folder is written as the machine key's path value before the library is
        // loaded.
        platform::CreateKey(MachineSettingsKey)->SetString(RegistryValues::Path, Q72_INSTALL_FOLDER_TEXT);
        // This window's handle is what Start passes to the plug-in; TwoStartsAndEndsInOneProcess
        // expects its title to change after a start.
        EXPECT_TRUE(hostWindow.CreateTopLevel({0, 0, 884, 609}, "", HostApplicationClassName));

        plugIn = platform::SharedLibrary::Load(MORVANE_LIBRARY);
        hook = platform::SharedLibrary::Load(RECORDING_HOOK_LIBRARY);
        EXPECT_TRUE(plugIn && hook);
        if (!plugIn || !hook) return;
        initial = plugIn->EntryPoint<InitialPageInfoEntry>(std::string(InitialPageInfoName));
        process = plugIn->EntryPoint<ProcessFunctionEntry>(std::string(ProcessFunctionName));
        unInitial = plugIn->EntryPoint<UnIntialPageInfoEntry>(std::string(UnIntialPageInfoName));
        // The hook library is the same one the plug-in loads, so this export returns the calls the
        // plug-in made.
        takeHookCalls = hook->EntryPoint<const char*()>("TakeHookCalls");
        EXPECT_TRUE(initial && process && unInitial && takeHookCalls);
    }
    // The teardown order matters. The plug-in is ended first, while the window, the display and
    // the registry still exist. Only after that are they destroyed or detached.
    // CallsBeforeTheStartAndAfterTheEndAreIgnored shows that calling unInitial a second time does
    // no harm.
    ~PlugInLibraryTest() override
    {
        if (unInitial) unInitial();
        hostWindow.Destroy();
        ui::Display::SetCurrent(nullptr);
        platform::SetRegistry(nullptr);
    }

    bool Loaded() const { return initial && process && unInitial && takeHookCalls; }
    // The handle goes over as its integer value; every test here expects 1 from a successful
    // start.
    std::int32_t Start() { return initial(hostWindow.Handle().Value()); }
    // Each call empties the hook's record, so a check sees only the calls made since the previous
    // take.
    std::string HookCalls() { return takeHookCalls(); }
    static bool SettingsExist() { return static_cast<bool>(platform::OpenKey(SettingsKey)); }

    test::TemporaryFolder registry{"q72-plugin-registry"};
    platform::FileRegistry store{registry.Path()};
    ui::TopLevelWindow hostWindow;
    std::unique_ptr<platform::SharedLibrary> plugIn;
    std::unique_ptr<platform::SharedLibrary> hook;
    InitialPageInfoEntry* initial = nullptr;
    ProcessFunctionEntry* process = nullptr;
    UnIntialPageInfoEntry* unInitial = nullptr;
    const char* (*takeHookCalls)() = nullptr;
};

// A C++ destructor symbol of the library and the hook's installhook must both be unreachable
// through the plug-in's handle.
TEST_F(PlugInLibraryTest, OnlyTheThreeExportsLeaveTheLibrary)
{
    ASSERT_TRUE(plugIn);
    EXPECT_EQ(plugIn->Symbol("_ZN3q729CPageInfoD0Ev"), nullptr);
    EXPECT_EQ(plugIn->Symbol("installhook"), nullptr);
}

// Two full cycles show that a second start after an end works in the same process and sets up the
// same windows and hook state again.
TEST_F(PlugInLibraryTest, TwoStartsAndEndsInOneProcess)
{
    ASSERT_TRUE(Loaded());
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_EQ(Start(), 1);
        const platform::WindowHandle pageHost = platform::FindWindowByName(PageHostWindowName);
        ASSERT_TRUE(pageHost);
        EXPECT_EQ(platform::GetWindowName(hostWindow.Handle()), "Velmora Q72 Gaming Keyboard");
        // The hook reports to the page host, switched off until a recording.
        EXPECT_EQ(HookCalls(), "install " + std::to_string(pageHost.Value()) + ";status 0;");
        // The page host answers 1 both to a hook key event with wParam 0x41 and to the
        // hardware-playback toggle while it is running.
        EXPECT_EQ(platform::SendMessage(pageHost, page_host_message::HookKeyEvent, 0x41, 0x10), 1);
        EXPECT_EQ(platform::SendMessage(pageHost, page_host_message::ToggleHardwarePlayback), 1);

        // Ending the plug-in switches the hook off (status 0), removes it and destroys the page
        // host, but it leaves the host window alone.
        unInitial();
        EXPECT_FALSE(platform::IsWindow(pageHost));
        EXPECT_EQ(HookCalls(), "status 0;remove;");
        EXPECT_TRUE(platform::IsWindow(hostWindow.Handle())) << "the host application's window stays";
    }
}

TEST_F(PlugInLibraryTest, EveryCommandAnswersAsTheHostApplicationExpects)
{
    ASSERT_TRUE(Loaded());
    ASSERT_EQ(Start(), 1);
    struct Case {
        std::uint32_t type;
        std::int32_t w, l;
        std::int32_t answer;
    };
    // The cases are sent in order, with posted messages pumped after each one. ProbePlugIn answers
    // 7, and every other case answers 1, including an unknown type 0xFFFFFFFF with arguments of
    // -1.
    const Case cases[] = {
        {plugin_command::ShowPage, 1, 0, 1},
        {plugin_command::ShowPage, 2, 0, 1},
        {plugin_command::ShowPage, 0, 0, 1},
        {plugin_command::ShowPage, 5, 0, 1},
        {plugin_command::CommitEdits, 0, 0, 1},
        {plugin_command::StopMacro, 0, 0, 1},
        {message::ProbePlugIn, 0, 0, 7},
        {message::StoreProgress, 100, 1, 1},
        {message::ProfileSwitched, 0, 0, 1},
        {message::SetBrightness, 2, 0, 1},
        {message::RecordingSaved, 0, 0, 1},
        {message::KeyEvent, 208, 0, 1},
        {message::KeyPlaying, 0, 1, 1},
        {message::StopMacro, 0, 0, 1},
        {message::DevicePresence, 1, PresenceTag, 1},
        {message::ApplyBacklight, 0xFF, 0, 1},
        {0xFFFFFFFF, -1, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(process(c.type, c.w, c.l), c.answer) << c.type << " " << c.w;
        ui::PumpMessages();
    }
}

// Presses a key in the information dialog once it shows, from inside its modal loop.
class InformationCloser : public ui::TopLevelWindow {
public:
    // The first WM_USER is only posted here. It is delivered later by whatever loop is pumping,
    // which is the dialog's modal loop once process opens it.
    explicit InformationCloser(std::uint16_t key) : key_(key)
    {
        EXPECT_TRUE(CreateTopLevel({0, 0, 1, 1}, "", "InformationCloser"));
        platform::PostMessage(Handle(), platform::WM_USER, 0, 0);
    }
    bool Seen = false;

protected:
    platform::LResult OnMessage(platform::MessageId id, platform::WParam, platform::LParam) override
    {
        // Polling stops once the dialog has been seen, or after 1000 polls, so that a dialog that
        // never appears cannot keep the queue busy forever.
        if (id != platform::WM_USER || Seen || ++tries_ > 1000) return 0;
        const auto* dialog = ui::Widget::FromHandle(platform::FindWindowByClass("CInfoDlg"));
        if (dialog && dialog->IsVisible()) {
            Seen = true;
            // This cast relies on the fixture having made the headless display current.
            static_cast<ui::HeadlessDisplay&>(ui::Display::Current()).TypeKey(key_);
        }
        // Reposting keeps the poll going through the modal loop. On the turn that sees the dialog,
        // one more message is still posted, and the pump at the end of the test drains it.
        platform::PostMessage(Handle(), platform::WM_USER, 0, 0);
        return 0;
    }

private:
    std::uint16_t key_;
    int tries_ = 0;
};

TEST_F(PlugInLibraryTest, TheInformationCommandShowsTheDialogUntilItIsClosed)
{
    ASSERT_TRUE(Loaded());
    ASSERT_EQ(Start(), 1);
    for (const std::uint16_t key : {platform::VK_RETURN, platform::VK_ESCAPE}) {
        InformationCloser closer(key);
        // process returns only after the dialog has closed, so Seen must already be true when it
        // does.
        EXPECT_EQ(process(plugin_command::ShowInformation, 0, 0), 1);
        EXPECT_TRUE(closer.Seen);
        ui::PumpMessages();
    }
}

// The store is empty before Start. Start then writes a directory with one profile, "Profile 1"
// with the value name "1", with hardware playback and OSD off, its default image, and the undo
// values taken from what was stored.
TEST_F(PlugInLibraryTest, FirstRunAgainstAnEmptyStoreWritesOneProfileItsImageAndTheUndoValues)
{
    ASSERT_TRUE(Loaded());
    ASSERT_FALSE(SettingsExist());
    ASSERT_EQ(Start(), 1);
    auto key = platform::OpenKey(SettingsKey);
    ASSERT_TRUE(key);
    auto directory = std::make_unique<ProfileDirectory>();
    ReadDirectory(*key, *directory);
    EXPECT_EQ(directory->ProfileCount, 1u);
    EXPECT_EQ(ReadTextField(directory->Entries[0].ProfileName), u"Profile 1");
    EXPECT_EQ(ReadTextField(directory->Entries[0].ValueName), u"1");
    EXPECT_EQ(directory->HardwarePlayback, 0u);
    EXPECT_EQ(directory->OsdEnabled, 0u);

    auto expected = std::make_unique<ProfileImage>();
    CreateDefaultImage(*expected);
    const auto image = key->Query(RegistryValues::FirstProfileImage);
    ASSERT_TRUE(image);
    EXPECT_TRUE(std::ranges::equal(image->Data, BytesOf(*expected)));
    // The closing save of the first run kept what it found as the undo step.
    const auto preconfig = key->Query(RegistryValues::PreConfig);
    ASSERT_TRUE(preconfig);
    EXPECT_TRUE(std::ranges::equal(preconfig->Data, key->Query(RegistryValues::Config)->Data));
    // The sentinel 99 shows that ReadDword really wrote the value instead of leaving it unchanged.
    std::uint32_t oldProfile = 99;
    EXPECT_TRUE(key->ReadDword(RegistryValues::OldProfile, oldProfile));
    EXPECT_EQ(oldProfile, 0u);
    const auto undoImage = key->Query(RegistryValues::PreGKeyInfo);
    ASSERT_TRUE(undoImage);
    EXPECT_TRUE(std::ranges::equal(undoImage->Data, BytesOf(*expected)));
}

TEST_F(PlugInLibraryTest, ReloadCommandRereadsTheStore)
{
    ASSERT_TRUE(Loaded());
    ASSERT_EQ(Start(), 1);
    // The settings key is deleted while the plug-in runs, so the reload command has nothing to
    // read and has to create the first-run settings again.
    ASSERT_TRUE(platform::Registry().DeleteKey(platform::RegistryKeyPath::Parse(SettingsKey).value()));
    EXPECT_EQ(process(message::RecordingSaved, 0, 0), 1);
    EXPECT_TRUE(SettingsExist()) << "the reload found no settings and made the first run's";
}

// Before the start, the probe still answers 7 and other commands answer 1, but nothing is stored
// and no page host exists. After the end, the same holds, and the hook is not touched.
TEST_F(PlugInLibraryTest, CallsBeforeTheStartAndAfterTheEndAreIgnored)
{
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(process(message::ProbePlugIn, 0, 0), 7);
    EXPECT_EQ(process(message::RecordingSaved, 0, 0), 1);
    EXPECT_EQ(process(plugin_command::ShowPage, 1, 0), 1);
    unInitial();
    EXPECT_FALSE(SettingsExist());
    EXPECT_FALSE(platform::FindWindowByName(PageHostWindowName));

    ASSERT_EQ(Start(), 1);
    unInitial();
    // This drains the install, status and remove calls of the start and end, so the final check
    // sees only calls made after the end.
    HookCalls();
    ASSERT_TRUE(platform::Registry().DeleteKey(platform::RegistryKeyPath::Parse(SettingsKey).value()));
    EXPECT_EQ(process(message::RecordingSaved, 0, 0), 1);
    EXPECT_EQ(process(plugin_command::ShowPage, 2, 0), 1);
    EXPECT_FALSE(SettingsExist());
    EXPECT_EQ(HookCalls(), "");
}

}  // namespace
}  // namespace q72
