#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "common/DriverProtocol.h"
#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "host/Backlight.h"
#include "host/DeviceCommandSink.h"
#include "platform/KeyboardLayout.h"

namespace q72 {

// What storing a profile needs of the device host besides the command sink.
class ProfileStoreHost {
public:
    virtual ~ProfileStoreHost() = default;
    virtual void SetDeviceState(DeviceState state) = 0;
    virtual void WaitReady(std::chrono::milliseconds first) = 0;
    // Message 2048 to the host application, behind its probe.
    virtual void ReportProgress(std::int32_t percent, std::int32_t profile) = 0;
    // Reads the profile's stored image into `image`, which the caller has zeroed;
    // false when the settings key cannot be opened.
    virtual bool ReadProfileImage(std::int32_t profile, ProfileImage& image) = 0;
    virtual const ProfileDirectory& Directory() const = 0;
};

enum class StoreResult { Stored, NoSuchProfile, TooLarge };

// Compiles one profile's three modes into the keyboard's own memory so that the
// keyboard can play it without the computer.
class ProfileStore {
public:
    ProfileStore(DeviceCommandSink& device, ProfileStoreHost& host, Backlight& backlight,
                 const platform::KeyboardLayout& layout);

    StoreResult StoreProfile(std::int32_t profile);

private:
    // Reads the image afresh for each block, as the plug-in may save meanwhile.
    bool ReadImage(std::int32_t profile);
    // False when the mode's macro data did not fit after all (the image grew
    // since the check): the mode is then announced empty.
    bool StoreMode(std::int32_t profile, std::size_t mode);
    void Refuse(std::int32_t profile);

    DeviceCommandSink& device_;
    ProfileStoreHost& host_;
    Backlight& backlight_;
    const platform::KeyboardLayout& layout_;
    std::unique_ptr<ProfileImage> image_;
};

}  // namespace q72
