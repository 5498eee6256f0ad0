// The mutex is an exclusive lock on a file in the private runtime folder; the
// system drops the lock with the last descriptor, so a killed holder frees it.
#include "platform/NamedMutex.h"

#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace q72::platform {

namespace {

// Names may hold any character; the file name keeps the safe ones and encodes the rest.
std::string FileNameFor(std::string_view name)
{
    std::string file = "mutex-";
    for (const unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            file += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            file += escaped;
        }
    }
    return file;
}

}  // namespace

NamedMutex::NamedMutex(std::string_view name)
{
    auto folder = RuntimeFolder();
    if (!folder || name.empty() || name.size() > 200) {
        return;
    }
    const auto path = *folder / FileNameFor(name);
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        return;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        alreadyExists_ = errno == EWOULDBLOCK;
        close(descriptor);
        return;
    }
    descriptor_ = descriptor;
}

NamedMutex::~NamedMutex()
{
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

}  // namespace q72::platform
