/*
 * Runs the q72ctl command line against the settings store and reports the outcome as an exit
 * status. RunQ72Ctl handles help and maps the two exception types to statuses 2 and 1.
 * CtlSession::Run then dispatches on the first word to a handler. Handlers consume arguments left
 * to right through Next and call NoMore before acting. Settings are read once per session into
 * settings_ through Load or LoadExisting, changed in memory, written by Save, and announced to the
 * device host through SystemLink. The key table and the "Profile" text are read from the data
 * folder only when needed.
 */
#include "tools/q72ctl/Q72Ctl.h"

#include "common/FirmwareVersion.h"
#include "common/MessageCatalogue.h"
#include "common/NumberText.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "common/xml/CXmlDocument.h"
#include "common/xml/XmlLookup.h"
#include "platform/Registry.h"
#include "tools/q72ctl/CtlSession.h"

namespace q72 {

// Help text printed by RunQ72Ctl for "help", "-h" or "--help", and for an empty command line.
const char* const Q72CtlUsage = R"(usage: q72ctl COMMAND ...
  status                                  what runs and what is set
  key show M1 G1                          what a G-key does in a mode
  key export M1 G1 FILE | import M1 G1 FILE   one key's assignment as an XML file
  key assign M1 G1 WHAT [--loop L] [--delay MS]
      WHAT is one of
        --text TEXT        a macro that types TEXT
        --keys "ctrl+c"    a macro of shortcuts (spaces between them, key names without
                           spaces): keys pressed in order, released in reverse
        --function Copy    a basic function (Cut Copy Paste Select_All Find New Print Save
                           Close_Window Lock_PC Open_Explorer Run Show_Desktop)
        --single-key F5    one key held while the G-key is held
        --program PATH     open a program or file
        --clear            nothing
      --loop once|N|held|toggle  how a macro repeats (default once)
      --delay MS                 pause between a macro's events (default 50, 0 for none)
  profile list
  profile select N | new [NAME] | rename N NAME | delete N
  profile export N FILE | import FILE     a profile as an XML file; an import becomes active
  mode M1|M2|M3
  osd on|off                              on-screen display of profile and mode
  tray on|off                             the tray icon
  hwplay on|off                           the keyboard plays the profile stored in its memory
  light M1 '#ff8800' [--pulse|--cycle] [--speed 0..10]
  undo                                    take back the last change (undo again to redo it)
Every change is saved at once and the device host, when it runs, reloads.
Exit status: 0 done, 1 refused (nothing changed), 2 bad command line.
)";

int RunQ72Ctl(const std::vector<std::string>& arguments, Q72CtlContext& context)
{
    // Help is recognised only as the first argument. Later "--help" words reach the handlers as
    // ordinary arguments.
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        (arguments.empty() ? context.Err : context.Out) << Q72CtlUsage;
        return arguments.empty() ? 2 : 0;
    }
    try {
        CtlSession(arguments, context).Run();
        return 0;
    } catch (const UsageError& error) {
        context.Err << "q72ctl: " << error.what() << " (see q72ctl --help)\n";
        return 2;
    } catch (const Refusal& error) {
        context.Err << "q72ctl: " << error.what() << "\n";
        return 1;
    }
}

CtlSession::CtlSession(std::vector<std::string> arguments, Q72CtlContext& context)
    : arguments_(std::move(arguments)), context_(context)
{}

void CtlSession::Run()
{
    const std::string command = Next("a command");
    if (command == "status") return Status();
    if (command == "key") return Key();
    if (command == "profile") return Profile();
    if (command == "mode") return Mode();
    if (command == "osd") return Osd();
    if (command == "tray") return Tray();
    if (command == "hwplay") return HardwarePlayback();
    if (command == "light") return Light();
    if (command == "undo") return Undo();
    throw UsageError("unknown command \"" + command + "\"");
}

std::string CtlSession::Next(std::string_view what)
{
    // This is the single point where arguments are consumed. A missing argument names what was
    // expected, for example "missing a profile number".
    if (!More()) throw UsageError("missing " + std::string(what));
    return arguments_[next_++];
}

std::filesystem::path CtlSession::FileArgument()
{
    const std::string word = Next("a file");
    std::error_code error;
    // The path is made absolute against the current directory. An empty word is refused even when
    // absolute reports no error.
    auto file = std::filesystem::absolute(word, error);
    if (error || word.empty()) throw UsageError("expected a file name, not \"" + word + "\"");
    return file;
}

void CtlSession::NoMore()
{
    if (More()) throw UsageError("unexpected \"" + arguments_[next_] + "\"");
}

bool CtlSession::OnOff()
{
    // NoMore runs before the word is checked, so "osd on extra" is reported as an unexpected
    // "extra".
    const std::string word = Next("on or off");
    NoMore();
    if (word == "on") return true;
    if (word == "off") return false;
    throw UsageError("expected on or off, not \"" + word + "\"");
}

