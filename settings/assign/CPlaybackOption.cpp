#include "settings/assign/CPlaybackOption.h"

#include "platform/ui/controls/Controls.h"
#include "settings/assign/NumericField.h"
#include "settings/frame/DecimalText.h"

namespace q72 {

namespace {

constexpr std::u16string_view LoopNumberField = u"EDIT_DEFINEN";
constexpr std::u16string_view LoopNumberLabel = u"TEXT_DEFINEN";
constexpr std::u16string_view PauseField = u"EDIT_DELAYTIME";

// The loop buttons, used as radio buttons, and the LoopType each stands for.
struct LoopButton {
    std::u16string_view Element;
    LoopType Type;
};
constexpr LoopButton LoopButtons[] = {
    {u"PLAY1TIME", LoopType::PlayOnce},
    {u"PLAYNTIME", LoopType::PlayCount},
    {u"PLAYCONTINUTE", LoopType::PlayWhileHeld},
    {u"PLAYUNTILRELEASE", LoopType::PlayToggle},
};

const LoopButton* LoopButtonOf(std::u16string_view element)
{
    for (const LoopButton& button : LoopButtons) {
        if (button.Element == element) return &button;
    }
    return nullptr;
}

}  // namespace

CPlaybackOption::CPlaybackOption(OptionPaneOwner& owner) : OptionPane(owner, u"Playback Options", u"PLAYBACKOPTION") {}

void CPlaybackOption::CreateControls()
{
    const int fontHeight = Owner().Files().SkinFontSize();
    for (const LoopButton& button : LoopButtons) AddButton(button.Element, Look::Toggle);
    for (std::u16string_view element : {LoopNumberField, PauseField}) {
        CBitmapBtn& field = AddButton(element);
        MakeNumericField(field);
        field.SetFontHeight(fontHeight);
    }
    AddButton(LoopNumberLabel);
}

void CPlaybackOption::ShowRecord(const KeyRecord& record)
{
    ShowLoopType(record.LoopType);
    Button(LoopNumberField)->SetCaption(DecimalText(record.LoopNumber));
    Button(PauseField)->SetCaption(DecimalText(record.FixMacroDelay));
}

void CPlaybackOption::ShowLoopType(std::uint8_t type)
{
    if (type > static_cast<std::uint8_t>(LoopType::PlayToggle)) return;
    for (const LoopButton& button : LoopButtons)
        Button(button.Element)->SetPressed(type == static_cast<std::uint8_t>(button.Type));
    // The number of runs means something only to a macro played that many times.
    const bool counted = type == static_cast<std::uint8_t>(LoopType::PlayCount);
    Button(LoopNumberField)->Enable(counted);
    Button(LoopNumberLabel)->Enable(counted);
}

bool CPlaybackOption::IsEditing() const
{
    return IsEditingField();
}

void CPlaybackOption::CommitEdits()
{
    CommitFields();
}

void CPlaybackOption::OnFieldEntered(std::u16string_view element, std::u16string_view text)
{
    const FieldEntry entry = ReadFieldEntry(text);
    if (element == LoopNumberField) {
        Button(element)->SetCaption(entry.Caption);
        ChangeRecord([&](KeyRecord& record) { record.LoopNumber = entry.Value; });
    } else if (element == PauseField) {
        Button(element)->SetCaption(entry.Caption);
        ChangeRecord([&](KeyRecord& record) { record.FixMacroDelay = entry.Value; });
    }
}

void CPlaybackOption::OnNotify(const ui::Notification& notification)
{
    const std::u16string_view element = ElementOf(notification.Control);
    if (element.empty() || notification.Code != ui::BN_CLICKED) return;
    // An entry left by this press is stored before the press changes the record.
    CommitEdits();
    if (const LoopButton* loop = LoopButtonOf(element)) {
        const auto type = static_cast<std::uint8_t>(loop->Type);
        ShowLoopType(type);
        ChangeRecord([&](KeyRecord& record) { record.LoopType = type; });
    } else if (element == LoopNumberField || element == PauseField) {
        BeginFieldEdit(element);
    }
}

}  // namespace q72
