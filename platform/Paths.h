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

// The file of this process's program and the folder it lies in.
std::optional<std::filesystem::path> ExecutablePath();
std::optional<std::filesystem::path> ExecutableFolder();

// This platform's file name of a program or shared library named by its base
// name: "OSD" and "Quillet.so" here, "OSD.exe" and "Quillet.dll" on Windows.
std::string ExecutableFileName(std::string_view baseName);
std::string SharedLibraryFileName(std::string_view baseName);
// A device's settings plug-in is built as a linked library, named as this
// platform's linker names one: "libMorvane.so" here, "Morvane.dll" on Windows.
std::string PlugInLibraryFileName(std::string_view baseName);

// The user's application-data folder ($XDG_DATA_HOME, else ~/.local/share),
// made with its parents when missing; nullopt when there is none.
std::optional<std::filesystem::path> UserApplicationDataFolder();
// The folder for temporary files ($TMPDIR, else /tmp).
std::filesystem::path TemporaryFolder();

}  // namespace q72::platform