int CtlSession::ModeArgument()
{
    const std::string word = Next("a mode (M1, M2 or M3)");
    // Both cases of the letter are accepted, and the result is 0-based: "m2" gives 1.
    if (word.size() == 2 && (word[0] == 'M' || word[0] == 'm') && word[1] >= '1' && word[1] <= '3')
        return word[1] - '1';
    throw UsageError("expected a mode M1, M2 or M3, not \"" + word + "\"");
}

int CtlSession::KeyArgument()
{
    const std::string word = Next("a G-key (G1 to G18)");
    // Rejecting '0' after the letter turns away "G0" and zero-padded forms such as "G05". For
    // example, "g12" parses "12" and returns 11.
    if (word.size() >= 2 && (word[0] == 'G' || word[0] == 'g') && word[1] != '0') {
        if (const auto number = ParseUnsignedNumber(std::string_view(word).substr(1), KeyCount); number && *number != 0)
            return static_cast<int>(*number) - 1;
    }
    throw UsageError("expected a G-key G1 to G18, not \"" + word + "\"");
}

SharedSettings& CtlSession::Load()
{
    // The settings are read once per session. Later calls, including those from helpers such as
    // ProfileNameArgument, return the same object, so earlier changes are kept.
    if (settings_) return *settings_;
    settings_ = std::make_unique<SharedSettings>();
    // An image that is not stored yet reads as the default image, as a new profile's would.
    CreateDefaultImage(settings_->Image);
    if (!LoadSettings(*settings_, ProfileText(), context_.Store))
        throw Refusal("cannot open or create the settings in the registry store");
    return *settings_;
}

SharedSettings& CtlSession::LoadExisting()
{
    // Only the key's presence is tested here. Commands that must not create settings, such as
    // list, export and undo, use this instead of Load.
    if (!platform::OpenKey(SettingsKey, context_.Store))
        throw Refusal("no settings yet: they are made at the first start of Q72Hid or the first change");
    return Load();
}

void CtlSession::RefuseReservedImageName()
{
    const SharedSettings& settings = Load();
    // Checks the current profile only. Its entry must yield a value name that is not reserved.
    if (!ImageValueName(settings.CurrentEntry()))
        throw Refusal("profile " + ProfileLabel(settings.CurrentProfile) + " names the reserved value \"" +
                      ReadTextFieldUtf8(settings.CurrentEntry().ValueName) +
                      "\" for its keys, so its keys cannot be stored; delete the profile and make a new one");
}

void CtlSession::Save()
{
    // Precondition: Load has run, since settings_ is dereferenced. Each changing command calls
    // Load before Save.
    if (!SaveSettings(*settings_, context_.Store)) throw Refusal("the settings could not be written");
}

std::u16string CtlSession::ProfileText() const
{
    CXmlDocument strings;
    strings.LoadFile(context_.DataFolder / "String.xml");
    // String.xml is read on every call. The text is passed to LoadSettings, NewProfileName and
    // CreateProfile.
    return LookUpSectionKey(strings, u"ManageProfile", u"Profile");
}

const KeyTable& CtlSession::Keys()
{
    // The table file is read on first use and kept for the rest of the session.
    if (!keys_) keys_ = std::make_unique<KeyTable>(KeyTable::Load(context_.DataFolder / "table.xml"));
    return *keys_;
}

std::string CtlSession::ProfileLabel(std::uint32_t index) const
{
    // The 0-based index is shown 1-based with the quoted name, for example 1 "Profile 1".
    // settings_ must already be loaded.
    return std::to_string(index + 1) + " \"" + ReadTextFieldUtf8(settings_->Directory.Entries[index].ProfileName) +
           "\"";
}

void CtlSession::Status()
{
    NoMore();
    const bool hostRunning = context_.System.DeviceHostRunning();
    context_.Out << "device host: " << (hostRunning ? "running" : "not running") << "\n";
    const auto firmware = context_.System.FirmwareVersion();
    context_.Out << "keyboard: " << (firmware ? "present, firmware " + *firmware : std::string("not found")) << "\n";
    std::uint32_t trayDisabled = 0;
    // DisableTray defaults to 0, so the tray shows as on when the family key or value is absent.
    if (const auto family = platform::OpenKey(FamilyKey, context_.Store))
        family->ReadDword(RegistryValues::DisableTray, trayDisabled);
    // Settings are loaded only if their key exists, so status never creates them.
    if (!platform::OpenKey(SettingsKey, context_.Store)) {
        context_.Out << "settings: none yet\n";
    } else {
        const SharedSettings& settings = Load();
        context_.Out << "profile: " << ProfileLabel(settings.CurrentProfile) << " of "
                     << ProfilesInUse(settings.Directory) << "\n"
                     << "mode: M" << settings.CurrentMode + 1 << "\n"
                     << "hardware playback: " << (settings.Directory.HardwarePlayback == 1 ? "on" : "off") << "\n"
                     << "on-screen display: " << (settings.Directory.OsdEnabled != 0 ? "on" : "off") << "\n";
    }
    context_.Out << "tray icon: " << (trayDisabled != 0 ? "off" : "on") << "\n";
}

