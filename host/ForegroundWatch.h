#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ProfileDirectory.h"

namespace q72 {

// The automatic profile switch: the program in front decides the profile when a
// profile is linked to its executable file name.
class ForegroundWatch {
public:
    // `foregroundExecutable` answers the executable file name of the foreground
    // window's process, empty when the system cannot tell. `ownNames` are the
    // device host's and the display program's file names in this platform's form.
    ForegroundWatch(std::function<std::optional<std::u16string>()> foregroundExecutable,
                    std::vector<std::u16string> ownNames);

    // One tick: the profile to make current, if the program in front asks for another one.
    std::optional<std::int32_t> ProfileToActivate(const ProfileDirectory& directory, std::int32_t currentProfile) const;

private:
    std::function<std::optional<std::u16string>()> foregroundExecutable_;
    std::vector<std::u16string> ownNames_;
};

// Case-insensitive equality of file names as the desktop compares them.
bool SameFileName(std::u16string_view a, std::u16string_view b);

}  // namespace q72
