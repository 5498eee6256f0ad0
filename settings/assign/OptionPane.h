#pragma once

#include "platform/ui/Widget.h"
#include "settings/assign/OptionPaneOwner.h"
#include "settings/controls/CBitmapBtn.h"
#include "settings/frame/SkinPictures.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace q72 {

// What the three option panes of the Assign-keys page share: a hidden child of the
// page at OptionPanePosition, as large as its normal picture, which is also its
// background, with CBitmapBtn controls cut out of its state pictures.
class OptionPane : public ui::Widget {
public:
    ~OptionPane() override;

    // Makes the pane hidden on the page with its controls; false when the window
    // cannot be made.
    bool Create(ui::Widget& page);

    // The button of a skin element ("ADDDELAY"); null when the pane has none.
    CBitmapBtn* Button(std::u16string_view element) const;

protected:
    // The base name of the pane's pictures ("Delay Options") and its skin section.
    OptionPane(OptionPaneOwner& owner, std::u16string_view pictureBase, std::u16string_view section);

    enum class Look { Button, Toggle };
    // A button from the pane's skin section, with its faces. A toggle shows the
    // normal face while released and the down face while pressed, as a check box.
    CBitmapBtn& AddButton(std::u16string_view element, Look look = Look::Button);
    // Called by Create once the window and its pictures are there.
    virtual void CreateControls() = 0;

    // The element of the button a notification or message comes from; empty when
    // it is none of the pane's buttons.
    std::u16string_view ElementOf(const ui::Widget* control) const;
    std::u16string_view ElementOf(platform::WindowHandle control) const;

    OptionPaneOwner& Owner() const { return owner_; }
    // Writes a change into the selected record, then has the owner apply it unless
    // a recording is under way. Without a selected key there is nothing to change.
    template <typename Change>
    void ChangeRecord(Change change)
    {
        KeyRecord* record = owner_.SelectedRecord();
        if (!record) return;
        change(*record);
        if (!owner_.State().RecordingActive) owner_.ApplyChange();
    }
    // Posts to the page, the pane's parent.
    void PostToPage(platform::MessageId id, platform::WParam w, platform::LParam l) const;

    // The numeric fields. One edit is open at a time; its entry reaches
    // OnFieldEntered once: from the open edit when the pane commits, or from the
    // caption after the edit ended with Enter or lost the focus. The button posts
    // the latter, so a commit takes it in at once: the page may show another
    // record before the message arrives.
    virtual void OnFieldEntered(std::u16string_view /*element*/, std::u16string_view /*text*/) {}
    // Opens the field's edit holding `text`; the caption stays as it is shown.
    void BeginFieldEdit(std::u16string_view element, std::u16string_view text);
    void BeginFieldEdit(std::u16string_view element);
    // Takes in the entry of the field edited last, if it has not been taken in.
    void CommitFields();
    bool IsEditingField() const;
    // A primary-button press on the pane's own surface.
    virtual void OnSurfacePressed() {}

    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    platform::LResult OnMessage(platform::MessageId id, platform::WParam w, platform::LParam l) override;

private:
    struct SkinnedButton {
        std::u16string Element;
        std::unique_ptr<CBitmapBtn> Control;
    };

    OptionPaneOwner& owner_;
    std::u16string pictureBase_;
    std::u16string section_;
    SkinStatePictures pictures_;
    std::vector<SkinnedButton> buttons_;
    // The field edited last and its caption then; empty once its entry is taken
    // in. An edit that ended with the caption unchanged (Escape) stores nothing.
    std::u16string openField_;
    std::u16string openCaption_;
};

}  // namespace q72
