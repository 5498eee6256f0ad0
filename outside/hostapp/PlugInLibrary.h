#pragma once

#include "common/PlugInEntryPoints.h"
#include "platform/SharedLibrary.h"
#include "platform/WindowHandle.h"

#include <filesystem>
#include <memory>
#include <string>

namespace q72 {

// A device's settings plug-in, loaded with its three exports. Started on a
// window, it shows its pages inside it until ended (or destroyed).
class PlugInLibrary {
public:
    // Null, with the reason in `problem`, when the file does not load or lacks an export.
    static std::unique_ptr<PlugInLibrary> Load(const std::filesystem::path& path, std::string& problem);
    ~PlugInLibrary();
    PlugInLibrary(const PlugInLibrary&) = delete;
    PlugInLibrary& operator=(const PlugInLibrary&) = delete;

    bool Start(platform::WindowHandle parent);
    std::int32_t ProcessFunction(std::uint32_t type, std::int64_t wparam, std::int64_t lparam);
    void End();

    const std::filesystem::path& Path() const { return path_; }
    // A call is under way (a modal dialog of the plug-in runs inside it).
    bool Busy() const { return callDepth_ > 0; }

private:
    PlugInLibrary() = default;

    std::filesystem::path path_;
    std::unique_ptr<platform::SharedLibrary> library_;
    InitialPageInfoEntry* initial_ = nullptr;
    ProcessFunctionEntry* process_ = nullptr;
    UnIntialPageInfoEntry* unInitial_ = nullptr;
    bool started_ = false;
    int callDepth_ = 0;
};

}  // namespace q72
