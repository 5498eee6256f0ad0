#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/SharedLibrary.h"
#include "platform/WindowHandle.h"

namespace q72 {

// Entry points of the key-hook libraries ("Quillet", "Pellisk"), C calling convention.
using InstallHookEntry = void(std::uint64_t window);
using RemoveHookEntry = void();
using SetHookStatusEntry = void(int status);

// The hook library for the lifetime of the device host's window: it reports
// every key event of the desktop to that window as message 1034. A missing
// library or entry point skips the step that needs it.
class KeyHookLibrary {
public:
    // Loads the library from `path`, installs the hook for `window` and switches it on.
    KeyHookLibrary(const std::filesystem::path& path, platform::WindowHandle window);
    // Switches the hook off, removes it and unloads the library.
    ~KeyHookLibrary();
    KeyHookLibrary(const KeyHookLibrary&) = delete;
    KeyHookLibrary& operator=(const KeyHookLibrary&) = delete;

    bool Loaded() const { return library_ != nullptr; }

private:
    std::unique_ptr<platform::SharedLibrary> library_;
};

}  // namespace q72
