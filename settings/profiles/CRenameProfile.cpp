/*
 * A modal skinned dialog that edits a profile name. Create builds it from the RENAMEPROFILE skin
 * section: a name field limited to NameLimit characters and captioned with the current name, plus
 * OK and Cancel. Clicking the field opens an in-place editor. Every later click, and every left
 * press on the dialog, first moves the editor's text into the field's caption through
 * TakeEditedName. On OK, name_ takes the caption and the dialog ends with ResultOk. Cancel and
 * Escape end it with ResultCancel and leave name_ as it was.
 */
#include "settings/profiles/CRenameProfile.h"

#include "platform/VirtualKeys.h"
#include "platform/ui/controls/Controls.h"

namespace q72 {

namespace {

constexpr std::u16string_view Section = u"RENAMEPROFILE";
constexpr std::u16string_view NameElement = u"BTN_PROFILENAME";
constexpr std::u16string_view OkElement = u"BTN_OK";
constexpr std::u16string_view CancelElement = u"BTN_CANCEL";
// The editor's distance from the field's top and bottom edges.
constexpr int EditorInset = 4;

}  // namespace

// name_ starts as the current name; Create shows it as the field's caption, and it changes only on
// OK.
CRenameProfile::CRenameProfile(DataFiles& files, std::u16string_view currentName) : files_(files), name_(currentName) {}

CRenameProfile::~CRenameProfile() = default;

bool CRenameProfile::Create(platform::WindowHandle owner)
{
    if (IsCreated()) return true;
    const SkinStatePictures pictures =
        LoadSkinStatePictures(files_, u"Rename", {SkinState::Normal, SkinState::Over, SkinState::Down});
    if (!CreateSkinned(pictures[SkinState::Normal], LoadSkinPicture(files_, u"Rename_mask.bmp"), FallbackSize,
                       "Rename profile", "CRenameProfile", owner))
        return false;
    CBitmapBtn& field = AddButton(files_, Section, NameElement, pictures);
    // The limit applies to the editor opened over the field, which takes at most 40 characters.
    field.SetEditLimit(NameLimit);
    field.SetFontHeight(files_.SkinFontSize());
    field.SetCaption(name_);
    AddButton(files_, Section, OkElement, pictures);
    AddButton(files_, Section, CancelElement, pictures);
    return true;
}

int CRenameProfile::DoModal(platform::WindowHandle owner)
{
    if (!Create(owner)) return -1;
    return RunModal();
}

void CRenameProfile::TakeEditedName()
{
    CBitmapBtn* field = Button(NameElement);
    // With no field or no open editor there is nothing to take, so repeated calls are harmless.
    if (!field || !field->IsEditing()) return;
    // The text is copied while the editor is still open, and then becomes the caption once the
    // editor is closed.
    const std::u16string edited = field->EditControl()->Text();
    field->EndEdit();
    field->SetCaption(edited);
}

void CRenameProfile::OnNotify(const ui::Notification& notification)
{
    if (notification.Code != ui::BN_CLICKED) return;
    // The edit is taken before the dispatch, so OK reads the typed text and not the old caption. A
    // second click on the field reopens the editor on the text just taken.
    TakeEditedName();
    CBitmapBtn* field = Button(NameElement);
    if (field && notification.Control == field) {
        field->BeginEdit(EditorInset);
    } else if (notification.Control == Button(OkElement)) {
        // Cancel never reaches this line, so only OK replaces name_.
        if (field) name_ = field->Caption();
        Finish(ResultOk);
    } else if (notification.Control == Button(CancelElement)) {
        Finish(ResultCancel);
    }
}

void CRenameProfile::OnMouseDown(const ui::MouseEvent& event)
{
    // A left press anywhere on the dialog commits an open edit; the base handler still runs for
    // every press.
    if (event.Button == ui::MouseButton::Left) TakeEditedName();
    SkinnedDialog::OnMouseDown(event);
}

bool CRenameProfile::FilterEvent(ui::Widget&, const ui::Event& event)
{
    // Releases are filtered as well as presses, so the release of Enter is swallowed too.
    const bool down = event.Type() == ui::EventType::KeyDown;
    if (!down && event.Type() != ui::EventType::KeyUp) return false;
    const auto key = static_cast<const ui::KeyEvent&>(event).VirtualKey;
    // Enter neither confirms nor cancels, also inside the editor (which would take
    // its text at the release): only OK takes a name.
    if (key == platform::VK_RETURN) return true;
    if (key != platform::VK_ESCAPE) return false;
    // Escape cancels on the press only; its release is still consumed so nothing else acts on it.
    if (down) Finish(ResultCancel);
    return true;
}

}  // namespace q72
