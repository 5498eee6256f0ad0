#pragma once
// One q72ctl run: its arguments, the loaded settings and the ways out. The
// commands live in their own files as members of this class.

#include "common/SharedSettings.h"
#include "tools/q72ctl/KeyTable.h"
#include "tools/q72ctl/Q72Ctl.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace q72 {

// A command line that cannot be meant: exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A well-formed request that the settings do not allow: exit status 1, nothing changed.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CtlSession {
public:
    CtlSession(std::vector<std::string> arguments, Q72CtlContext& context);

    void Run();

private:
    // Commands.
    void Status();
    void Key();
    void KeyShow(int mode, int key);
    void KeyAssign(int mode, int key);
    void KeyExport(int mode, int key);
    void KeyImport(int mode, int key);
    void Profile();
    void ProfileList();
    void ProfileNew();
    void ProfileSelect();
    void ProfileRename();
    void ProfileDelete();
    void ProfileExport();
    void ProfileImport();
    void Mode();
    void Osd();
    void Tray();
    void HardwarePlayback();
    void Light();
    void Undo();

    // Arguments.
    std::string Next(std::string_view what);
    bool More() const { return next_ < arguments_.size(); }
    void NoMore();
    bool OnOff();
    int ModeArgument();
    int KeyArgument();
    std::uint32_t ProfileArgument();
    std::u16string ProfileNameArgument(std::uint32_t except);
    // A file named on the command line, made absolute so that its folder can be remembered.
    std::filesystem::path FileArgument();

    // Settings.
    SharedSettings& Load();
    // Refuses when the settings key does not exist yet, for commands that only read.
    SharedSettings& LoadExisting();
    void RefuseReservedImageName();
    void Save();
    std::u16string ProfileText() const;
    const KeyTable& Keys();
    std::string ProfileLabel(std::uint32_t index) const;

    std::vector<std::string> arguments_;
    std::size_t next_ = 0;
    Q72CtlContext& context_;
    std::unique_ptr<SharedSettings> settings_;
    std::unique_ptr<KeyTable> keys_;
};

}  // namespace q72
