/*
 * Loads the key-hook library, installs its hook for the window and switches the hook on. The
 * destructor undoes these steps in reverse order.
 */
#include "host/KeyHookLibrary.h"

namespace q72 {

KeyHookLibrary::KeyHookLibrary(const std::filesystem::path& path, platform::WindowHandle window)
    : library_(platform::SharedLibrary::Load(path))
{
    // A failed load leaves library_ empty, and the destructor then skips its steps as well.
    if (!library_) return;
    if (auto* install = library_->EntryPoint<InstallHookEntry>("installhook")) install(window.Value());
    if (auto* status = library_->EntryPoint<SetHookStatusEntry>("SetHookStatus")) status(1);
}

KeyHookLibrary::~KeyHookLibrary()
{
    if (!library_) return;
    // The hook is switched off before it is removed, which reverses the order used by the
    // constructor.
    if (auto* status = library_->EntryPoint<SetHookStatusEntry>("SetHookStatus")) status(0);
    if (auto* remove = library_->EntryPoint<RemoveHookEntry>("removehook")) remove();
}

}  // namespace q72
