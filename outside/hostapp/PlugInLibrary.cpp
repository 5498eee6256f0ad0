#include "outside/hostapp/PlugInLibrary.h"

namespace q72 {

std::unique_ptr<PlugInLibrary> PlugInLibrary::Load(const std::filesystem::path& path, std::string& problem)
{
    std::unique_ptr<PlugInLibrary> plugIn(new PlugInLibrary);
    plugIn->path_ = path;
    plugIn->library_ = platform::SharedLibrary::Load(path);
    if (!plugIn->library_) {
        problem = "the settings library " + path.string() + " is missing or cannot be loaded";
        return nullptr;
    }
    plugIn->initial_ = plugIn->library_->EntryPoint<InitialPageInfoEntry>(std::string(InitialPageInfoName));
    plugIn->process_ = plugIn->library_->EntryPoint<ProcessFunctionEntry>(std::string(ProcessFunctionName));
    plugIn->unInitial_ = plugIn->library_->EntryPoint<UnIntialPageInfoEntry>(std::string(UnIntialPageInfoName));
    if (!plugIn->initial_ || !plugIn->process_ || !plugIn->unInitial_) {
        problem =
            "the settings library " + path.string() + " lacks InitialPageInfo, ProcessFunction or UnIntialPageInfo";
        return nullptr;
    }
    return plugIn;
}

PlugInLibrary::~PlugInLibrary()
{
    End();
}

bool PlugInLibrary::Start(platform::WindowHandle parent)
{
    started_ = initial_(parent.Value()) != 0;
    return started_;
}

std::int32_t PlugInLibrary::ProcessFunction(std::uint32_t type, std::int64_t wparam, std::int64_t lparam)
{
    // The exports take the message's parameters as 32-bit numbers, as the system's do.
    ++callDepth_;
    const std::int32_t answer = process_(type, static_cast<std::int32_t>(wparam), static_cast<std::int32_t>(lparam));
    --callDepth_;
    return answer;
}

void PlugInLibrary::End()
{
    if (!started_) return;
    started_ = false;
    unInitial_();
}

}  // namespace q72
