#include "common/KeyHookLibrary.h"

namespace q72 {

KeyHookLibrary::KeyHookLibrary(const std::filesystem::path& path, platform::WindowHandle window, Status status)
    : library_(platform::SharedLibrary::Load(path))
{
    if (!library_) return;
    install_ = library_->EntryPoint<InstallHookEntry>("installhook");
    remove_ = library_->EntryPoint<RemoveHookEntry>("removehook");
    setStatus_ = library_->EntryPoint<SetHookStatusEntry>("SetHookStatus");
    if (install_) install_(window.Value());
    SetStatus(status);
}

KeyHookLibrary::~KeyHookLibrary()
{
    SetStatus(Status::Off);
    if (remove_) remove_();
}

void KeyHookLibrary::SetStatus(Status status)
{
    if (setStatus_) setStatus_(status == Status::On ? 1 : 0);
}

}  // namespace q72