void CtlSession::Mode()
{
    const int mode = ModeArgument();
    NoMore();
    Load().CurrentMode = static_cast<std::uint32_t>(mode);
    Save();
    // The mode is posted 1-based, so M3 posts 3.
    context_.System.PostToDeviceHost(message::SetModeOrRecording, mode + 1, 0);
}

void CtlSession::Osd()
{
    const bool on = OnOff();
    Load().Directory.OsdEnabled = on ? 1 : 0;
    Save();
    context_.System.PostToDeviceHost(message::ReloadSettings, 0, 0);
}

void CtlSession::Tray()
{
    const bool on = OnOff();
    // The tray flag lives in the family key, not in SharedSettings. The key is created if needed,
    // and Load and Save are not used.
    auto family = platform::CreateKey(FamilyKey, context_.Store);
    if (!family || !family->SetDword(RegistryValues::DisableTray, on ? 0 : 1))
        throw Refusal("the tray setting could not be written");
    if (on) {
        context_.System.AskForTray();
    } else {
        context_.System.CloseTray();
    }
}

void CtlSession::HardwarePlayback()
{
    const bool on = OnOff();
    // Only switching on needs the firmware check. Switching off is always allowed.
    if (on) {
        const auto firmware = context_.System.FirmwareVersion();
        if (!FirmwareAllowsHardwarePlayback(firmware))
            throw Refusal("hardware playback needs the keyboard with firmware 0.05 or later (" +
                          (firmware ? "it has " + *firmware : std::string("no keyboard found")) + ")");
    }
    Load().Directory.HardwarePlayback = on ? 1 : 0;
    Save();
    context_.System.PostToDeviceHost(message::ReloadSettings, 0, 0);
}

void CtlSession::Light()
{
    const int mode = ModeArgument();
    std::string colour = Next("a colour such as '#ff8800'");
    if (colour.starts_with('#')) colour.erase(0, 1);
    // Exactly six hex digits are required after an optional '#', so "#f80" is refused.
    const auto rgb = colour.size() == 6 ? ParseUnsignedNumber("0x" + colour, 0xFFFFFF) : std::nullopt;
    if (!rgb) throw UsageError("expected a colour such as '#ff8800', not \"" + colour + "\"");
    int effect = 0;  // 0 static, 1 pulse, 2 cycle
    std::optional<std::uint64_t> speed;
    // Options may appear in any order. A repeated --speed keeps the last value, and a repeated
    // --pulse or --cycle is refused.
    while (More()) {
        const std::string option = Next("an option");
        if (option == "--pulse" || option == "--cycle") {
            if (effect != 0) throw UsageError("--pulse and --cycle exclude each other");
            effect = option == "--pulse" ? 1 : 2;
        } else if (option == "--speed") {
            speed = ParseUnsignedNumber(Next("a speed 0..10"), 10);
            if (!speed) throw UsageError("the speed is a number 0..10");
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
    }
    SharedSettings& settings = Load();
    // The colour applies to the given mode of the current profile only.
    ModeLighting& lighting = settings.CurrentEntry().ModeLighting[mode];
    // Stored as 0x00BBGGRR.
    lighting.color = static_cast<std::int32_t>(((*rgb & 0xFF) << 16) | (*rgb & 0xFF00) | (*rgb >> 16));
    lighting.LightFX = effect != 0 ? 1 : 0;
    // Without --pulse or --cycle, LedMode keeps its old value and only LightFX is cleared.
    if (effect != 0) lighting.LedMode = effect;
    // Without --speed, the stored speed is left as it was.
    if (speed) lighting.PulseSpeed = static_cast<std::int32_t>(*speed);
    Save();
    context_.System.PostToDeviceHost(message::ApplyBacklight, 0, 0);
}

void CtlSession::Undo()
{
    NoMore();
    SharedSettings& settings = LoadExisting();
    // LoadExisting has already refused when the settings key is absent. Undo also needs a stored
    // PreConfig value.
    if (!platform::OpenKey(SettingsKey, context_.Store)->Query(RegistryValues::PreConfig))
        throw Refusal("nothing to undo");
    const std::uint32_t changes = UndoLastSave(settings, context_.Store);
    Save();
    context_.Out << "undone; now profile " << ProfileLabel(settings.CurrentProfile) << "\n";
    // UndoLastSave returns change flags. The first parameter is 1 only when UndoRenamedProfile is
    // among them.
    context_.System.PostToDeviceHost(message::ReloadSettings, (changes & UndoRenamedProfile) != 0 ? 1 : 0, 0);
}

}  // namespace q72
