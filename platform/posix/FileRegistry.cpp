#include "platform/posix/FileRegistry.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace q72::platform {
namespace fs = std::filesystem;

namespace {

// Value files start with a tag and the value's type, then hold the data as it is.
constexpr char FileTag[4] = {'Q', '7', '2', 'V'};
constexpr std::size_t HeaderSize = 8;
constexpr std::string_view ValueSuffix = ".value";
constexpr std::string_view TemporaryPrefix = ".~";
// Longest escaped name that still fits a file name with its suffix on common file systems.
constexpr std::size_t MaxFileNameBytes = 240;
// Far above the largest value the system keeps (a 350784-byte profile image).
// A larger file is not a value: reading it could exhaust memory.
constexpr std::size_t MaxValueBytes = 1 << 20;

enum class NameKind { Key, Value };

bool MustEscape(unsigned char c, NameKind kind, bool first)
{
    if (c < 0x20 || c == 0x7F) return true;
    switch (c) {
    case '%':
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    case '.':
        // A leading dot would hide the file or clash with temporary files; a dot in a
        // key name could make a folder look like a value file.
        return first || kind == NameKind::Key;
    default: return false;
    }
}

// Turns a registry name into a file name and back; anything that a file name
// cannot hold safely becomes %XX.
std::string Escape(std::string_view name, NameKind kind)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (MustEscape(c, kind, i == 0)) {
            escaped += '%';
            escaped += Hex[c >> 4];
            escaped += Hex[c & 0xF];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    if (kind == NameKind::Value) escaped += ValueSuffix;
    return escaped;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Empty when the file name is not one this store wrote for that kind of name.
std::optional<std::string> Unescape(std::string_view fileName, NameKind kind)
{
    if (fileName.starts_with(TemporaryPrefix)) return std::nullopt;
    if (kind == NameKind::Value) {
        if (!fileName.ends_with(ValueSuffix)) return std::nullopt;
        fileName.remove_suffix(ValueSuffix.size());
    }
    std::string name;
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        if (fileName[i] != '%') {
            name += fileName[i];
            continue;
        }
        if (i + 2 >= fileName.size()) return std::nullopt;
        const int high = HexDigit(fileName[i + 1]);
        const int low = HexDigit(fileName[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        name += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return name;
}

struct Entry {
    std::string Name;
    std::string FileName;
};

std::vector<Entry> ListEntries(const fs::path& folder, NameKind kind)
{
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A value is a regular file only: a device, a pipe or a link to one is never read.
        const bool wanted = kind == NameKind::Key ? it->is_directory(error) : it->is_regular_file(error);
        if (error || !wanted) continue;
        const std::string fileName = it->path().filename().string();
        if (auto name = Unescape(fileName, kind)) entries.push_back({std::move(*name), fileName});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const auto foldedA = FoldRegistryName(a.Name);
        const auto foldedB = FoldRegistryName(b.Name);
        return foldedA != foldedB ? foldedA < foldedB : a.Name < b.Name;
    });
    return entries;
}

bool IsFolder(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The existing entry of `folder` whose name matches `name` without regard to case.
// The name as written is tried first, since that is how nearly every name is asked for.
std::optional<fs::path> FindEntry(const fs::path& folder, std::string_view name, NameKind kind)
{
    const std::string exact = Escape(name, kind);
    const fs::path exactPath = folder / exact;
    if (kind == NameKind::Key ? IsFolder(exactPath) : IsFile(exactPath)) return exactPath;
    for (const auto& entry : ListEntries(folder, kind)) {
        if (RegistryNamesEqual(entry.Name, name)) return folder / entry.FileName;
    }
    return std::nullopt;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The bytes of a value file; nothing when it is not a regular file or is larger
// than any value. Opening does not wait, so a pipe put in a value's place cannot
// hold the reader.
std::optional<std::vector<std::uint8_t>> ReadValueFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > HeaderSize + MaxValueBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // A file that grows past the limit while it is read is refused all the same.
        if (got < 0 ||
            bytes.size() + static_cast<std::size_t>(std::max<ssize_t>(got, 0)) > HeaderSize + MaxValueBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

// Holds a key's folder locked while names in it are chosen and files renamed
// into it, so that two processes writing `currentmode` and `CurrentMode` at
// once end with one file, and so that a sweep of leftovers sees settled names.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// Removes the temporary files of writers that died before they renamed them. A
// living writer holds a lock on its temporary file until it has renamed it.
void RemoveLeftovers(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path path = it->path();
        if (!path.filename().string().starts_with(TemporaryPrefix)) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
        ::close(fd);
    }
}

bool IsKnownType(std::uint32_t type)
{
    return type == static_cast<std::uint32_t>(RegistryType::String) ||
           type == static_cast<std::uint32_t>(RegistryType::Binary) ||
           type == static_cast<std::uint32_t>(RegistryType::Dword);
}

}  // namespace

FileRegistry::FileRegistry(fs::path root) : root_(std::move(root)) {}

fs::path FileRegistry::RootFromEnvironment()
{
    if (const char* root = std::getenv("VELMORA_REGISTRY"); root && *root) return root;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return fs::path(config) / "velmora" / "registry";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "velmora" / "registry";
    return fs::current_path() / ".velmora-registry";
}

std::optional<fs::path> FileRegistry::MachineRootFromEnvironment(std::string_view machineHiveFolder)
{
    if (const char* root = std::getenv("VELMORA_MACHINE_REGISTRY")) {
        if (*root == '\0') return std::nullopt;
        return root;
    }
    const auto programs = ExecutableFolder();
    if (!programs) return std::nullopt;
    return *programs / machineHiveFolder;
}

namespace {

fs::path HiveFolder(const fs::path& root, RegistryHive hive)
{
    return root / (hive == RegistryHive::CurrentUser ? "HKCU" : "HKLM");
}

std::optional<fs::path> FindKeyFolder(const fs::path& root, const RegistryKeyPath& key)
{
    fs::path folder = HiveFolder(root, key.Hive);
    if (!IsFolder(folder)) return std::nullopt;
    for (const auto& subkey : key.Subkeys) {
        auto child = FindEntry(folder, subkey, NameKind::Key);
        if (!child) return std::nullopt;
        folder = std::move(*child);
    }
    return folder;
}

}  // namespace

bool FileRegistry::KeyExists(const RegistryKeyPath& key)
{
    return FindKeyFolder(root_, key).has_value();
}

bool FileRegistry::CreateKey(const RegistryKeyPath& key)
{
    fs::path folder = HiveFolder(root_, key.Hive);
    std::error_code error;
    fs::create_directories(folder, error);
    if (!IsFolder(folder)) return false;
    for (const auto& subkey : key.Subkeys) {
        if (auto child = FindEntry(folder, subkey, NameKind::Key)) {
            folder = std::move(*child);
            continue;
        }
        if (!AcceptsKeyName(subkey)) return false;
        const std::string fileName = Escape(subkey, NameKind::Key);
        std::optional<fs::path> created;
        {
            // Another process may create the same key, perhaps in another case, at
            // the same moment; under the lock the second finds the first's folder.
            FolderLock lock(folder);
            created = FindEntry(folder, subkey, NameKind::Key);
            if (!created && ::mkdir((folder / fileName).c_str(), 0700) != 0 && errno != EEXIST) return false;
            if (!created) created = FindEntry(folder, subkey, NameKind::Key);
        }
        if (!created) return false;
        folder = std::move(*created);
    }
    return true;
}

std::optional<RegistryValue> FileRegistry::QueryValue(const RegistryKeyPath& key, std::string_view name)
{
    const auto folder = FindKeyFolder(root_, key);
    if (!folder) return std::nullopt;
    const auto file = FindEntry(*folder, name, NameKind::Value);
    if (!file) return std::nullopt;
    auto bytes = ReadValueFile(*file);
    // A file that this store did not write whole is not a value.
    if (!bytes || bytes->size() < HeaderSize || !std::equal(FileTag, FileTag + 4, bytes->begin())) return std::nullopt;
    const std::uint32_t type = std::uint32_t{(*bytes)[4]} | std::uint32_t{(*bytes)[5]} << 8 |
                               std::uint32_t{(*bytes)[6]} << 16 | std::uint32_t{(*bytes)[7]} << 24;
    if (!IsKnownType(type)) return std::nullopt;
    bytes->erase(bytes->begin(), bytes->begin() + HeaderSize);
    return RegistryValue{static_cast<RegistryType>(type), std::move(*bytes)};
}

bool FileRegistry::SetValue(const RegistryKeyPath& key, std::string_view name, RegistryType type,
                            std::span<const std::uint8_t> data)
{
    const RegistryWrite write{name, type, data};
    return SetValues(key, std::span(&write, 1));
}

namespace {

// A value written to its temporary file and waiting to be renamed over the target.
struct PendingWrite {
    std::string Temporary;
    fs::path Target;
    int File = -1;
};

// Makes a temporary file and locks it; a sweep that takes its lock between the
// two removes the name, and then the file is made again.
bool MakeLockedTemporary(const fs::path& folder, PendingWrite& pending)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        pending.Temporary = (folder / (std::string(TemporaryPrefix) + "XXXXXX")).string();
        pending.File = ::mkostemp(pending.Temporary.data(), O_CLOEXEC);
        if (pending.File < 0) break;
        struct stat locked {};
        struct stat named {};
        if (::flock(pending.File, LOCK_EX) == 0 && ::fstat(pending.File, &locked) == 0 &&
            ::lstat(pending.Temporary.c_str(), &named) == 0 && locked.st_ino == named.st_ino &&
            locked.st_dev == named.st_dev)
            return true;
        ::close(pending.File);
        pending.File = -1;
    }
    pending.Temporary.clear();
    return false;
}

bool WriteTemporary(const fs::path& folder, const RegistryWrite& write, PendingWrite& pending)
{
    if (write.Data.size() > MaxValueBytes || !MakeLockedTemporary(folder, pending)) return false;
    const auto rawType = static_cast<std::uint32_t>(write.Type);
    const std::uint8_t header[HeaderSize] = {
        static_cast<std::uint8_t>(FileTag[0]),    static_cast<std::uint8_t>(FileTag[1]),
        static_cast<std::uint8_t>(FileTag[2]),    static_cast<std::uint8_t>(FileTag[3]),
        static_cast<std::uint8_t>(rawType),       static_cast<std::uint8_t>(rawType >> 8),
        static_cast<std::uint8_t>(rawType >> 16), static_cast<std::uint8_t>(rawType >> 24)};
    return WriteAll(pending.File, header, HeaderSize) && WriteAll(pending.File, write.Data.data(), write.Data.size());
}

// The data reaches the disk before a rename makes it the value, so that neither a
// crash nor a power loss can leave a value half written. The files are synced side
// by side: the file system then commits them together instead of once per file.
bool SyncAll(const std::vector<PendingWrite>& pending)
{
    std::vector<char> synced(pending.size(), 0);
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < pending.size(); ++i)
        helpers.emplace_back([&, i] { synced[i] = ::fsync(pending[i].File) == 0; });
    if (!pending.empty()) synced[0] = ::fsync(pending[0].File) == 0;
    for (auto& helper : helpers) helper.join();
    return std::all_of(synced.begin(), synced.end(), [](char ok) { return ok != 0; });
}

}  // namespace

