/*
 * A modal skinned dialog that shows, for one mode at a time, what each key of the current
 * in-memory profile image does, and writes the whole profile as text for Print or Save. Create
 * builds the window from the PROFILEPREVIEW skin section: the mode buttons, Print, Save, OK, then
 * one left-aligned label per key. It ends by calling ShowMode, which presses the chosen mode's
 * button and refills every label from Records[mode]. OnNotify routes clicks to ShowMode, Print,
 * SaveToFile or Finish. Print and SaveToFile both go through WriteTextFile, which encodes
 * ProfileText afresh on every call.
 */
#include "settings/profiles/CProfilePreview.h"

#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/VirtualKeys.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/MessageBox.h"
#include "settings/controls/CMyFileDialog.h"
#include "settings/frame/DecimalText.h"

#include <array>
#include <fstream>

namespace q72 {

namespace {

constexpr std::u16string_view Section = u"PROFILEPREVIEW";
constexpr std::u16string_view TextSection = u"ProfilePreview";
// Index m of this array is mode m: ShowMode and OnNotify map a button to its mode by its position
// here.
constexpr std::array<std::u16string_view, ModeCount> ModeElements = {u"BTN_M1", u"BTN_M2", u"BTN_M3"};
constexpr std::u16string_view PrintElement = u"BTN_PRINT";
constexpr std::u16string_view SaveElement = u"BTN_SAVETOFILE";
constexpr std::u16string_view OkElement = u"BTN_OK";
// Keeps a label's text off the left edge of its face.
constexpr int LabelInset = 6;

// Skin elements count keys from one, so key 0 is "GKEY_1" and key 17 is "GKEY_18".
std::u16string KeyLabelElement(std::size_t key)
{
    return u"GKEY_" + DecimalText(static_cast<std::int64_t>(key) + 1);
}

}  // namespace

CProfilePreview::CProfilePreview(DataFiles& files, const SharedSettings& settings, std::uint32_t profileIndex, int mode)
    : files_(files), settings_(settings), profileIndex_(profileIndex), mode_(mode >= 0 && mode < ModeCount ? mode : 0),
      texts_(LoadPreviewTexts(files))
{}

CProfilePreview::~CProfilePreview() = default;

bool CProfilePreview::Create(platform::WindowHandle owner)
{
    // Create is idempotent, which lets DoModal call it whether or not the caller already did.
    if (IsCreated()) return true;
    const SkinStatePictures pictures = LoadSkinStatePictures(
        files_, u"Preview", {SkinState::Normal, SkinState::Over, SkinState::Down, SkinState::Disable});
    // When the window cannot be made, no button is added and false goes back to DoModal, which
    // answers -1.
    if (!CreateSkinned(pictures[SkinState::Normal], LoadSkinPicture(files_, u"Preview_mask.bmp"), FallbackSize,
                       "Profile preview", "CProfilePreview", owner))
        return false;

    for (std::u16string_view element : ModeElements) AddButton(files_, Section, element, pictures);
    AddButton(files_, Section, PrintElement, pictures);
    AddButton(files_, Section, SaveElement, pictures);
    AddButton(files_, Section, OkElement, pictures);
    // The labels get the normal picture in every state, so hovering or pressing a label never
    // changes its face.
    SkinStatePictures plain;
    for (ui::Bitmap& state : plain.States) state = pictures[SkinState::Normal];
    for (std::size_t key = 0; key < KeyCount; ++key)
        AddButton(files_, Section, KeyLabelElement(key), plain).SetAlignment(CaptionAlignment::Left);
    // Called only once every button exists, so the pressed mode and all the captions are right
    // before the dialog is first shown.
    ShowMode(mode_);
    return true;
}

int CProfilePreview::DoModal(platform::WindowHandle owner)
{
    if (!Create(owner)) return -1;
    return RunModal();
}

std::u16string CProfilePreview::ProfileText() const
{
    // An index the directory does not hold names nobody; the keys are still the image's.
    const ProfileDirectory& directory = settings_.Directory;
    // Both bounds are checked so the Entries index stays inside the array even when ProfileCount
    // is larger than its capacity.
    const bool known = profileIndex_ < directory.ProfileCount && profileIndex_ < ProfileEntryCapacity;
    const std::u16string name = known ? ReadTextField(directory.Entries[profileIndex_].ProfileName) : u"";
    return ProfilePreviewText(name, settings_.Image, texts_);
}

void CProfilePreview::ShowMode(int mode)
{
    // mode_ is set first so ShownMode reports the new mode; the mode is not range-checked here, so
    // callers pass 0..ModeCount-1.
    mode_ = mode;
    for (int m = 0; m < ModeCount; ++m) {
        // A button that the lookup does not find is skipped instead of dereferenced; exactly one
        // mode button ends up pressed.
        if (CBitmapBtn* button = Button(ModeElements[static_cast<std::size_t>(m)])) button->SetPressed(m == mode);
    }
    for (std::size_t key = 0; key < KeyCount; ++key) {
        if (CBitmapBtn* label = Button(KeyLabelElement(key)))
            label->SetCaption(KeyDescription(settings_.Image.Records[mode][key], texts_), LabelInset);
    }
}

void CProfilePreview::OnNotify(const ui::Notification& notification)
{
    // Only clicks are handled; every other notification is ignored.
    if (notification.Code != ui::BN_CLICKED) return;
    for (int m = 0; m < ModeCount; ++m) {
        // The mode loop does not return, but a mode button matches none of the three buttons
        // tested below, so a mode click does nothing more.
        if (notification.Control == Button(ModeElements[static_cast<std::size_t>(m)])) ShowMode(m);
    }
    if (notification.Control == Button(PrintElement))
        Print();
    else if (notification.Control == Button(SaveElement))
        SaveToFile();
    else if (notification.Control == Button(OkElement))
        Finish(ui::IDOK);
}

void CProfilePreview::SaveToFile()
{
    CMyFileDialog chooser(files_);
    ui::FileDialog::Options options;
    options.FileName = u"*.txt";
    options.DefaultExtension = u"txt";
    options.Filters = {{u"Text Document(*.txt)", {u"*.txt"}}};
    options.OverwritePrompt = true;
    // A cancelled chooser yields nothing, and then no file is written and no message is shown.
    if (const auto chosen = chooser.RunSave(Handle(), std::move(options))) WriteTextFile(*chosen);
}

void CProfilePreview::Print()
{
    const std::filesystem::path folder = platform::TemporaryFolder();
    // Without a temporary folder there is nowhere to print from.
    if (folder.empty()) return;
    // Every print reuses the same file name in the temporary folder, and WriteTextFile truncates
    // it, so the previous print's file is replaced.
    const std::filesystem::path file = folder / PrintFileName;
    // WriteTextFile has already shown warn_1 on failure, so returning here avoids a second message
    // and a print of a stale file.
    if (!WriteTextFile(file)) return;
    // What the printer does with the file is its own affair; only a computer
    // that cannot print at all is told to the user.
    if (!platform::ShellExecute("print", file.string())) ShowMessage(files_.LoadText(TextSection, u"warn_2"));
}

bool CProfilePreview::WriteTextFile(const std::filesystem::path& file)
{
    // The text is rebuilt on every call, so a write always holds the current profile name and
    // image.
    const std::string bytes = ProfilePreviewFileBytes(ProfileText());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The stream's state is checked after opening, after writing and after closing, so a failure
    // at any step, including the final flush on close, leads to warn_1 and false.
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (out) return true;
    ShowMessage(files_.LoadText(TextSection, u"warn_1"));
    return false;
}

void CProfilePreview::ShowMessage(std::u16string_view text)
{
    // The message box is owned by this dialog and uses the dialog's own title.
    ui::ShowMessageBox(Handle(), text, Text());
}

bool CProfilePreview::FilterEvent(ui::Widget&, const ui::Event& event)
{
    // Only presses are handled; key releases and all other events go on to the target unchanged.
    if (event.Type() != ui::EventType::KeyDown) return false;
    // The cast relies on every KeyDown event being a KeyEvent.
    const auto key = static_cast<const ui::KeyEvent&>(event).VirtualKey;
    if (key != platform::VK_RETURN && key != platform::VK_ESCAPE) return false;
    // As the system's dialogs do: Enter is OK, Escape is Cancel.
    Finish(key == platform::VK_RETURN ? ui::IDOK : ui::IDCANCEL);
    // The key is consumed, so the focused control never sees it.
    return true;
}

}  // namespace q72
