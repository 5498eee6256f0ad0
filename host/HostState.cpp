#include "host/HostState.h"

#include <algorithm>

namespace q72 {

KeyRecord HostState::CopyRecord(int mode, std::size_t key) const
{
    std::lock_guard lock(ImageLock);
    return Image.Records[mode][key];
}

std::size_t HostState::ProfilesInUse() const
{
    return std::min<std::size_t>(Directory.ProfileCount, ProfileEntryCapacity);
}

}  // namespace q72