bool FileRegistry::SetValues(const RegistryKeyPath& key, std::span<const RegistryWrite> writes)
{
    const auto folder = FindKeyFolder(root_, key);
    if (!folder) return false;
    std::vector<PendingWrite> pending(writes.size());
    bool ready = true;
    for (std::size_t i = 0; i < writes.size() && ready; ++i) {
        ready = AcceptsValueName(writes[i].Name) && WriteTemporary(*folder, writes[i], pending[i]);
    }
    ready = ready && SyncAll(pending);
    bool written = ready;
    {
        FolderLock lock(*folder);
        RemoveLeftovers(*folder);
        // Nothing is renamed unless every value is safely on disk.
        for (std::size_t i = 0; i < writes.size() && ready; ++i) {
            // A name that an earlier write of the batch made goes to the same file.
            const auto earlier = std::find_if(
                writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(i),
                [&](const RegistryWrite& write) { return RegistryNamesEqual(write.Name, writes[i].Name); });
            if (earlier != writes.begin() + static_cast<std::ptrdiff_t>(i)) {
                pending[i].Target = pending[static_cast<std::size_t>(earlier - writes.begin())].Target;
            } else if (auto existing = FindEntry(*folder, writes[i].Name, NameKind::Value)) {
                pending[i].Target = std::move(*existing);
            } else {
                pending[i].Target = *folder / Escape(writes[i].Name, NameKind::Value);
            }
        }
        for (const auto& write : pending) {
            if (write.Temporary.empty()) continue;
            if (!ready || ::rename(write.Temporary.c_str(), write.Target.c_str()) != 0) {
                ::unlink(write.Temporary.c_str());
                written = false;
            }
        }
    }
    // Each temporary file stays locked until it is renamed, so that no sweep takes it for a leftover.
    for (auto& write : pending) {
        if (write.File >= 0) written = ::close(write.File) == 0 && written;
    }
    return written;
}

