#pragma once

#include "common/SharedSettings.h"
#include "settings/controls/SkinnedDialog.h"
#include "settings/frame/DataFiles.h"
#include "settings/profiles/PreviewText.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace q72 {

// The modal preview of a profile: what each of the eighteen G-keys does in one
// mode, the mode chosen with the M1..M3 buttons, and the whole profile printed
// or saved as a text file. The descriptions come from the in-memory image, which
// is the current profile's: the Manage-profile page makes the previewed profile
// current before it opens the dialog. Nothing is stored.
//
//     CProfilePreview(files, state.Settings, row, mode).DoModal(page.Handle());
class CProfilePreview : public SkinnedDialog {
public:
    // The size of a dialog whose pictures are missing: unskinned but working.
    static constexpr ui::Size FallbackSize{600, 440};
    // The file Print writes into the temporary folder and hands to the printer.
    static constexpr std::string_view PrintFileName = "Preview.txt";

    // A mode outside 0..2 shows the first.
    CProfilePreview(DataFiles& files, const SharedSettings& settings, std::uint32_t profileIndex, int mode);
    ~CProfilePreview() override;

    // Loads the pictures and makes the window hidden with its shape, buttons and
    // labels, centred on the screen. DoModal does it when it has not been done.
    bool Create(platform::WindowHandle owner = {});
    // IDOK or IDCANCEL once closed; −1 when the dialog could not be made.
    int DoModal(platform::WindowHandle owner = {});

    int ShownMode() const { return mode_; }
    // What Print and Save write.
    std::u16string ProfileText() const;

protected:
    // The system's plain message box with a String.xml text.
    virtual void ShowMessage(std::u16string_view text);

    void OnNotify(const ui::Notification& notification) override;
    bool FilterEvent(ui::Widget& target, const ui::Event& event) override;

private:
    void ShowMode(int mode);
    void SaveToFile();
    void Print();
    // Replaces the file with the profile text; on failure says so with warn_1.
    bool WriteTextFile(const std::filesystem::path& file);

    DataFiles& files_;
    const SharedSettings& settings_;
    std::uint32_t profileIndex_;
    int mode_;
    PreviewTexts texts_;
};

}  // namespace q72
