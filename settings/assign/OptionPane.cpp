/*
 * Holds the shared behaviour of the Assign-keys option panes. Create loads the pane's four state
 * pictures, sizes the window to the normal picture and then lets the subclass add its buttons
 * through AddButton, which records each button under its skin element name. Controls are found
 * again by that name, by widget pointer or by window handle. The numeric fields are tracked
 * through openField_ and openCaption_: BeginFieldEdit sets them, and the entry is taken in exactly
 * once, either by CommitFields or by the edit-committed message in OnMessage, because each of
 * these clears openField_ before calling OnFieldEntered.
 */
#include "settings/assign/OptionPane.h"

#include "platform/Messaging.h"
#include "settings/assign/NumericField.h"
#include "settings/controls/ControlMessages.h"

#include <utility>

namespace q72 {

OptionPane::OptionPane(OptionPaneOwner& owner, std::u16string_view pictureBase, std::u16string_view section)
    : owner_(owner), pictureBase_(pictureBase), section_(section)
{}

OptionPane::~OptionPane()
{
    // The buttons go first, while the window they lie on still exists.
    buttons_.clear();
    Destroy();
}

bool OptionPane::Create(ui::Widget& page)
{
    // A second call keeps the existing window and buttons and does not reload the pictures.
    if (IsCreated()) return true;
    pictures_ = LoadSkinStatePictures(owner_.Files(), pictureBase_,
                                      {SkinState::Normal, SkinState::Over, SkinState::Down, SkinState::Disable});
    const ui::Size size = pictures_[SkinState::Normal].GetSize();
    const ui::Rect place = ui::Rect::FromSize(OptionPanePosition.x, OptionPanePosition.y, size.width, size.height);
    if (!CreateChild(page, place, 0, false, "OptionPane")) return false;
    // Buttons are cut from pictures_ and placed on this window, so they can only be added once
    // both exist.
    CreateControls();
    return true;
}

CBitmapBtn& OptionPane::AddButton(std::u16string_view element, Look look)
{
    const SkinEntry entry = owner_.Files().LoadParsedSkinEntry(section_, element);
    auto button = std::make_unique<CBitmapBtn>();
    // A button whose window cannot be made stays an object without a window, so
    // that the pane's code never meets a missing control.
    button->Create(*this, entry, static_cast<int>(buttons_.size()) + 1);
    const SkinStatePictures& p = pictures_;
    if (look == Look::Toggle) {
        button->SetStateImages(p[SkinState::Normal], p[SkinState::Normal], p[SkinState::Down], p[SkinState::Down],
                               entry);
        button->SetToggleMode(true);
    } else {
        button->SetStateImages(p, entry);
    }
    buttons_.push_back({std::u16string(element), std::move(button)});
    // The reference stays valid as buttons_ grows, because the vector moves only the unique_ptr
    // and not the button it owns.
    return *buttons_.back().Control;
}

CBitmapBtn* OptionPane::Button(std::u16string_view element) const
{
    // The search is linear and the first button added under an element name wins.
    for (const auto& button : buttons_) {
        if (button.Element == element) return button.Control.get();
    }
    return nullptr;
}

std::u16string_view OptionPane::ElementOf(const ui::Widget* control) const
{
    for (const auto& button : buttons_) {
        if (button.Control.get() == control) return button.Element;
    }
    return {};
}

std::u16string_view OptionPane::ElementOf(platform::WindowHandle control) const
{
    for (const auto& button : buttons_) {
        // A button without a window has no handle, so it is skipped rather than compared.
        if (button.Control->IsCreated() && button.Control->Handle() == control) return button.Element;
    }
    return {};
}

void OptionPane::PostToPage(platform::MessageId id, platform::WParam w, platform::LParam l) const
{
    // Before the pane has a parent, nothing is posted.
    if (Parent()) platform::PostMessage(Parent()->Handle(), id, w, l);
}

void OptionPane::OnPaint(ui::Canvas& canvas)
{
    canvas.Blit(pictures_[SkinState::Normal], {0, 0});
}

void OptionPane::BeginFieldEdit(std::u16string_view element)
{
    if (const CBitmapBtn* field = Button(element)) BeginFieldEdit(element, field->Caption());
}

void OptionPane::BeginFieldEdit(std::u16string_view element, std::u16string_view text)
{
    CBitmapBtn* field = Button(element);
    if (!field) return;
    const std::u16string shown = field->Caption();
    // The edit starts with the caption, so the caption holds the edit's text while it opens.
    field->SetCaption(text);
    field->BeginEdit(NumericFieldEditInset);
    field->SetCaption(shown);
    openField_ = element;
    openCaption_ = shown;
}

void OptionPane::CommitFields()
{
    if (openField_.empty()) return;
    // openField_ is cleared before OnFieldEntered runs, so an edit-committed message for the same
    // field that arrives later fails the check in OnMessage.
    const std::u16string element = std::exchange(openField_, {});
    CBitmapBtn* field = Button(element);
    if (!field) return;
    // Text from a still-open edit is preferred; otherwise a caption that differs from the one
    // shown at the start means the button already ended the edit, while an unchanged caption means
    // nothing was entered.
    if (auto text = TakeOpenEdit(*field))
        OnFieldEntered(element, *text);
    else if (field->Caption() != openCaption_)
        OnFieldEntered(element, field->Caption());
}

bool OptionPane::IsEditingField() const
{
    const CBitmapBtn* field = openField_.empty() ? nullptr : Button(openField_);
    return field && field->IsEditing();
}

void OptionPane::OnMouseDown(const ui::MouseEvent& event)
{
    if (event.Button == ui::MouseButton::Left) OnSurfacePressed();
}

platform::LResult OptionPane::OnMessage(platform::MessageId id, platform::WParam w, platform::LParam)
{
    if (id != EditCommittedMessage) return 0;
    // The message names the button by its window. One that is not the field being
    // edited is ignored: its entry was taken in already, or it is not ours.
    const std::u16string_view element = ElementOf(platform::WindowHandle(w));
    // For example, the message for a field that CommitFields has already taken in finds openField_
    // empty and is dropped.
    if (element.empty() || element != openField_) return 0;
    openField_.clear();
    OnFieldEntered(element, Button(element)->Caption());
    return 0;
}

}  // namespace q72