bool FileRegistry::AcceptsKeyName(std::string_view name)
{
    return Escape(name, NameKind::Key).size() <= MaxFileNameBytes;
}

bool FileRegistry::AcceptsValueName(std::string_view name)
{
    return Escape(name, NameKind::Value).size() <= MaxFileNameBytes;
}

std::vector<std::string> FileRegistry::ValueNames(const RegistryKeyPath& key)
{
    std::vector<std::string> names;
    if (const auto folder = FindKeyFolder(root_, key)) {
        for (auto& entry : ListEntries(*folder, NameKind::Value)) names.push_back(std::move(entry.Name));
    }
    return names;
}

std::vector<std::string> FileRegistry::SubkeyNames(const RegistryKeyPath& key)
{
    std::vector<std::string> names;
    if (const auto folder = FindKeyFolder(root_, key)) {
        for (auto& entry : ListEntries(*folder, NameKind::Key)) names.push_back(std::move(entry.Name));
    }
    return names;
}

bool FileRegistry::DeleteValue(const RegistryKeyPath& key, std::string_view name)
{
    const auto folder = FindKeyFolder(root_, key);
    if (!folder) return false;
    // Under the writers' lock: a batch being renamed into the folder is not cut
    // in half, and the name found is the one a writer settled on.
    FolderLock lock(*folder);
    const auto file = FindEntry(*folder, name, NameKind::Value);
    return file && ::unlink(file->c_str()) == 0;
}

bool FileRegistry::DeleteKey(const RegistryKeyPath& key)
{
    if (key.Subkeys.empty()) return false;
    const auto folder = FindKeyFolder(root_, key);
    if (!folder) return false;
    // The parent's lock keeps a creator of the same key, perhaps in another case,
    // out while the name goes; the key's own keeps out its writers, who find the
    // folder gone once they get it.
    FolderLock parentLock(folder->parent_path());
    FolderLock keyLock(*folder);
    // Renamed to a temporary name first, so that readers see the key go at once
    // and an interrupted removal leaves only a leftover that no listing shows.
    std::string doomed = (folder->parent_path() / (std::string(TemporaryPrefix) + "deleted-XXXXXX")).string();
    // An empty folder of that name is made first and then replaced by the key's.
    if (::mkdtemp(doomed.data()) == nullptr) return false;
    if (::rename(folder->c_str(), doomed.c_str()) != 0) {
        ::rmdir(doomed.c_str());
        return false;
    }
    std::error_code error;
    fs::remove_all(doomed, error);
    return true;
}

}  // namespace q72::platform
