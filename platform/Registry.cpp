/*
 * Keeps a process-wide override pointer that Registry() reads before it falls back to
 * DefaultRegistry(). OpenKey and CreateKey parse a text path and return a key bound to the given
 * store.
 */
#include "platform/Registry.h"

#include <atomic>

namespace q72::platform {
namespace {

// Atomic, so a store set with SetRegistry on one thread is seen by Registry() on another; the
// release store and acquire load make the store's contents visible along with the pointer.
std::atomic<RegistryStore*> g_override{nullptr};

}  // namespace

RegistryStore& Registry()
{
    if (RegistryStore* store = g_override.load(std::memory_order_acquire)) return *store;
    return DefaultRegistry();
}

void SetRegistry(RegistryStore* store)
{
    g_override.store(store, std::memory_order_release);
}

std::optional<RegistryKey> OpenKey(std::string_view path, RegistryStore& store)
{
    auto parsed = RegistryKeyPath::Parse(path);
    // A malformed path and a missing key both give nullopt.
    if (!parsed || !store.KeyExists(*parsed)) return std::nullopt;
    return RegistryKey(store, std::move(*parsed));
}

std::optional<RegistryKey> CreateKey(std::string_view path, RegistryStore& store)
{
    auto parsed = RegistryKeyPath::Parse(path);
    if (!parsed || !store.CreateKey(*parsed)) return std::nullopt;
    return RegistryKey(store, std::move(*parsed));
}

}  // namespace q72::platform
