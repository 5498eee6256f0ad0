#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "common/DisplayNotice.h"
#include "common/ProfileDirectory.h"

namespace q72 {

// What showing a notice needs of the desktop.
struct DisplayServices {
    // True when the display program's window exists.
    std::function<bool()> DisplayFound;
    // Starts the display program from the device host's folder.
    std::function<void()> StartDisplay;
    std::function<void(std::chrono::milliseconds)> Sleep;
    // Sends the notice with WM_COPYDATA and waits until the display program took it.
    std::function<void(std::span<const std::byte>)> SendNotice;
};

// The active profile and mode, shown by the on-screen display program.
class DisplayNoticeSender {
public:
    explicit DisplayNoticeSender(DisplayServices services);

    // Does nothing while the notices are switched off in the directory.
    void ShowDisplayNotice(const ProfileDirectory& directory, std::int32_t profile, std::int32_t mode);

    // " <profile name> | M<mode + 1>"
    static std::u16string NoticeText(const ProfileDirectory& directory, std::int32_t profile, std::int32_t mode);

private:
    DisplayServices services_;
};

}  // namespace q72
