/*
 * Adds a write check to the save dialog. RunSave forces save mode and puts AcceptFile in front of
 * any acceptance check the caller gave, then runs the dialog. AcceptFile refuses read-only files
 * and files that cannot be opened for writing, showing the reason through ShowRefusal.
 */
#include "settings/controls/CMyFileDialog.h"

#include "common/Utf16.h"
#include "platform/ui/controls/MessageBox.h"

#include <fstream>
#include <system_error>

namespace q72 {

namespace {

// The system's read-only attribute: nobody may write the file.
bool IsReadOnlyFile(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A missing path, or one that is not a regular file, is not read-only here and goes on to the
    // write test.
    if (error || !std::filesystem::is_regular_file(status)) return false;
    using std::filesystem::perms;
    // Read-only means no write bit is set for owner, group or others.
    return (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

// Opens the file for writing, made when missing, without cutting what it holds.
bool CanWrite(const std::filesystem::path& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::app);
    return file.is_open();
}

}  // namespace

std::optional<std::filesystem::path> CMyFileDialog::RunSave(platform::WindowHandle owner, Options options)
{
    options.DialogMode = Mode::Save;
    options.AcceptCheck = [this, next = std::move(options.AcceptCheck)](const std::filesystem::path& path) {
        // The && stops at our refusal, so the caller's check runs only on names AcceptFile
        // accepted.
        return AcceptFile(path) && (!next || next(path));
    };
    return Run(owner, std::move(options));
}

bool CMyFileDialog::AcceptFile(const std::filesystem::path& path)
{
    if (IsReadOnlyFile(path)) {
        ShowRefusal(files_.LoadText(u"MyFileDialog", u"warn_1"));
        return false;
    }
    if (CanWrite(path)) return true;
    // The message names the path that failed, so the user sees which file could not be opened.
    ShowRefusal(files_.LoadText(u"MyFileDialog", u"warn_2") + u" " + Utf8ToUtf16(path.string()) + u".");
    return false;
}

void CMyFileDialog::ShowRefusal(std::u16string_view text)
{
    ui::ShowMessageBox(Handle(), text, Text());
}

}  // namespace q72
