/*
 * Shows a modal dialog that lists a folder and returns the file path the user picks. Run sets the
 * options, creates the child controls on first use, fills the list and waits in RunModal. Fill
 * lists the ".." row, then the sub-folders, then the files that pass the current filter, and tags
 * each row with item data so that clicks and double clicks can tell them apart. OnNotify routes
 * the button, edit and list notifications to OpenFolder, SelectFilter, ActivateEntry and Confirm.
 * Confirm runs the checks and sets chosen_ before it ends the modal loop with IDOK.
 */
#include "platform/ui/controls/FileDialog.h"

#include "platform/Messaging.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/controls/MessageBox.h"

#include <algorithm>
#include <system_error>

namespace q72::ui {

using namespace platform;

namespace {

// OkId and CancelId reuse IDOK and IDCANCEL, so the values the buttons send match the result codes
// that EndModal and Run compare against.
enum ControlId : int { NameId = 1101, EntriesId, FilterId, UpId, OkId = IDOK, CancelId = IDCANCEL };
// Item data for list rows: file rows keep 0, which is the only value that OnNotify copies into the
// name field on a selection change.
constexpr std::uint64_t FolderEntry = 1;
constexpr std::uint64_t ParentEntry = 2;
constexpr Size DialogSize{520, 380};

std::u16string ToUtf16(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    // The u8string's char8_t bytes are reread as char so that the UTF-8 conversion helper can take
    // them.
    return FromUtf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

std::filesystem::path ToPath(std::u16string_view text)
{
    const std::string utf8 = ToUtf8(text);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

char16_t Lower(char16_t c)
{
    // Folds only the ASCII letters A to Z; other characters are compared exactly.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// "*" and "?" wildcards, ignoring letter case as the system's file names do.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name)
{
    // Recursive match. For "*.xml" against "a.XML", the star tries skipping 0 to 5 characters;
    // skipping 1 leaves ".XML", which matches ".xml" letter by letter once both sides are
    // lowercased.
    if (pattern.empty()) return name.empty();
    if (pattern[0] == u'*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (WildcardMatch(pattern.substr(1), name.substr(skip))) return true;
        }
        return false;
    }
    if (name.empty()) return false;
    if (pattern[0] != u'?' && Lower(pattern[0]) != Lower(name[0])) return false;
    return WildcardMatch(pattern.substr(1), name.substr(1));
}

}  // namespace

std::optional<std::filesystem::path> FileDialog::Run(WindowHandle owner, Options options)
{
    options_ = std::move(options);
    chosen_.reset();
    std::error_code error;
    // If current_path fails, the error is kept in error and not reported.
    folder_ = options_.Folder.empty() ? std::filesystem::current_path(error) : options_.Folder;
    const Size screen = Display::Current().ScreenSize();
    // Centres the dialog on the screen: on a 1920×1080 screen the top-left corner is (700, 350).
    const Rect place = Rect::FromSize((screen.width - DialogSize.width) / 2, (screen.height - DialogSize.height) / 2,
                                      DialogSize.width, DialogSize.height);
    const std::u16string title = !options_.Title.empty()             ? options_.Title
                                 : options_.DialogMode == Mode::Open ? u"Open"
                                                                     : u"Save As";
    // The controls are created only on the first Run; later Runs reuse the window and only reset
    // its contents.
    if (!IsCreated()) {
        if (!CreateTopLevel(place, ToUtf8(title), "FileDialog", SurfaceKind::Normal, owner)) return std::nullopt;
        SetBackground(colours::ButtonFace);
        const int w = DialogSize.width, h = DialogSize.height;
        upButton_.Create(*this, {w - 60, 10, w - 10, 34}, UpId, u"Up");
        entries_.Create(*this, {10, 40, w - 10, h - 110}, EntriesId);
        name_.Create(*this, {110, h - 100, w - 10, h - 76}, NameId);
        filterButton_.Create(*this, {110, h - 70, w - 10, h - 46}, FilterId);
        ok_.Create(*this, {w - 200, h - 38, w - 110, h - 10}, OkId, u"OK");
        cancel_.Create(*this, {w - 100, h - 38, w - 10, h - 10}, CancelId, u"Cancel");
    }
    name_.SetText(options_.FileName);
    // The filter is chosen before the folder is opened, so the listing already uses filter 0.
    SelectFilter(0);
    OpenFolder(folder_);
    const int result = RunModal();
    // On cancel or on any other result, any path left in chosen_ is not returned.
    return result == IDOK ? chosen_ : std::nullopt;
}

void FileDialog::OpenFolder(const std::filesystem::path& folder)
{
    folder_ = folder;
    Fill();
}

void FileDialog::SelectFilter(int index)
{
    // With no filters the index is kept at 0, so Matches and the button text take their all-files
    // branches.
    filter_ = options_.Filters.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.Filters.size()) - 1);
    filterButton_.SetText(options_.Filters.empty() ? std::u16string(u"All files (*.*)")
                                                   : options_.Filters[static_cast<std::size_t>(filter_)].Description);
    if (IsCreated()) Fill();
}

bool FileDialog::Matches(const std::u16string& name) const
{
    if (options_.Filters.empty()) return true;
    for (const auto& pattern : options_.Filters[static_cast<std::size_t>(filter_)].Patterns) {
        // "*.*" is taken as every file, even a name without a dot that the wildcard itself would
        // reject.
        if (pattern == u"*.*" || WildcardMatch(pattern, name)) return true;
    }
    return false;
}

void FileDialog::Fill()
{
    entries_.ResetContent();
    // No ".." row at the root, because there parent_path gives back the folder itself (for "/", it
    // is "/").
    if (folder_.has_parent_path() && folder_.parent_path() != folder_)
        entries_.SetItemData(entries_.AddString(u".."), ParentEntry);
    std::vector<std::u16string> folders, files;
    std::error_code error;
    // A folder that cannot be read shows empty; the user can go up again.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        std::error_code typeError;
        const std::u16string name = ToUtf16(entry.path().filename());
        // If the type cannot be read, the entry counts as a file and so passes through the filter.
        if (entry.is_directory(typeError))
            folders.push_back(name);
        else if (Matches(name))
            files.push_back(name);
    }
    // The sort compares UTF-16 code units, so uppercase names come before lowercase ones, and
    // folders are always listed ahead of files.
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    for (const auto& name : folders) entries_.SetItemData(entries_.AddString(name + u"/"), FolderEntry);
    for (const auto& name : files) entries_.AddString(name);
    Invalidate();
}

