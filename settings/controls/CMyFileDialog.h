#pragma once

#include "platform/ui/controls/FileDialog.h"
#include "settings/frame/DataFiles.h"

#include <filesystem>
#include <optional>

namespace q72 {

// The save dialog of the exports: before it takes a name it makes sure the file
// can be written. A read-only file is refused with MyFileDialog/warn_1; otherwise
// the file is opened for writing (made empty when it is new, its content kept when
// it exists: replacing it is asked first and left to the export); when that fails
// the name is refused with MyFileDialog/warn_2 and the file's path. Refusals keep
// the dialog open.
class CMyFileDialog : public ui::FileDialog {
public:
    explicit CMyFileDialog(DataFiles& files) : files_(files) {}

    // Runs as a save dialog; the options' own acceptance check, if any, comes after ours.
    std::optional<std::filesystem::path> RunSave(platform::WindowHandle owner, Options options);

    // The check of a confirmed name, with its message boxes.
    bool AcceptFile(const std::filesystem::path& path);

protected:
    // The plain message box of a refusal.
    virtual void ShowRefusal(std::u16string_view text);

private:
    DataFiles& files_;
};

}  // namespace q72
