/*
 * Describes the running system. The name comes from PRETTY_NAME or NAME in /etc/os-release, then
 * in /usr/lib/os-release, and finally from uname's system name and release. The word size comes
 * from uname's machine name.
 */
#include "platform/OperatingSystem.h"

#include "platform/posix/OsRelease.h"

#include <fstream>
#include <sstream>

#include <sys/utsname.h>

namespace q72::platform {

namespace {

std::string ReadFile(const char* path)
{
    // A missing file leaves the stream failed and the text empty, which then yields an empty name.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::string OsReleaseName(std::string_view osRelease)
{
    std::string pretty, name;
    while (!osRelease.empty()) {
        const std::size_t end = osRelease.find('\n');
        std::string_view line = osRelease.substr(0, end);
        // Drops the line and its newline; the last line may have no newline.
        osRelease.remove_prefix(end == std::string_view::npos ? osRelease.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        std::string_view raw = line.substr(equals + 1);
        std::string value;
        // A value that opens with a double or single quote is read up to the matching quote;
        // otherwise it is read to the end of the line.
        const char quote = !raw.empty() && (raw.front() == '"' || raw.front() == '\'') ? raw.front() : 0;
        if (quote) raw.remove_prefix(1);
        for (std::size_t i = 0; i < raw.size() && !(quote && raw[i] == quote); ++i) {
            // Example: the raw text "A \"B\"" gives A "B".
            if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size()) ++i;
            value += raw[i];
        }
        if (key == "PRETTY_NAME") pretty = value;
        if (key == "NAME") name = value;
    }
    // PRETTY_NAME is chosen over NAME wherever each sits in the file.
    return pretty.empty() ? name : pretty;
}

int MachineWordBits(std::string_view machine)
{
    // Any name that contains "64" counts, e.g. "x86_64" or "ppc64le"; "s390x" and "alpha" don't
    // contain it, so they are named.
    return machine.find("64") != std::string_view::npos || machine == "s390x" || machine == "alpha" ? 64 : 32;
}

OperatingSystemInfo GetOperatingSystemInfo()
{
    OperatingSystemInfo info;
    struct utsname system {};
    const bool named = ::uname(&system) == 0;
    info.Name = OsReleaseName(ReadFile("/etc/os-release"));
    if (info.Name.empty()) info.Name = OsReleaseName(ReadFile("/usr/lib/os-release"));
    if (info.Name.empty() && named) info.Name = std::string(system.sysname) + " " + system.release;
    // When uname fails, the pointer width of this build is used.
    info.WordBits = named ? MachineWordBits(system.machine) : static_cast<int>(sizeof(void*) * 8);
    return info;
}

}  // namespace q72::platform
