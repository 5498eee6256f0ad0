#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/PushButton.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace q72::ui {

struct FileFilter {
    std::u16string Description;            // "Profile files (*.xml)"
    std::vector<std::u16string> Patterns;  // "*.xml"; "*.*" shows every file
};

// Our file open and save dialog: the current folder's sub-folders and the files that
// match the chosen filter, a name field, OK and Cancel. A double click on a folder (or
// ".." for the parent) opens it; a click on a file puts its name in the field. On OK a
// name without extension gets the default one; an open dialog that must find the file
// says so when it is missing; a save dialog asks before replacing a file; and then the
// acceptance check may still refuse the name and keep the dialog open.
class FileDialog : public Dialog {
public:
    enum class Mode { Open, Save };
    struct Options {
        Mode DialogMode = Mode::Open;
        std::u16string Title;
        std::filesystem::path Folder;  // the current folder when empty
        std::u16string FileName;
        std::u16string DefaultExtension;  // without the dot
        std::vector<FileFilter> Filters;  // all files when empty
        bool MustExist = true;            // open only
        bool OverwritePrompt = true;      // save only
        // Sees the full path before it is taken; false keeps the dialog open.
        std::function<bool(const std::filesystem::path&)> AcceptCheck;
    };

    // Runs modally; the chosen file, or nothing when cancelled.
    std::optional<std::filesystem::path> Run(WindowHandle owner, Options options);

    // The parts, for programs that drive the dialog and for tests.
    const std::filesystem::path& Folder() const { return folder_; }
    void OpenFolder(const std::filesystem::path& folder);
    void SelectFilter(int index);
    Edit& NameField() { return name_; }
    ListBox& Entries() { return entries_; }
    // OK as the user presses it.
    void Confirm();

protected:
    void OnPaint(Canvas& canvas) override;
    void OnShow(bool visible) override;
    void OnNotify(const Notification& notification) override;

private:
    void Fill();
    bool Matches(const std::u16string& name) const;
    void ActivateEntry(int index);

    Options options_;
    std::filesystem::path folder_;
    int filter_ = 0;
    std::optional<std::filesystem::path> chosen_;
    Edit name_;
    ListBox entries_;
    PushButton filterButton_, upButton_, ok_, cancel_;
};

}  // namespace q72::ui
