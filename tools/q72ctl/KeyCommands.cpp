/*
 * Carries out q72ctl's key command. Key reads the verb, the mode and the key, then hands them to
 * the show, export, import or assign member. Show and export load with LoadExisting, so they never
 * create settings. Import and assign follow one order: Load, RefuseReservedImageName, change the
 * record, set its ButtonID, Save, post ReloadSettings to the device host, then print the first
 * line of DescribeRecord. Mode and key are printed one higher, as M and G numbers.
 */
#include "common/MessageCatalogue.h"
#include "common/NumberText.h"
#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "settings/assign/MacroFile.h"
#include "settings/frame/FileDialogFolder.h"
#include "tools/q72ctl/CtlSession.h"
#include "tools/q72ctl/KeyAssignment.h"

#include <filesystem>

namespace q72 {

void CtlSession::Key()
{
    // The verb is checked before the mode and key are read, so an unknown verb is reported first.
    const std::string verb = Next("show, assign, export or import");
    if (verb != "show" && verb != "assign" && verb != "export" && verb != "import")
        throw UsageError("expected key show, assign, export or import, not \"" + verb + "\"");
    const int mode = ModeArgument();
    const int key = KeyArgument();
    if (verb == "show") {
        // Show takes no further words; export and import read a file first, and assign takes its
        // options, so each handles its remaining words itself.
        NoMore();
        return KeyShow(mode, key);
    }
    if (verb == "export") return KeyExport(mode, key);
    if (verb == "import") return KeyImport(mode, key);
    KeyAssign(mode, key);
}

void CtlSession::KeyExport(int mode, int key)
{
    const std::filesystem::path file = FileArgument();
    NoMore();
    const SharedSettings& settings = LoadExisting();
    // The folder is remembered only after the file was written.
    if (!ExportMacroFile(file, settings.Image.Records[mode][key])) throw Refusal("cannot write " + file.string());
    RememberFileDialogFolder(RegistryValues::GKeyPath, file, context_.Store);
    context_.Out << "M" << mode + 1 << " G" << key + 1 << " written to " << file.string() << "\n";
}

void CtlSession::KeyImport(int mode, int key)
{
    const std::filesystem::path file = FileArgument();
    NoMore();
    SharedSettings& settings = Load();
    RefuseReservedImageName();
    // The import works on a copy, so a file that fails to import leaves the stored record
    // unchanged.
    KeyRecord record = settings.Image.Records[mode][key];
    if (!ImportMacroFile(file, record)) throw Refusal(file.string() + " is not a key file");
    // The file carries the key it was exported from; the record belongs to this one.
    record.ButtonID = static_cast<std::uint8_t>(key);
    settings.Image.Records[mode][key] = record;
    Save();
    RememberFileDialogFolder(RegistryValues::GKeyPath, file, context_.Store);
    // Sent after Save, so the device host reloads settings that already hold the new record.
    context_.System.PostToDeviceHost(message::ReloadSettings, 0, 0);
    const std::string description = DescribeRecord(record, Keys());
    // Only the description up to and including its first newline is printed; a macro's event lines
    // are left out.
    context_.Out << "M" << mode + 1 << " G" << key + 1 << ": " << description.substr(0, description.find('\n') + 1);
}

void CtlSession::KeyShow(int mode, int key)
{
    const SharedSettings& settings = LoadExisting();
    context_.Out << "M" << mode + 1 << " G" << key + 1 << ": "
                 << DescribeRecord(settings.Image.Records[mode][key], Keys());
}

void CtlSession::KeyAssign(int mode, int key)
{
    // Exactly one of the action options may be given; What::None means none has been seen yet.
    enum class What { None, Text, Keys, Function, SingleKey, Program, Clear } what = What::None;
    std::string value;
    std::optional<LoopChoice> loop;
    std::optional<std::uint16_t> delay;
    // Options may come in any order; each action option except --clear takes the next word as its
    // value.
    while (More()) {
        const std::string option = Next("an option");
        What chosen = What::None;
        if (option == "--text") chosen = What::Text;
        if (option == "--keys") chosen = What::Keys;
        if (option == "--function") chosen = What::Function;
        if (option == "--single-key") chosen = What::SingleKey;
        if (option == "--program") chosen = What::Program;
        if (option == "--clear") chosen = What::Clear;
        if (chosen != What::None) {
            if (what != What::None)
                throw UsageError("give one of --text, --keys, --function, --single-key, --program, --clear");
            what = chosen;
            if (chosen != What::Clear) value = Next("the value of " + option);
        } else if (option == "--loop") {
            loop = ParseLoop(Next("once, a count, held or toggle"));
            if (!loop) throw UsageError("--loop takes once, a count 1..65535, held or toggle");
        } else if (option == "--delay") {
            const auto milliseconds = ParseUnsignedNumber(Next("milliseconds"), 0xFFFF);
            if (!milliseconds) throw UsageError("--delay takes milliseconds 0..65535");
            delay = static_cast<std::uint16_t>(*milliseconds);
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
    }
    if (what == What::None)
        throw UsageError("say what the key does: --text, --keys, --function, --single-key, --program or --clear");
    // --loop fits only the kinds that build macros, and --delay only text and keys, since a
    // function macro is a single event with no delays between events.
    const bool macro = what == What::Text || what == What::Keys || what == What::Function;
    if (loop && !macro) throw UsageError("--loop only applies to --text, --keys and --function");
    if (delay && what != What::Text && what != What::Keys)
        throw UsageError("--delay only applies to --text and --keys");

    SharedSettings& settings = Load();
    RefuseReservedImageName();
    KeyRecord& record = settings.Image.Records[mode][key];
    // With no --delay, events are 50 ms apart, as a recorder with the default settings would place
    // them.
    const std::uint16_t eventDelay = delay.value_or(DefaultEventDelay);
    switch (what) {
    case What::Text:
    case What::Keys: {
        const auto events =
            what == What::Text ? TextMacro(value, eventDelay) : ShortcutMacro(value, eventDelay, Keys());
        if (!events)
            throw Refusal(what == What::Text ? "the text holds a character that cannot be typed on a US layout"
                                             : "unknown key name in \"" + value + "\"");
        // Checked before SetMacro, which would otherwise drop the extra events: "Hello" at the
        // default delay needs 4 key events for H and 2 for each of the other four letters, 12 key
        // events and 11 delays, 23 in all.
        if (events->size() > MacroEventCapacity)
            throw Refusal("the macro needs " + std::to_string(events->size()) + " events; a key holds at most " +
                          std::to_string(MacroEventCapacity));
        SetMacro(record, *events, Utf8ToUtf16(value));
        // A delay of 0 is stored as NoDelay, any other as DefaultDelay with that time.
        record.DelayType = static_cast<std::uint8_t>(eventDelay == 0 ? DelayType::NoDelay : DelayType::DefaultDelay);
        record.DefaultDelayTime = eventDelay;
        break;
    }
    case What::Function: {
        const auto code = BasicFunctionCode(value);
        if (!code) throw Refusal("unknown function \"" + value + "\"");
        // The macro is the single function event, named by the table's spelling, so "select all"
        // is stored as "Select_All".
        SetMacro(record, {MacroEvent{*code, 0, 0}}, Utf8ToUtf16(BasicFunctionName(*code)));
        break;
    }
    case What::SingleKey: {
        const auto code = Keys().CodeOf(value);
        if (!code) throw Refusal("unknown key \"" + value + "\"");
        record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::SingleKey);
        // Only the code of the first event is set; the record's other fields keep their previous
        // values.
        record.MacroInfo[0].Code = *code;
        break;
    }
    case What::Program: {
        std::error_code error;
        // The path is made absolute and must name a regular file; its length is measured in UTF-16
        // units because the field holds UTF-16 text.
        const auto file = std::filesystem::absolute(value, error);
        if (error || !std::filesystem::is_regular_file(file, error)) throw Refusal("no such file: " + value);
        const std::u16string path = Utf8ToUtf16(file.string());
        if (path.size() >= TextFieldUnits) throw Refusal("the path is longer than 259 characters");
        record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::LaunchProgram);
        WriteTextField(record.LaunchPath, path);
        // The program's file name becomes the record's name.
        WriteTextFieldUtf8(record.MacroName, file.filename().string());
        break;
    }
    // Clear replaces the whole record with the default for this key.
    case What::Clear: record = DefaultKeyRecord(static_cast<std::uint8_t>(key)); break;
    case What::None: break;
    }
    // Applied after the switch, so --loop also overrides the loop of a record just rebuilt;
    // without --loop the record's previous loop fields stay.
    if (loop) {
        record.LoopType = static_cast<std::uint8_t>(loop->Type);
        record.LoopNumber = loop->Count;
    }
    // Set for every kind, including the records built by the other branches.
    record.ButtonID = static_cast<std::uint8_t>(key);
    Save();
    context_.System.PostToDeviceHost(message::ReloadSettings, 0, 0);
    const std::string description = DescribeRecord(record, Keys());
    context_.Out << "M" << mode + 1 << " G" << key + 1 << ": " << description.substr(0, description.find('\n') + 1);
}

}  // namespace q72
