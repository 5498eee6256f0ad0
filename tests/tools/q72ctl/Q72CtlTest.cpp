/*
 * Runs the q72ctl command handler inside the test program against an in-memory registry and a
 * SystemLink that records every post and tray request, then decodes what each command stored by
 * loading the settings back. Run gathers the exit status and both output streams. Stored and
 * StoredRecord reload the whole settings image after a command. Snapshot copies the raw values of
 * the settings and family keys, so a refused command can be shown to have changed nothing. Each
 * TEST_F gets a fresh fixture, so every test starts with an empty registry and no recorded
 * messages.
 */
#include "tools/q72ctl/Q72Ctl.h"

#include "common/MessageCatalogue.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/SharedSettings.h"
#include "platform/Messages.h"
#include "platform/test/MemoryRegistry.h"
#include "tests/support/MacroEvents.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

namespace q72 {

// Found by argument-dependent lookup, so in the records' namespace.
bool operator==(const MacroEvent& a, const MacroEvent& b)
{
    // Only Code and Value take part, so events read back from the store match the helpers' events
    // whatever their middle field holds.
    return a.Code == b.Code && a.Value == b.Value;
}

// Lets gtest print a mismatched event as {code,value} instead of its raw bytes.
void PrintTo(const MacroEvent& event, std::ostream* out)
{
    *out << "{" << int(event.Code) << "," << event.Value << "}";
}

namespace {

using platform::RegistryType;

// One call to PostToDeviceHost; the defaulted equality lets a test compare the whole sequence of
// posts at once.
struct Posted {
    std::uint32_t Message;
    std::int64_t W;
    std::int64_t L;
    bool operator==(const Posted&) const = default;
};

// Answers the handler's questions from public fields a test can set, and counts what it is asked
// to do. Firmware starts empty, and with it unset "hwplay on" ends with status 1.
class RecordingSystem final : public SystemLink {
public:
    bool HostRunning = true;
    std::optional<std::string> Firmware;
    std::vector<Posted> Messages;
    int TrayRequests = 0;
    int TrayCloses = 0;

    bool DeviceHostRunning() override { return HostRunning; }
    void PostToDeviceHost(std::uint32_t message, std::int64_t w, std::int64_t l) override
    {
        // Posts made while HostRunning is false are dropped, so Messages holds only what a running
        // device host would have received.
        if (HostRunning) Messages.push_back({message, w, l});
    }
    void AskForTray() override { ++TrayRequests; }
    void CloseTray() override { ++TrayCloses; }
    std::optional<std::string> FirmwareVersion() override { return Firmware; }
};

struct Result {
    int Status;
    std::string Out;
    std::string Err;
};

// Every value of the settings and family keys, to see that nothing changed.
using StoreSnapshot = std::map<std::string, std::tuple<RegistryType, std::vector<std::uint8_t>>>;

class Q72CtlTest : public ::testing::Test {
protected:
    platform::MemoryRegistry store;
    RecordingSystem system;

    Result Run(std::vector<std::string> arguments)
    {
        std::ostringstream out, err;
        // The context ties the command to this fixture's registry, system and streams, so its
        // reads and writes reach only them.
        Q72CtlContext context{store, system, Q72_SOURCE_DATA, out, err};
        const int status = RunQ72Ctl(arguments, context);
        return {status, out.str(), err.str()};
    }
    // ASSERT_EQ inside a helper returns only from the helper, so a failing command shows its
    // stderr but the test goes on.
    void RunOk(std::vector<std::string> arguments)
    {
        const Result result = Run(arguments);
        ASSERT_EQ(result.Status, 0) << result.Err;
    }

    // A fresh load on each call, so it reflects the last command; a failed load is reported, but
    // the default-constructed settings are still returned.
    std::unique_ptr<SharedSettings> Stored()
    {
        auto settings = std::make_unique<SharedSettings>();
        EXPECT_TRUE(LoadSettings(*settings, u"unused", store));
        return settings;
    }
    // Mode and key are zero-based here: M2 G18 is StoredRecord(1, 17).
    KeyRecord StoredRecord(int mode, int key) { return Stored()->Image.Records[mode][key]; }

