#include "host/ProfileStore.h"

#include <algorithm>
#include <cstring>

#include "common/DeviceCommand.h"
#include "common/MessageCatalogue.h"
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

bool FitsOneCommand(const ProfileImage& image, std::size_t mode)
{
    std::size_t size = 0;
    for (std::size_t key = 0; key < GKeyCount; ++key) size += StoredSize(image.Records[mode][key]);
    return size <= DeviceCommandDataSize;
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

    // A mode whose macros do not fit into one command cannot be stored; the
    // keyboard is left as it is rather than given part of a profile.
    if (ReadImage(profile)) {
        for (std::size_t mode = 0; mode < ModeCount; ++mode) {
            if (!FitsOneCommand(*image_, mode)) {
                Refuse(profile);
                return StoreResult::TooLarge;
            }
        }
    }

    host_.SetDeviceState(DeviceState::HardwarePlayback);
    host_.WaitReady(FirstWait);
    bool whole = true;
    for (std::size_t mode = 0; mode < ModeCount; ++mode) whole = StoreMode(profile, mode) && whole;
    host_.SetDeviceState(host_.Directory().HardwarePlayback == 1 ? DeviceState::HardwarePlayback
                                                                 : DeviceState::HostPlayback);
    if (!whole) {
        Refuse(profile);
        return StoreResult::TooLarge;
    }
    host_.ReportProgress(100, profile);
    return StoreResult::Stored;
}

void ProfileStore::Refuse(std::int32_t profile)
{
    host_.ReportProgress(message::StoreRefusedProgress, profile);
}

bool ProfileStore::ReadImage(std::int32_t profile)
{
    std::memset(static_cast<void*>(image_.get()), 0, sizeof(ProfileImage));
    return host_.ReadProfileImage(profile, *image_);
}

bool ProfileStore::StoreMode(std::int32_t profile, std::size_t mode)
{
    bool fits = true;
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
        if (data.size() > DeviceCommandDataSize) {
            // The directory sent above announces data that cannot follow: the
            // mode is announced empty instead, so the keyboard plays nothing
            // rather than garbage.
            fits = false;
            device_.SendCommand(DeviceCommandNumber::StoreKeyDirectory, 0, modeIndex, EmptyKeyDirectory());
        } else if (!data.empty()) {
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
    return fits;
}

}  // namespace q72