void FileDialog::ActivateEntry(int index)
{
    const std::uint64_t kind = entries_.ItemData(index);
    std::u16string text = entries_.GetItemText(index);
    if (kind == ParentEntry) {
        OpenFolder(folder_.parent_path());
    } else if (kind == FolderEntry) {
        // Drops the "/" that Fill appended to the folder's name.
        text.pop_back();
        OpenFolder(folder_ / ToPath(text));
    } else {
        // A file row (data 0), or an index of −1, which gives empty text that Confirm then
        // ignores.
        name_.SetText(text);
        Confirm();
    }
}

void FileDialog::Confirm()
{
    std::u16string name = name_.Text();
    if (name.empty()) return;
    std::filesystem::path path = folder_ / ToPath(name);
    std::error_code error;
    // A typed folder name opens that folder instead of being chosen, and the field is cleared.
    if (std::filesystem::is_directory(path, error)) {
        OpenFolder(path);
        name_.SetText(u"");
        return;
    }
    // The default extension is added only when the name has none: "report" becomes "report.xml",
    // but "a.b" stays as it is.
    if (!path.has_extension() && !options_.DefaultExtension.empty()) path += ToPath(u"." + options_.DefaultExtension);
    const bool exists = std::filesystem::exists(path, error);
    const std::u16string shown = ToUtf16(path.filename());
    // The checks run in order (missing file, then replacing, then AcceptCheck), and any refusal
    // keeps the dialog open.
    if (options_.DialogMode == Mode::Open && options_.MustExist && !exists) {
        ShowMessageBox(Handle(), shown + u"\nFile not found.\nCheck the file name and try again.", Text());
        return;
    }
    if (options_.DialogMode == Mode::Save && options_.OverwritePrompt && exists &&
        ShowMessageBox(Handle(), shown + u" already exists.\nDo you want to replace it?", Text(),
                       MessageBoxButtons::YesNo) != IDYES) {
        return;
    }
    if (options_.AcceptCheck && !options_.AcceptCheck(path)) return;
    chosen_ = path;
    EndModal(IDOK);
}

void FileDialog::OnPaint(Canvas& canvas)
{
    const int width = DialogSize.width, height = DialogSize.height;
    const TextFormat line =
        TextFormat::SingleLine | TextFormat::VerticalCentre | TextFormat::NoPrefix | TextFormat::EndEllipsis;
    // The labels are drawn at the same fixed coordinates that Run used to place the controls they
    // describe.
    canvas.DrawText(ToUtf16(folder_), {10, 10, width - 70, 34}, GetFont(), colours::WindowText, line);
    canvas.DrawText(u"File name:", {10, height - 100, 105, height - 76}, GetFont(), colours::WindowText, line);
    canvas.DrawText(u"Files of type:", {10, height - 70, 105, height - 46}, GetFont(), colours::WindowText, line);
}

void FileDialog::OnShow(bool visible)
{
    if (!visible) return;
    name_.SetFocus();
    // Selecting the whole name means the first keystroke replaces the suggested file name.
    name_.SelectAll();
}

void FileDialog::OnNotify(const Notification& notification)
{
    const int code = notification.Code;
    switch (notification.Id) {
    case OkId:
        if (code == BN_CLICKED) Confirm();
        break;
    case CancelId:
        if (code == BN_CLICKED) EndModal(IDCANCEL);
        break;
    case UpId:
        // At the root the parent is the folder itself, so pressing Up just lists the same folder
        // again.
        if (code == BN_CLICKED && folder_.has_parent_path()) OpenFolder(folder_.parent_path());
        break;
    case FilterId:
        if (code == BN_CLICKED && !options_.Filters.empty())
            SelectFilter((filter_ + 1) % static_cast<int>(options_.Filters.size()));
        break;
    case NameId:
        if (code == EN_RETURN)
            Confirm();
        else if (code == EN_ESCAPE)
            EndModal(IDCANCEL);
        break;
    case EntriesId: {
        const int index = entries_.CurSel();
        if (code == LBN_DBLCLK)
            ActivateEntry(index);
        else if (code == LBN_SELCHANGE && entries_.ItemData(index) == 0)
            name_.SetText(entries_.GetItemText(index));
        break;
    }
    default: break;
    }
}

}  // namespace q72::ui