    // Each entry is keyed "path\name", so comparing two snapshots catches a value added, removed,
    // retyped or changed in either key; a key that does not exist yet adds nothing.
    StoreSnapshot Snapshot()
    {
        StoreSnapshot snapshot;
        for (const auto path : {SettingsKey, FamilyKey}) {
            auto key = platform::OpenKey(path, store);
            if (!key) continue;
            for (const auto& name : key->ValueNames()) {
                const auto value = key->Query(name);
                snapshot[std::string(path) + "\\" + name] = {value->Type, value->Data};
            }
        }
        return snapshot;
    }
};

// The record's events as a vector, cut at EventCount so that unused slots of MacroInfo are left
// out.
std::vector<MacroEvent> Events(const KeyRecord& record)
{
    return {record.MacroInfo, record.MacroInfo + EventCount(record)};
}

using test::Down;
using test::Up;

TEST_F(Q72CtlTest, TextBecomesAMacroWithTheDefaultDelaysAndTheDeviceHostReloads)
{
    // Tracing "Hi!": 'H' is pressed inside a 0x10 press and release, 'i' is sent as 'I' alone, and
    // '!' is sent as '1' inside 0x10. That gives ten key events with a 50 ms delay between each
    // pair and none at the end, nineteen events in all.
    RunOk({"key", "assign", "M2", "G18", "--text", "Hi!"});
    const KeyRecord record = StoredRecord(1, 17);
    // 0x30 is the function a text macro gets here; below, G4 gets 0x31 for a program and G3 gets
    // 0x32 for a single key.
    EXPECT_EQ(record.ButtonFunction, 0x30);
    EXPECT_EQ(record.ButtonID, 17);
    EXPECT_EQ(ReadTextFieldUtf8(record.MacroName), "Hi!");
    EXPECT_EQ(Events(record),
              (std::vector<MacroEvent>{Down(0x10), test::Delay(50), Down('H'), test::Delay(50), Up('H'),
                                       test::Delay(50), Up(0x10), test::Delay(50), Down('I'), test::Delay(50), Up('I'),
                                       test::Delay(50), Down(0x10), test::Delay(50), Down('1'), test::Delay(50),
                                       Up('1'), test::Delay(50), Up(0x10)}));
    // One change posts exactly one ReloadSettings, with both parameters zero.
    EXPECT_EQ(system.Messages, (std::vector<Posted>{{message::ReloadSettings, 0, 0}}));
    // The other keys and modes kept their defaults.
    EXPECT_EQ(StoredRecord(0, 17).ButtonFunction, 0);
    EXPECT_EQ(StoredRecord(1, 16).ButtonID, 16);
}

TEST_F(Q72CtlTest, EachKindOfAssignmentWritesItsRecord)
{
    test::TemporaryFolder folder;
    const auto program = folder.Write("tool", "#!/bin/sh\n");
    // Each chord presses its keys in order and releases them in reverse. --delay 0 yields
    // DelayType 1 with no delay events between keys, and --loop held yields LoopType 2.
    RunOk({"key", "assign", "M1", "G1", "--keys", "ctrl+c alt+PageUp", "--delay", "0", "--loop", "held"});
    // A named function becomes one event with value 0; a count given to --loop is stored as
    // LoopType 1 with LoopNumber 3.
    RunOk({"key", "assign", "M1", "G2", "--function", "select all", "--loop", "3"});
    RunOk({"key", "assign", "M1", "G3", "--single-key", "F5"});
    RunOk({"key", "assign", "M1", "G4", "--program", program.string()});
    RunOk({"key", "assign", "M1", "G5", "--text", "x"});
    // Assigning text and then clearing must leave the record byte for byte equal to
    // DefaultKeyRecord(4), which the memcmp below checks over the whole record.
    RunOk({"key", "assign", "M1", "G5", "--clear"});

    const auto settings = Stored();
    const auto& records = settings->Image.Records[0];
    EXPECT_EQ(Events(records[0]), (std::vector<MacroEvent>{Down(0x11), Down('C'), Up('C'), Up(0x11), Down(0x12),
                                                           Down(0x21), Up(0x21), Up(0x12)}));
    EXPECT_EQ(records[0].LoopType, 2);
    EXPECT_EQ(records[0].DelayType, 1);  // no delay
    EXPECT_EQ(Events(records[1]), (std::vector<MacroEvent>{test::Basic(0xC4)}));
    EXPECT_EQ(records[1].LoopType, 1);
    EXPECT_EQ(records[1].LoopNumber, 3);
    EXPECT_EQ(records[2].ButtonFunction, 0x32);
    EXPECT_EQ(records[2].MacroInfo[0].Code, 0x74);
    EXPECT_EQ(records[3].ButtonFunction, 0x31);
    EXPECT_EQ(ReadTextFieldUtf8(records[3].LaunchPath), program.string());
    // The macro name of a program assignment is the file name of the program.
    EXPECT_EQ(ReadTextFieldUtf8(records[3].MacroName), "tool");
    const KeyRecord cleared = DefaultKeyRecord(4);
    EXPECT_EQ(std::memcmp(&records[4], &cleared, sizeof(KeyRecord)), 0);

    // key show describes the stored events in words, such as "Page Up down" for the press of
    // PageUp.
    EXPECT_NE(Run({"key", "show", "M1", "G1"}).Out.find("Page Up down"), std::string::npos);
}

TEST_F(Q72CtlTest, BadArgumentsAndRefusedInputChangeNothing)
{
    // A change and a second profile are made first, so the refused commands have settings they
    // could spoil; posts are cleared so that any post made by a refused command shows.
    RunOk({"key", "assign", "M1", "G1", "--text", "keep"});
    RunOk({"profile", "new", "Games"});
    system.Messages.clear();
    const StoreSnapshot before = Snapshot();

    // Status 2 marks a command line the parser rejects, and status 1 a well-formed request the
    // handler refuses. Both must print nothing to stdout and exactly one stderr line starting with
    // "q72ctl: ".
    const struct {
        std::vector<std::string> Arguments;
        int Status;
    } cases[] = {
        {{"frobnicate"}, 2},
        {{"key", "assign", "M4", "G1", "--clear"}, 2},
        {{"key", "assign", "M1", "G19", "--clear"}, 2},
        {{"key", "assign", "M1", "G1"}, 2},
        {{"key", "assign", "M1", "G1", "--text"}, 2},
        {{"key", "assign", "M1", "G1", "--text", "a", "--clear"}, 2},
        {{"key", "assign", "M1", "G1", "--single-key", "F5", "--loop", "held"}, 2},
        {{"key", "assign", "M1", "G1", "--text", "a", "--loop", "0"}, 2},
        {{"key", "assign", "M1", "G1", "--text", "a", "--delay", "70000"}, 2},
        {{"light", "M1", "#ff88"}, 2},
        {{"light", "M1", "#ff8800", "--speed", "11"}, 2},
        {{"osd", "maybe"}, 2},
        {{"profile", "select", "0"}, 2},
        {{"key", "assign", "M1", "G1", "--text", "caf\xC3\xA9"}, 1},
        {{"key", "assign", "M1", "G1", "--keys", "ctrl+nokey"}, 1},
        {{"key", "assign", "M1", "G1", "--function", "Teleport"}, 1},
        {{"key", "assign", "M1", "G1", "--program", "/no/such/program"}, 1},
        {{"key", "assign", "M1", "G1", "--text", std::string(400, 'A')}, 1},  // 2800 events
        {{"profile", "new", "Games"}, 1},
        {{"profile", "new", std::string(41, 'n')}, 1},
        {{"profile", "rename", "1", "Games"}, 1},
        {{"profile", "select", "3"}, 1},
        {{"hwplay", "on"}, 1},  // no keyboard
        {{"key", "export", "M1", "G1"}, 2},
        {{"profile", "export", "1"}, 2},
        {{"profile", "import"}, 2},
        {{"key", "import", "M1", "G1", "/no/such/key.xml"}, 1},
        {{"profile", "import", "/no/such/profile.xml"}, 1},
        {{"profile", "export", "1", "/no/such/folder/p.xml"}, 1},
    };
    for (const auto& c : cases) {
        std::string line;
        // Each argument is cut to 20 characters so that the 400-character case keeps the trace
        // short.
        for (const auto& argument : c.Arguments) line += argument.substr(0, 20) + " ";
        SCOPED_TRACE(line);
        const Result result = Run(c.Arguments);
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_TRUE(result.Out.empty());
        EXPECT_TRUE(result.Err.starts_with("q72ctl: ")) << result.Err;
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    }
    // With a firmware version present, version 0.04 is still refused, while 1.05 is accepted in
    // the mode test.
    system.Firmware = "0.04";
    EXPECT_EQ(Run({"hwplay", "on"}).Status, 1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(system.Messages.empty());
}

TEST_F(Q72CtlTest, UndoTakesBackTheLastChangeAndUndoingAgainRedoesIt)
{
    EXPECT_EQ(Run({"undo"}).Status, 1);  // no settings yet
    RunOk({"key", "assign", "M1", "G1", "--text", "a"});
    RunOk({"key", "assign", "M1", "G1", "--text", "b"});
    system.Messages.clear();
    // The first undo brings back "a" and posts a reload; undoing again brings back "b", so a
    // second undo takes back the first.
    RunOk({"undo"});
    EXPECT_EQ(Events(StoredRecord(0, 0))[0], Down('A'));
    EXPECT_EQ(system.Messages, (std::vector<Posted>{{message::ReloadSettings, 0, 0}}));
    RunOk({"undo"});
    EXPECT_EQ(Events(StoredRecord(0, 0))[0], Down('B'));

    RunOk({"profile", "rename", "1", "Work"});
    system.Messages.clear();
    RunOk({"undo"});  // a rename undone asks for the display notice
    // An undone profile rename posts ReloadSettings with w = 1, where key changes post w = 0.
    EXPECT_EQ(system.Messages, (std::vector<Posted>{{message::ReloadSettings, 1, 0}}));
}

TEST_F(Q72CtlTest, ProfilesAreMadeSelectedRenamedAndDeletedAsThePagesDo)
{
    // New profiles take the value names "2" and "3" in order of creation, and a new entry's mode
    // lighting starts with pulse speed 6.
    RunOk({"profile", "new", "Games"});
    RunOk({"profile", "new", "Work"});
    auto settings = Stored();
    ASSERT_EQ(settings->Directory.ProfileCount, 3u);
    EXPECT_EQ(ReadTextFieldUtf8(settings->Directory.Entries[1].ValueName), "2");
    EXPECT_EQ(ReadTextFieldUtf8(settings->Directory.Entries[2].ValueName), "3");
    EXPECT_EQ(settings->Directory.Entries[2].ModeLighting[1].PulseSpeed, 6);

    RunOk({"profile", "select", "3"});
    RunOk({"key", "assign", "M1", "G1", "--text", "w"});
    EXPECT_EQ(Stored()->CurrentProfile, 2u);
    // After "select 3", key changes go to the registry value named "3", and byte 2 of that value
    // holds the stored 'W'.
    EXPECT_EQ(platform::OpenKey(SettingsKey, store)->Query("3")->Data[2], 'W');

    // LastSaveTo is set to 2 before profile 2 is deleted; afterwards it reads 1, so an index past
    // the deleted entry moves down by one, as the active profile does from 2 to 1.
    platform::OpenKey(SettingsKey, store)->SetDword(RegistryValues::LastSaveTo, 2);
    system.Messages.clear();
    RunOk({"profile", "delete", "2"});
    settings = Stored();
    EXPECT_EQ(settings->Directory.ProfileCount, 2u);
    // The active profile stays "Work" with its keys although its entry moved.
    EXPECT_EQ(settings->CurrentProfile, 1u);
    EXPECT_EQ(ReadTextFieldUtf8(settings->CurrentEntry().ProfileName), "Work");
    EXPECT_EQ(settings->Image.Records[0][0].MacroInfo[0].Code, 'W');
    std::uint32_t lastSave = 0;
    platform::OpenKey(SettingsKey, store)->ReadDword(RegistryValues::LastSaveTo, lastSave);
    EXPECT_EQ(lastSave, 1u);
    EXPECT_EQ(system.Messages, (std::vector<Posted>{{message::ReloadSettings, 0, 0}}));

    RunOk({"profile", "delete", "2"});  // the active one: the first becomes active
    EXPECT_EQ(Stored()->CurrentProfile, 0u);
    // Deleting the only profile left is refused with status 1.
    EXPECT_EQ(Run({"profile", "delete", "1"}).Status, 1);
}

TEST_F(Q72CtlTest, KeysAndProfilesGoToFilesAndComeBack)
{
    test::TemporaryFolder folder;
    const std::string keyFile = folder.File("hello.xml").string();
    RunOk({"key", "assign", "M1", "G1", "--text", "hi", "--loop", "3"});
    RunOk({"key", "export", "M1", "G1", keyFile});
    system.Messages.clear();
    // Importing into M2 G7 keeps the events and loop count but takes the ButtonID of the target
    // key, and posts one reload.
    RunOk({"key", "import", "M2", "G7", keyFile});
    const KeyRecord original = StoredRecord(0, 0);
    const KeyRecord imported = StoredRecord(1, 6);
    EXPECT_EQ(Events(imported), Events(original));
    EXPECT_EQ(imported.LoopNumber, 3);
    EXPECT_EQ(imported.ButtonID, 6) << "the record belongs to the key it was imported into";
    EXPECT_EQ(system.Messages, (std::vector<Posted>{{message::ReloadSettings, 0, 0}}));
    EXPECT_EQ(Run({"profile", "import", keyFile}).Status, 1) << "a key file is no profile file";

    const std::string profileFile = folder.File("Travel.xml").string();
    RunOk({"profile", "export", "1", profileFile});
    RunOk({"profile", "new"});  // named as the page names a new profile
    system.Messages.clear();
    // The imported profile is appended after "Profile 2", takes its name from the file, becomes
    // the active one and posts ReloadSettings with w = 1.
    RunOk({"profile", "import", profileFile});
    const auto settings = Stored();
    ASSERT_EQ(settings->Directory.ProfileCount, 3u);
    EXPECT_EQ(ReadTextFieldUtf8(settings->Directory.Entries[1].ProfileName), "Profile 2");
    EXPECT_EQ(ReadTextFieldUtf8(settings->Directory.Entries[2].ProfileName), "Travel");
    EXPECT_EQ(settings->CurrentProfile, 2u) << "an imported profile becomes the active one";
    EXPECT_EQ(Events(settings->Image.Records[1][6]), Events(original));
    EXPECT_EQ(system.Messages, (std::vector<Posted>{{message::ReloadSettings, 1, 0}}));
}

TEST_F(Q72CtlTest, SwitchesModeAndLightReachTheDeviceHost)
{
    // The expected posts, in order: mode sends SetModeOrRecording with the one-based mode 3, osd
    // and hwplay each send ReloadSettings, and light sends ApplyBacklight. The tray commands post
    // nothing but call CloseTray and AskForTray.
    RunOk({"mode", "M3"});
    RunOk({"osd", "on"});
    RunOk({"light", "M2", "#ff8800", "--pulse", "--speed", "9"});
    system.Firmware = "1.05";
    RunOk({"hwplay", "on"});
    RunOk({"tray", "off"});
    RunOk({"tray", "on"});

    const auto settings = Stored();
    // CurrentMode is zero-based, so M3 is stored as 2.
    EXPECT_EQ(settings->CurrentMode, 2u);
    EXPECT_EQ(settings->Directory.OsdEnabled, 1u);
    EXPECT_EQ(settings->Directory.HardwarePlayback, 1u);
    const ModeLighting& lighting = settings->CurrentEntry().ModeLighting[1];
    // "#ff8800" is stored with its first pair in the low byte: ff, 88 and 00, read from the
    // string, become 0x0088FF.
    EXPECT_EQ(lighting.color, 0x0088FF);
    EXPECT_EQ(lighting.LightFX, 1);
    EXPECT_EQ(lighting.LedMode, 1);
    EXPECT_EQ(lighting.PulseSpeed, 9);
    EXPECT_EQ(system.Messages, (std::vector<Posted>{{message::SetModeOrRecording, 3, 0},
                                                    {message::ReloadSettings, 0, 0},
                                                    {message::ApplyBacklight, 0, 0},
                                                    {message::ReloadSettings, 0, 0}}));
    EXPECT_EQ(system.TrayCloses, 1);
    EXPECT_EQ(system.TrayRequests, 1);
    // Starts at 9, so a read that leaves it untouched cannot pass the check.
    std::uint32_t disabled = 9;
    platform::OpenKey(FamilyKey, store)->ReadDword(RegistryValues::DisableTray, disabled);
    EXPECT_EQ(disabled, 0u);

    const std::string status = Run({"status"}).Out;
    // status prints these four lines in this order, checked as one block.
    EXPECT_NE(status.find("mode: M3\nhardware playback: on\non-screen display: on\ntray icon: on"), std::string::npos)
        << status;
}

TEST_F(Q72CtlTest, KeysOfAProfileNamingAReservedValueAreRefused)
{
    RunOk({"status"});
    RunOk({"profile", "new", "Odd"});
    auto settings = Stored();
    // A profile whose value name is "preconfig" is written straight through SaveSettings and made
    // active.
    WriteTextFieldUtf8(settings->Directory.Entries[1].ValueName, "preconfig");
    settings->CurrentProfile = 1;
    ASSERT_TRUE(SaveSettings(*settings, store));
    const StoreSnapshot before = Snapshot();
    // Writing keys for it is refused with status 1, an error calling it reserved and an unchanged
    // store, while "profile list" flags it.
    const Result result = Run({"key", "assign", "M1", "G1", "--text", "a"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("reserved"), std::string::npos);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_NE(Run({"profile", "list"}).Out.find("reserved"), std::string::npos);
}

}  // namespace
}  // namespace q72
