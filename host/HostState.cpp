/*
 * Copies records out of the image under ImageLock, and counts the profiles in use through the
 * common ProfilesInUse function.
 */
#include "host/HostState.h"

#include "common/SettingsStore.h"

namespace q72 {

KeyRecord HostState::CopyRecord(int mode, std::size_t key) const
{
    std::lock_guard lock(ImageLock);
    return Image.Records[mode][key];
}

std::size_t HostState::ProfilesInUse() const
{
    // The qualified name calls the free function, not this member.
    return q72::ProfilesInUse(Directory);
}

}  // namespace q72
