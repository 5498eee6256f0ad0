/*
 * Keeps a folder of per-process files through which processes find each other's windows: a lock
 * file that a living process holds exclusively, a list file naming its published windows, and a
 * socket path built the same way. Publish and Withdraw do nothing unless Claim has succeeded,
 * because both check the held lock. Every read goes through ListOf, which first calls IsAlive.
 * That check also deletes all three files of any process whose lock nobody holds. Lists are
 * written whole and renamed into place, so a reader sees either the old list or the new one.
 */
#include "platform/posix/WindowDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <system_error>

namespace q72::platform {

namespace {

constexpr std::uint32_t ListMagic = 0x57323751;  // "Q72W"
// Largest list file ReadWhole accepts (1 MiB); a larger file reads as absent.
constexpr std::size_t MaxListSize = 1u << 20;

void Append(std::vector<std::byte>& out, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::byte*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Writes a two-byte length in native byte order, then that many bytes, so "abc" becomes a length
// of 3 and three bytes. Text longer than 65535 bytes is cut to its first 65535.
void AppendText(std::vector<std::byte>& out, const std::string& text)
{
    const auto size = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), UINT16_MAX));
    Append(out, &size, sizeof size);
    Append(out, text.data(), size);
}

// Consumes a byte span from the front. A failed read leaves the span untouched and returns false,
// so a truncated list fails Parse instead of reading past the end.
class Reader {
public:
    explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    template <typename T>
    bool Read(T& value)
    {
        if (bytes_.size() < sizeof value) {
            return false;
        }
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_ = bytes_.subspan(sizeof value);
        return true;
    }

    bool ReadText(std::string& text)
    {
        std::uint16_t size = 0;
        if (!Read(size) || bytes_.size() < size) {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(bytes_.data()), size);
        bytes_ = bytes_.subspan(size);
        return true;
    }

    bool AtEnd() const { return bytes_.empty(); }

private:
    std::span<const std::byte> bytes_;
};

// Refuses symbolic links. A read error, or a file growing past MaxListSize, yields nullopt; only a
// clean end of file returns the bytes, which may be empty.
std::optional<std::vector<std::byte>> ReadWhole(const std::filesystem::path& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::vector<std::byte> bytes;
    std::byte buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || bytes.size() + static_cast<std::size_t>(got) > MaxListSize) {
            close(descriptor);
            return got == 0 ? std::optional(std::move(bytes)) : std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

// "1234.list" gives 1234, while "12a.list" or "0.list" gives nullopt.
std::optional<ProcessId> ProcessOfFile(const std::filesystem::path& path)
{
    const std::string stem = path.stem().string();
    ProcessId process = 0;
    const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), process);
    if (error != std::errc{} || end != stem.data() + stem.size() || process == 0) {
        return std::nullopt;
    }
    return process;
}

}  // namespace

WindowDirectory::WindowDirectory(std::filesystem::path folder) : folder_(std::move(folder)) {}

WindowDirectory::~WindowDirectory()
{
    if (lock_ >= 0) {
        close(lock_);
    }
}

std::filesystem::path WindowDirectory::FileOf(ProcessId process, std::string_view extension) const
{
    return folder_ / (std::to_string(process) + std::string(extension));
}

std::filesystem::path WindowDirectory::SocketPath(ProcessId process) const
{
    return FileOf(process, ".sock");
}

bool WindowDirectory::Claim(ProcessId self)
{
    if (mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    const auto path = FileOf(self, ".lock");
    // A reader that sweeps a dead entry may unlink the lock file between our
    // open and our lock; then the lock guards nothing and we try again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0) {
            return false;
        }
        // flock waits while another live process holds this id's lock. The lock counts only if the
        // locked file is still the one at the path, with the same inode and device; otherwise the
        // loop reopens the path, up to 100 times.
        struct stat locked {};
        struct stat named {};
        if (flock(descriptor, LOCK_EX) == 0 && fstat(descriptor, &locked) == 0 && stat(path.c_str(), &named) == 0 &&
            locked.st_ino == named.st_ino && locked.st_dev == named.st_dev) {
            self_ = self;
            lock_ = descriptor;
            // Any list left under this id by an earlier process is removed, so nothing is listed
            // for this process until Publish.
            unlink(FileOf(self, ".list").c_str());
            return true;
        }
        close(descriptor);
    }
    return false;
}

bool WindowDirectory::Publish(const std::vector<PublishedWindow>& windows)
{
    if (lock_ < 0) {
        return false;
    }
    const auto bytes = Serialise(windows);
    // The list is written to a temporary file and renamed over the old one. A failed write removes
    // the temporary file and leaves the previous list in place.
    const auto temporary = FileOf(self_, ".list.new");
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            close(descriptor);
            unlink(temporary.c_str());
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    close(descriptor);
    return rename(temporary.c_str(), FileOf(self_, ".list").c_str()) == 0;
}

