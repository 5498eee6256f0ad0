#include "host/ProfileStore.h"

#include <algorithm>
#include <cstring>

#include "common/DeviceCommand.h"
#include "host/MacroCompiler.h"

namespace q72 {

namespace {

constexpr std::chrono::milliseconds FirstWait{200};
constexpr std::chrono::milliseconds BetweenBlocks{100};

// The keyboard takes about a millisecond per byte to write its memory.
std::chrono::milliseconds MacroDataPause(std::size_t bytes)
{
    return std::chrono::milliseconds(static_cast<std::int64_t>(bytes * 500 / 512) + 1);
}

}  // namespace

ProfileStore::ProfileStore(DeviceCommandSink& device, ProfileStoreHost& host, Backlight& backlight,
                           const platform::KeyboardLayout& layout)
    : device_(device), host_(host), backlight_(backlight), layout_(layout), image_(std::make_unique<ProfileImage>())
{}

StoreResult ProfileStore::StoreProfile(std::int32_t profile)
{
    const ProfileDirectory& directory = host_.Directory();
    const std::uint32_t count = std::min<std::uint32_t>(directory.ProfileCount, ProfileEntryCapacity);
    // The index comes from another process; a profile outside the directory has nothing to store.
    if (profile < 0 || static_cast<std::uint32_t>(profile) >= count) return StoreResult::NoSuchProfile;

    host_.SetDeviceState(DeviceState::HardwarePlayback);
    host_.WaitReady(FirstWait);
    for (std::size_t mode = 0; mode < ModeCount; ++mode) StoreMode(profile, mode);
    host_.SetDeviceState(host_.Directory().HardwarePlayback == 1 ? DeviceState::HardwarePlayback
                                                                 : DeviceState::HostPlayback);
    host_.ReportProgress(100, profile);
    return StoreResult::Stored;
}

bool ProfileStore::ReadImage(std::int32_t profile)
{
    std::memset(static_cast<void*>(image_.get()), 0, sizeof(ProfileImage));
    return host_.ReadProfileImage(profile, *image_);
}

void ProfileStore::StoreMode(std::int32_t profile, std::size_t mode)
{
    const auto modeIndex = static_cast<std::uint16_t>(mode + 1);
    const std::int32_t progress = 20 + 30 * static_cast<std::int32_t>(mode);

    if (ReadImage(profile)) {
        const KeyDirectoryBlock keys = BuildKeyDirectory(*image_, mode);
        device_.SendCommand(DeviceCommandNumber::StoreKeyDirectory, 0, modeIndex, keys);
    }
    host_.ReportProgress(progress - 10, profile);
    host_.WaitReady(BetweenBlocks);

    if (ReadImage(profile)) {
        const std::vector<std::uint8_t> data = BuildMacroData(*image_, mode, layout_);
        // One command carries at most DeviceCommandDataSize bytes; a larger block
        // is refused whole rather than cut, which the keyboard would play as garbage.
        if (!data.empty() && data.size() <= DeviceCommandDataSize) {
            device_.SendCommandThenPause(DeviceCommandNumber::StoreMacroData, 0, modeIndex, data,
                                         MacroDataPause(data.size()));
        }
    }
    host_.ReportProgress(progress, profile);
    host_.WaitReady(BetweenBlocks);

    if (ReadImage(profile)) {
        const LoopDirectoryBlock loops = BuildLoopDirectory(*image_, mode);
        device_.SendCommand(DeviceCommandNumber::StoreLoopDirectory, 0, modeIndex, loops);
    }
    host_.ReportProgress(progress + 10, profile);
    host_.WaitReady(BetweenBlocks);

    backlight_.SendColour(host_.Directory().Entries[profile].ModeLighting[mode], static_cast<std::uint8_t>(modeIndex));
}

}  // namespace q72
