#include "outside/hooks/KeyHook.h"

#include "outside/hooks/RawKeyMapping.h"

namespace q72 {

void KeyHook::Install(std::uint64_t window)
{
    window_ = window;
    std::lock_guard lock(sourceLock_);
    if (!source_) {
        source_ = XRawKeySource::Start([this](const RawKey& key) { OnRawKey(key.KeyCode, key.Release, key.Injected); });
    }
}

void KeyHook::Remove()
{
    std::unique_ptr<XRawKeySource> source;
    {
        std::lock_guard lock(sourceLock_);
        source = std::move(source_);
    }
    source.reset();  // joins the event thread outside the lock
    window_ = 0;
}

void KeyHook::OnRawKey(unsigned keyCode, bool release, bool injected)
{
    const std::uint64_t window = window_;
    if (status_ != 1 || window == 0 || poster_ == nullptr) return;
    const std::optional<HookedKey> event = MapRawKey(keyCode, release, injected);
    if (event) poster_(window, event->VirtualKey, event->Flags);
}

}  // namespace q72
