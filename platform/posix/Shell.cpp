/*
 * Carries out shell-style launches on POSIX. ShellExecute sends web addresses to xdg-open, starts
 * executables directly, and passes other files to xdg-open, or to lp when printing. RunHidden
 * splits a command line and starts its program, and LockSession tries loginctl and then
 * xdg-screensaver. Each launch ends in StartDetached, which forks twice so the program gets its
 * own session and is never left as our child. A close-on-exec pipe carries back the error of a
 * failed chdir or exec.
 */
#include "platform/Shell.h"

#include "platform/ChildProcess.h"
#include "platform/Environment.h"
#include "platform/posix/ArgumentVector.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

namespace q72::platform {

namespace {

using std::filesystem::path;

bool IsExecutableFile(const path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && access(file.c_str(), X_OK) == 0;
}

// A bare program name found along PATH.
std::optional<path> FindInPath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    // An unset PATH falls back to a fixed list; a PATH that is set but empty searches nothing.
    const std::string searchPath = GetEnvironmentVariable("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        // Example: with PATH "/bin::/usr/bin" the pieces are "/bin", "" and "/usr/bin"; the end >
        // start test skips the empty piece instead of searching the current folder.
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const path candidate = path(searchPath.substr(start, end - start)) / name;
        if (end > start && IsExecutableFile(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Starts the program in a new session through a short-lived middle process,
// so it is neither our child (no zombie) nor tied to our terminal. True once
// the program itself has started.
bool StartDetached(const path& program, const std::vector<std::string>& arguments, const path& folder)
{
    // The argument array and folder string are built before fork, so the child only reads memory
    // that was prepared in advance.
    const ArgumentVector argv(program.string(), arguments);
    const std::string workingFolder = folder.string();

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    // Opened before fork so the grandchild can redirect its standard streams without allocating;
    // if the open fails, the streams stay inherited.
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t middle = fork();
    if (middle < 0) {
        close(report[0]);
        close(report[1]);
        if (nothing >= 0) {
            close(nothing);
        }
        return false;
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here to exec.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild != 0) {
            // Exit status 1 tells the waiting parent that the second fork failed.
            _exit(grandchild < 0 ? 1 : 0);
        }
        if (nothing >= 0) {
            dup2(nothing, STDIN_FILENO);
            dup2(nothing, STDOUT_FILENO);
            dup2(nothing, STDERR_FILENO);
        }
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) {
            const int failure = errno;
            // A failed chdir reports its error number through the pipe in the same way as a failed
            // exec.
            [[maybe_unused]] auto written = write(report[1], &failure, sizeof failure);
            _exit(127);
        }
        execv(argv.Program(), argv.Get());
        const int failure = errno;
        [[maybe_unused]] auto written = write(report[1], &failure, sizeof failure);
        _exit(127);
    }
    // Our copy of the write end must be closed, or the read below would never reach end of file.
    close(report[1]);
    if (nothing >= 0) {
        close(nothing);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The exec closes the report pipe; an error number arriving means it failed.
    int failure = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // Success needs the middle process to exit with 0 and the pipe to reach end of file (got 0)
    // with no error number sent.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

bool StartFromPath(const std::string& program, const std::vector<std::string>& arguments)
{
    auto found = FindInPath(program);
    return found && StartDetached(*found, arguments, {});
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // Each char goes through unsigned char because tolower on a negative value is undefined.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool IsWebAddress(const std::string& file)
{
    return file.find("://") != std::string::npos || Lower(file).starts_with("mailto:");
}

bool IsLockWorkstationCommand(const std::string& commandLine)
{
    std::string compact;
    for (const char c : Lower(commandLine)) {
        if (c != ' ' && c != '"') {
            compact += c;
        }
    }
    // Matches the Windows command that locks the workstation, lowercased with spaces and quotes
    // removed, so that it can be mapped to LockSession.
    return compact == "rundll32.exeuser32.dll,lockworkstation" || compact == "rundll32user32.dll,lockworkstation";
}

}  // namespace

bool ShellExecute(std::string_view verb, const std::string& file, const std::string& parameters,
                  const std::filesystem::path& folder)
{
    const std::string action = Lower(verb);
    const bool print = action == "print";
    // An empty verb means open; any verb other than open or print is refused.
    if (!print && action != "open" && !action.empty()) {
        return false;
    }
    if (file.empty()) {
        return false;
    }
    if (IsWebAddress(file)) {
        // Web addresses can't be printed.
        return !print && StartFromPath("xdg-open", {file});
    }
    path target = file;
    // A bare name found on PATH wins over a file of that name in the current folder.
    if (auto program = FindInPath(file)) {
        target = *program;
    }
    std::error_code error;
    if (!std::filesystem::exists(target, error)) {
        return false;
    }
    if (!print && IsExecutableFile(target)) {
        // The parameters are split into separate arguments, and folder becomes the working folder.
        return StartDetached(std::filesystem::absolute(target, error), SplitCommandLine(parameters), folder);
    }
    const std::string document = std::filesystem::absolute(target, error).string();
    return print ? StartFromPath("lp", {document}) : StartFromPath("xdg-open", {document});
}

bool RunHidden(const std::string& commandLine)
{
    if (IsLockWorkstationCommand(commandLine)) {
        return LockSession();
    }
    auto words = SplitCommandLine(commandLine);
    if (words.empty()) {
        return false;
    }
    const std::string program = words.front();
    words.erase(words.begin());
    // A word with a slash is taken as a path, with no PATH search.
    if (program.find('/') != std::string::npos) {
        return IsExecutableFile(program) && StartDetached(program, words, {});
    }
    return StartFromPath(program, words);
}

bool LockSession()
{
    if (auto loginctl = FindInPath("loginctl")) {
        auto child = ChildProcess::Start(*loginctl, {"lock-session"});
        // loginctl answers at once; a session it does not know fails it.
        if (child && child->Wait(std::chrono::seconds(5)) == 0) {
            return true;
        }
    }
    return StartFromPath("xdg-screensaver", {"lock"});
}

}  // namespace q72::platform