void WindowDirectory::Withdraw()
{
    if (lock_ < 0) {
        return;
    }
    // The lock descriptor stays open until destruction, so IsAlive on this id still answers true
    // in this process. Other processes, finding no lock file, answer false.
    unlink(FileOf(self_, ".list").c_str());
    unlink(FileOf(self_, ".sock").c_str());
    unlink(FileOf(self_, ".lock").c_str());
}

bool WindowDirectory::IsAlive(ProcessId process) const
{
    if (process == self_ && lock_ >= 0) {
        return true;
    }
    const auto path = FileOf(process, ".lock");
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        return false;
    }
    // The owner holds its lock exclusively while it lives.
    if (flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
        close(descriptor);
        return errno == EWOULDBLOCK;
    }
    // Dead: sweep its entry if no other reader is looking at it right now.
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        unlink(FileOf(process, ".list").c_str());
        unlink(FileOf(process, ".sock").c_str());
        unlink(path.c_str());
    }
    close(descriptor);
    return false;
}

std::optional<std::vector<PublishedWindow>> WindowDirectory::ListOf(ProcessId process) const
{
    if (!IsAlive(process)) {
        return std::nullopt;
    }
    auto bytes = ReadWhole(FileOf(process, ".list"));
    if (!bytes) {
        return std::nullopt;
    }
    auto windows = Parse(*bytes);
    if (!windows) {
        return std::nullopt;
    }
    // A list naming windows of another process is not believed.
    std::erase_if(*windows, [&](const PublishedWindow& w) { return w.Handle.Process() != process; });
    return windows;
}

WindowHandle WindowDirectory::Find(MessageTransport::FindBy by, std::string_view text, ProcessId skip) const
{
    std::error_code error;
    // A folder that cannot be opened gives an empty scan. Matches are taken in directory order, so
    // when several windows match, which one is returned is not fixed.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        if (entry.path().extension() != ".list") {
            continue;
        }
        auto process = ProcessOfFile(entry.path());
        if (!process || *process == skip) {
            continue;
        }
        auto windows = ListOf(*process);
        if (!windows) {
            continue;
        }
        for (const auto& window : *windows) {
            const std::string& field = by == MessageTransport::FindBy::Name ? window.Name : window.ClassName;
            if (field == text) {
                return window.Handle;
            }
        }
    }
    return {};
}

bool WindowDirectory::Exists(WindowHandle window) const
{
    // Each call rereads and reparses the owner's list. A dead owner or an unreadable list counts
    // as not existing.
    auto windows = ListOf(window.Process());
    return windows &&
           std::any_of(windows->begin(), windows->end(), [&](const PublishedWindow& w) { return w.Handle == window; });
}

// Layout: a 32-bit magic, a 32-bit count, then for each window a 64-bit handle, the class name and
// the name. All integers are in native byte order.
std::vector<std::byte> WindowDirectory::Serialise(const std::vector<PublishedWindow>& windows)
{
    std::vector<std::byte> out;
    const std::uint32_t magic = ListMagic;
    const auto count = static_cast<std::uint32_t>(windows.size());
    Append(out, &magic, sizeof magic);
    Append(out, &count, sizeof count);
    for (const auto& window : windows) {
        const std::uint64_t handle = window.Handle.Value();
        Append(out, &handle, sizeof handle);
        AppendText(out, window.ClassName);
        AppendText(out, window.Name);
    }
    return out;
}

std::optional<std::vector<PublishedWindow>> WindowDirectory::Parse(std::span<const std::byte> bytes)
{
    Reader reader(bytes);
    std::uint32_t magic = 0;
    std::uint32_t count = 0;
    // Each entry takes at least 12 bytes, so a count above the byte size can never parse.
    // Rejecting it first keeps the allocation below bytes.size() entries.
    if (!reader.Read(magic) || magic != ListMagic || !reader.Read(count) || count > bytes.size()) {
        return std::nullopt;
    }
    std::vector<PublishedWindow> windows(count);
    for (auto& window : windows) {
        std::uint64_t handle = 0;
        if (!reader.Read(handle) || !reader.ReadText(window.ClassName) || !reader.ReadText(window.Name)) {
            return std::nullopt;
        }
        window.Handle = WindowHandle(handle);
    }
    // Bytes left over after the last entry make the whole list invalid.
    if (!reader.AtEnd()) {
        return std::nullopt;
    }
    return windows;
}

}  // namespace q72::platform
