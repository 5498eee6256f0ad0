#pragma once
// Starting programs and opening documents the way the desktop does.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace q72::platform {

// Opens `file` with the verb "open" or "print". A program is started directly
// with the parameters (split at spaces, double quotes group) and runs on
// detached; a document or web address is opened through xdg-open; "print"
// hands a document to lp where it exists. A bare name is looked up in PATH.
// `folder` is the working folder of a started program (empty: this one's).
// False when nothing could be started; what the opened program does after its
// start is not followed.
bool ShellExecute(std::string_view verb, const std::string& file, const std::string& parameters = {},
                  const std::filesystem::path& folder = {});

// Runs a command line without a window, detached. The system's command that
// locks the workstation ("rundll32.exe user32.dll, LockWorkStation") locks
// the session instead.
bool RunHidden(const std::string& commandLine);

// Locks the user's session: loginctl lock-session, falling back to
// xdg-screensaver lock. False when neither could be started.
bool LockSession();

// Splits a command line into words: spaces separate, double quotes group, a
// backslash before a double quote keeps it.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace q72::platform
