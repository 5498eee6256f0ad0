#pragma once

#include "platform/ui/Timer.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/PushButton.h"
#include "settings/controls/PlayingMarker.h"
#include "settings/frame/SkinEntry.h"
#include "settings/frame/SkinPictures.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace q72 {

enum class CaptionAlignment : std::uint8_t { Left = 0, Centre = 1, Right = 2 };

// The skinned button of every page and dialog: it shows one of four faces cut out
// of its dialog's state pictures, may draw a caption, may act as a check box
// (toggle mode), may show a blinking playing marker and may open a one-line edit
// over itself.
//
// What the parent hears:
// - a click (released over the button; in toggle mode after Pressed flipped):
//   OnNotify with BN_CLICKED;
// - a secondary-button press: OnNotify with SecondaryClickCode, before the button
//   handles the press (the handler may delete the button);
// - Enter in the in-place edit, or the edit losing the focus: the caption takes the
//   edit's text and EditCommittedMessage is posted (see ControlMessages.h);
// - every mouse move the button sees: WM_MOUSEMOVE posted with the MK_ flags and
//   the point in screen coordinates (platform::MakePointParameter).
// Keys sent to the button are swallowed, so the keyboard never clicks it.
class CBitmapBtn : public ui::PushButton {
public:
    CBitmapBtn();
    ~CBitmapBtn() override;

    // A visible child at the rectangle (an inverted one becomes empty), without text.
    bool Create(ui::Widget& parent, const ui::Rect& rect, int id);
    // At the entry's rectangle, keeping its name.
    bool Create(ui::Widget& parent, const SkinEntry& entry, int id);

    // Each face is the entry's rectangle cut out of its source picture; an empty
    // source, or a rectangle the picture cannot hold, leaves the face empty and the
    // button shows what lies beneath it there.
    void SetStateImages(const ui::Bitmap& normal, const ui::Bitmap& over, const ui::Bitmap& down,
                        const ui::Bitmap& disable, const SkinEntry& area);
    // The dialog's normal, over, down and disable pictures.
    void SetStateImages(const SkinStatePictures& dialog, const SkinEntry& area);

    // Redraws only when the text or the inset changed. The inset moves the caption's
    // left edge right, unless a caption rectangle is set.
    void SetCaption(std::u16string_view text, int inset = 0);
    const std::u16string& Caption() const { return caption_; }
    void SetName(std::u16string_view name) { name_ = name; }
    const std::u16string& Name() const { return name_; }

    // Caption and edit font. An empty face is the default face; a height that is
    // not a usable font height is taken as 16.
    void SetFontFace(std::u16string_view face);
    void SetFontHeight(int height);
    void SetFontWeight(int weight);
    void SetTextColour(ui::Colour colour);
    void SetHoverTextColour(ui::Colour colour);
    void SetDisabledTextColour(ui::Colour colour);
    void SetAlignment(CaptionAlignment alignment);
    void SetCaptionRect(const ui::Rect& rect);

    // A click flips Pressed and the button draws as a check box.
    void SetToggleMode(bool toggle);
    bool IsToggleMode() const { return toggleMode_; }
    // The pressed look; redraws only when it changes.
    void SetPressed(bool pressed);
    bool IsPressed() const { return pressed_; }
    bool IsHovered() const { return hover_; }

    // The in-place edit over the button, shrunk by 8 pixels left and right and by
    // the inset top and bottom, holding the caption all selected, with the focus.
    // Only one is open on this thread at a time: opening one commits an open one
    // elsewhere, as its focus goes.
    void SetEditLimit(std::size_t limit) { editLimit_ = limit; }  // 0: no limit
    void SetNumericEdit(bool numeric) { numericEdit_ = numeric; }
    // A numeric edit's larger values are committed as this value.
    void SetNumericMax(std::int32_t maximum) { numericMax_ = maximum; }
    void BeginEdit(int verticalInset);
    // Closes the edit and drops its text.
    void EndEdit();
    bool IsEditing() const { return edit_ != nullptr; }
    ui::Edit* EditControl() const { return edit_.get(); }
    // The button whose edit is open on this thread; null when none is.
    static CBitmapBtn* EditOwner();

    // The playing marker: it alternates between its two pictures every 2000 ms
    // until StopPlaying. Starting again restarts the period and keeps the count.
    void StartPlaying(const PlayingMarker& marker);
    void StopPlaying();
    bool IsPlaying() const { return playing_; }
    int BlinkCount() const { return blinkCount_; }

    static constexpr std::chrono::milliseconds BlinkPeriod{2000};
    // Where the marker's top-left corner lies in the button.
    static constexpr ui::Point MarkerPosition{19, 16};
    // The longest text a committed edit keeps.
    static constexpr std::size_t CommittedTextLimit = 8191;

protected:
    enum class Face { Normal, Over, Down, Disable };
    // The normal face, or the face and caption colour of the button's state.
    void DrawFace(ui::Canvas& canvas, Face face) const;
    void DrawButton(ui::Canvas& canvas, const DrawState& state) override;

    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnMouseMove(const ui::MouseEvent& event) override;
    void OnMouseUp(const ui::MouseEvent& event) override;
    void OnMouseLeave() override { SetHover(false); }
    void OnCaptureLost() override;
    void OnKeyDown(const ui::KeyEvent&) override {}
    void OnKeyUp(const ui::KeyEvent&) override {}
    void OnFocusOut() override;
    void OnEnable(bool enabled) override;
    void OnNotify(const ui::Notification& notification) override;

private:
    struct Look {
        Face ShownFace;
        ui::Colour Text;
    };
    Look LookOf(const DrawState& state) const;
    void DrawCaption(ui::Canvas& canvas, ui::Colour colour) const;
    void SetHover(bool hover);
    void CommitEdit();
    void PostMouseMove(const ui::MouseEvent& event) const;
    const ui::Font& CaptionFont() const;
    void FontChanged();

    std::u16string name_;
    bool pressed_ = false;
    bool toggleMode_ = false;
    std::size_t editLimit_ = 0;
    bool numericEdit_ = false;
    std::int32_t numericMax_ = std::numeric_limits<std::int32_t>::max();
    bool playing_ = false;
    int blinkCount_ = 0;
    std::unique_ptr<ui::Edit> edit_;
    bool hover_ = false;
    ui::Bitmap faces_[4];
    PlayingMarker marker_;
    CaptionAlignment alignment_ = CaptionAlignment::Centre;
    std::u16string caption_;
    int fontHeight_ = 16;
    int fontWeight_ = 500;
    std::u16string fontFace_;
    mutable std::optional<ui::Font> font_;  // made at first use after a change
    int captionInset_ = 0;
    std::optional<ui::Rect> captionRect_;
    ui::Colour textColour_ = ui::colours::White;
    ui::Colour hoverTextColour_ = ui::colours::White;
    ui::Colour disabledTextColour_ = ui::Colour::Rgb(0x80, 0x80, 0x80);
    ui::Timer blinkTimer_;
};

}  // namespace q72
