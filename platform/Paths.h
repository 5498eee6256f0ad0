#pragma once
// Folders and file names of this platform.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace q72::platform {

// A private folder (mode 0700, owned by this user) for sockets and other
// rendezvous files of the running programs: $Q72_RUNTIME_DIR when set (tests
// keep apart with it), else "velmora" under $XDG_RUNTIME_DIR, else
// /tmp/velmora-<uid>. Made on demand; nullopt when it cannot be made private.
std::optional<std::filesystem::path> RuntimeFolder();

}  // namespace q72::platform
