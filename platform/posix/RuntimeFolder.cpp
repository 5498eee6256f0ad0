#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace q72::platform {

namespace {

// The folder must be ours and closed to everyone else; a folder someone else
// made (or a symbolic link planted in /tmp) is never used.
bool IsPrivateFolder(const std::filesystem::path& folder)
{
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0) {
        return false;
    }
    return S_ISDIR(status.st_mode) && status.st_uid == getuid() && (status.st_mode & 0077) == 0;
}

std::optional<std::filesystem::path> MakePrivateFolder(const std::filesystem::path& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    if (!IsPrivateFolder(folder)) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

std::optional<std::filesystem::path> RuntimeFolder()
{
    if (const char* explicitFolder = std::getenv("Q72_RUNTIME_DIR");
        explicitFolder != nullptr && *explicitFolder != 0) {
        return MakePrivateFolder(explicitFolder);
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
        if (auto folder = MakePrivateFolder(std::filesystem::path(runtime) / "velmora")) {
            return folder;
        }
    }
    return MakePrivateFolder("/tmp/velmora-" + std::to_string(getuid()));
}

}  // namespace q72::platform
