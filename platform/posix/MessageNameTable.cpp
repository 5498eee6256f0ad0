/*
 * Gives names numbered message ids through one file with one name per line, kept in the order
 * names were first registered. Register holds an exclusive flock on the file while it reads and
 * appends, so processes that register at the same time see one list, and a name registered again
 * gets its old number. OpenFile's destructor closes the descriptor on each return, which also ends
 * the lock. A name's id is FirstRegisteredMessage plus its zero-based line, and 0 reports failure.
 */
#include "platform/posix/MessageNameTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace q72::platform {

namespace {

constexpr std::size_t MaxNameLength = 255;
// Ids in the registered range, counting both ends; this is also the most lines the file may hold.
constexpr std::size_t Capacity = LastRegisteredMessage - FirstRegisteredMessage + 1;

// Closes the descriptor (and with it the lock) on every way out.
struct OpenFile {
    int Descriptor;
    ~OpenFile()
    {
        if (Descriptor >= 0) {
            close(Descriptor);
        }
    }
};

}  // namespace

MessageNameTable::MessageNameTable(std::filesystem::path file) : file_(std::move(file)) {}

MessageId MessageNameTable::Register(std::string_view name)
{
    if (name.empty() || name.size() > MaxNameLength || name.find('\n') != std::string_view::npos) {
        return 0;
    }
    OpenFile table{open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (table.Descriptor < 0 || flock(table.Descriptor, LOCK_EX) != 0) {
        return 0;
    }
    std::string contents;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(table.Descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return 0;
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
        // A file longer than Capacity full-length lines is more than this table can hold, so
        // reading stops instead of growing without limit.
        if (contents.size() > Capacity * (MaxNameLength + 1)) {
            return 0;
        }
    }
    std::size_t index = 0;
    std::size_t start = 0;
    while (start < contents.size()) {
        const std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) {
            // A line cut short by a writer that died: the table cannot be trusted to grow.
            return 0;
        }
        // The whole line must match exactly; a name that is already listed returns its old id and
        // nothing is written.
        if (std::string_view(contents).substr(start, end - start) == name) {
            return static_cast<MessageId>(FirstRegisteredMessage + index);
        }
        ++index;
        start = end + 1;
    }
    if (index >= Capacity) {
        return 0;
    }
    const std::string line = std::string(name) + '\n';
    // The line is appended at the end of the contents just read, which the held lock keeps at the
    // file's end. Example: with "a\nb\n" (4 bytes, index 2), "c\n" goes at offset 4 and the id
    // returned is FirstRegisteredMessage + 2.
    if (pwrite(table.Descriptor, line.data(), line.size(), static_cast<off_t>(contents.size())) !=
        static_cast<ssize_t>(line.size())) {
        return 0;
    }
    return static_cast<MessageId>(FirstRegisteredMessage + index);
}

}  // namespace q72::platform
