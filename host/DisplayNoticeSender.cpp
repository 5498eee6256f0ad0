/*
 * Builds the on-screen notice text from the directory's profile name and mode, then hands it to
 * the display program. If the display window is missing, the program is started first.
 * ShowDisplayNotice checks DisplayFound, and while the window is still absent it calls
 * StartDisplay and then Sleep, up to five times. After that it serialises the notice and passes
 * the bytes to SendNotice.
 */
#include "host/DisplayNoticeSender.h"

#include "common/RecordBytes.h"
#include "common/Utf16.h"

namespace q72 {

namespace {

// Five starts with a 500 ms wait each, so a missing display program blocks the caller for about
// 2.5 s at most.
constexpr int DisplayStartAttempts = 5;
constexpr std::chrono::milliseconds DisplayStartWait{500};

}  // namespace

DisplayNoticeSender::DisplayNoticeSender(DisplayServices services) : services_(std::move(services)) {}

std::u16string DisplayNoticeSender::NoticeText(const ProfileDirectory& directory, std::int32_t profile,
                                               std::int32_t mode)
{
    std::u16string text = u" ";
    // An out-of-range profile leaves the name out: profile -1 with mode 0 gives " | M1".
    if (profile >= 0 && static_cast<std::size_t>(profile) < ProfileEntryCapacity) {
        text += ReadTextField(directory.Entries[profile].ProfileName);
    }
    text += u" | M";
    // Modes are zero-based internally, so mode 2 is shown as "M3".
    text += Utf8ToUtf16(std::to_string(mode + 1));
    return text;
}

void DisplayNoticeSender::ShowDisplayNotice(const ProfileDirectory& directory, std::int32_t profile, std::int32_t mode)
{
    if (directory.OsdEnabled == 0) return;
    const DisplayNotice notice = MakeDisplayNotice(NoticeText(directory, profile, mode));
    bool found = services_.DisplayFound();
    // The loop runs only while the window is still missing, and it checks again after every start.
    for (int attempt = 0; !found && attempt < DisplayStartAttempts; ++attempt) {
        services_.StartDisplay();
        services_.Sleep(DisplayStartWait);
        found = services_.DisplayFound();
    }
    // A display program that never appears loses this notice only.
    if (!found) return;
    const auto bytes = BytesOf(notice);
    services_.SendNotice(std::as_bytes(std::span<const std::uint8_t>(bytes.data(), bytes.size())));
}

}  // namespace q72
