/*
 * Implements an owner-drawn push button that picks one of four cut skin pictures by its state and
 * draws a caption over it. It can also act as a check box, show a blinking playing marker, or open
 * an in-place edit over its caption. DrawButton asks LookOf for the face and text colour, then
 * blends the face, the marker when playing, and the caption. The mouse, focus and enable handlers
 * keep the hover and pressed flags that LookOf reads, and forward mouse moves to the parent. One
 * open in-place edit per thread is tracked by its button's handle: BeginEdit closes the previous
 * owner's edit, and EndEdit clears the record.
 */
#include "settings/controls/CBitmapBtn.h"

#include "platform/Messaging.h"
#include "settings/controls/ControlMessages.h"
#include "settings/frame/DecimalText.h"

#include <algorithm>

namespace q72 {
namespace {

// The in-place edit open on this thread, by its button's handle, so that a
// button that is gone is simply not found.
platform::WindowHandle& EditOwnerHandle()
{
    // thread_local and keyed by handle, so each thread has its own record, and a stale handle
    // finds no widget.
    thread_local platform::WindowHandle owner;
    return owner;
}

platform::WParam HeldFlags(const ui::HeldKeys& held)
{
    // Builds the held-key flags a WM_MOUSEMOVE wParam carries.
    return (held.Left ? platform::MK_LBUTTON : 0) | (held.Right ? platform::MK_RBUTTON : 0) |
           (held.Middle ? platform::MK_MBUTTON : 0) | (held.Shift ? platform::MK_SHIFT : 0) |
           (held.Control ? platform::MK_CONTROL : 0);
}

ui::TextFormat AlignmentFormat(CaptionAlignment alignment)
{
    switch (alignment) {
    case CaptionAlignment::Left: return ui::TextFormat::Left;
    case CaptionAlignment::Centre: return ui::TextFormat::Centre;
    case CaptionAlignment::Right: return ui::TextFormat::Right;
    }
    // Reached only for a value outside the three enumerators.
    return ui::TextFormat::Centre;
}

}  // namespace

CBitmapBtn::CBitmapBtn()
    : blinkTimer_(*this, [this] {
          ++blinkCount_;
          Invalidate();
      })
{}

CBitmapBtn::~CBitmapBtn()
{
    // The edit is a child window: it goes before the button's window does.
    edit_.reset();
    Destroy();
}

bool CBitmapBtn::Create(ui::Widget& parent, const ui::Rect& rect, int id)
{
    ui::Rect area = rect;
    // A negative width or height collapses to zero: a left of 10 with a right of 5 gives a right
    // of 10.
    area.right = std::max(area.left, area.right);
    area.bottom = std::max(area.top, area.bottom);
    return PushButton::Create(parent, area, id);
}

bool CBitmapBtn::Create(ui::Widget& parent, const SkinEntry& entry, int id)
{
    SetName(entry.Name);
    return Create(parent, entry.Rectangle(), id);
}

void CBitmapBtn::SetStateImages(const ui::Bitmap& normal, const ui::Bitmap& over, const ui::Bitmap& down,
                                const ui::Bitmap& disable, const SkinEntry& area)
{
    // Each state picture is cut to the entry's area, so one dialog-sized picture serves many
    // buttons.
    faces_[static_cast<int>(Face::Normal)] = CutSkinPicture(normal, area);
    faces_[static_cast<int>(Face::Over)] = CutSkinPicture(over, area);
    faces_[static_cast<int>(Face::Down)] = CutSkinPicture(down, area);
    faces_[static_cast<int>(Face::Disable)] = CutSkinPicture(disable, area);
    Invalidate();
}

void CBitmapBtn::SetStateImages(const SkinStatePictures& dialog, const SkinEntry& area)
{
    SetStateImages(dialog[SkinState::Normal], dialog[SkinState::Over], dialog[SkinState::Down],
                   dialog[SkinState::Disable], area);
}

void CBitmapBtn::SetCaption(std::u16string_view text, int inset)
{
    // An unchanged caption and inset skip the repaint.
    if (text == caption_ && inset == captionInset_) return;
    caption_ = text;
    captionInset_ = inset;
    Invalidate();
}

void CBitmapBtn::FontChanged()
{
    // The font is rebuilt lazily on the next CaptionFont call, so several setter calls in a row
    // build it once.
    font_.reset();
    Invalidate();
}

void CBitmapBtn::SetFontFace(std::u16string_view face)
{
    fontFace_ = face;
    FontChanged();
}

void CBitmapBtn::SetFontHeight(int height)
{
    fontHeight_ = height;
    FontChanged();
}

void CBitmapBtn::SetFontWeight(int weight)
{
    fontWeight_ = weight;
    FontChanged();
}

const ui::Font& CBitmapBtn::CaptionFont() const
{
    // Built on first use from the stored face, weight and height, with the height passed through
    // UsableFontHeight first.
    if (!font_) font_.emplace(fontFace_, UsableFontHeight(fontHeight_), fontWeight_);
    return *font_;
}

void CBitmapBtn::SetTextColour(ui::Colour colour)
{
    textColour_ = colour;
    Invalidate();
}

void CBitmapBtn::SetHoverTextColour(ui::Colour colour)
{
    hoverTextColour_ = colour;
    Invalidate();
}

void CBitmapBtn::SetDisabledTextColour(ui::Colour colour)
{
    disabledTextColour_ = colour;
    Invalidate();
}

void CBitmapBtn::SetAlignment(CaptionAlignment alignment)
{
    alignment_ = alignment;
    Invalidate();
}

void CBitmapBtn::SetCaptionRect(const ui::Rect& rect)
{
    captionRect_ = rect;
    Invalidate();
}

void CBitmapBtn::SetToggleMode(bool toggle)
{
    toggleMode_ = toggle;
    Invalidate();
}

void CBitmapBtn::SetPressed(bool pressed)
{
    if (pressed == pressed_) return;
    pressed_ = pressed;
    Invalidate();
}

void CBitmapBtn::SetHover(bool hover)
{
    if (hover == hover_) return;
    hover_ = hover;
    Invalidate();
}

CBitmapBtn::Look CBitmapBtn::LookOf(const DrawState& state) const
{
    // In toggle mode, a disabled state wins first and a ticked button uses the hover colour.
    // Without toggle mode, pressed wins over held, held over hover, and hover over disabled.
    if (toggleMode_) {
        // A check box: its ticked look wins over the mouse.
        if (state.Disabled) return {Face::Disable, disabledTextColour_};
        if (pressed_) return {Face::Down, hoverTextColour_};
        if (hover_) return {Face::Over, textColour_};
        return {Face::Normal, textColour_};
    }
    if (pressed_) return {Face::Down, textColour_};
    if (state.Held) return {Face::Down, hoverTextColour_};
    if (hover_) return {Face::Over, hoverTextColour_};
    if (state.Disabled) return {Face::Disable, disabledTextColour_};
    return {Face::Normal, textColour_};
}

void CBitmapBtn::DrawFace(ui::Canvas& canvas, Face face) const
{
    // Blended rather than copied: a face cut partly outside its picture is
    // transparent there, and shows the dialog beneath instead of black.
    const ui::Bitmap& picture = faces_[static_cast<int>(face)];
    if (!picture.IsEmpty()) canvas.AlphaBlend(picture, {0, 0});
}

void CBitmapBtn::DrawCaption(ui::Canvas& canvas, ui::Colour colour) const
{
    if (caption_.empty()) return;
    ui::Rect area = ClientRect();
    // An explicit caption rectangle replaces the client area, and the inset then does not apply.
    if (captionRect_)
        area = *captionRect_;
    else
        area.left += captionInset_;
    canvas.DrawText(caption_, area, CaptionFont(), colour,
                    AlignmentFormat(alignment_) | ui::TextFormat::VerticalCentre | ui::TextFormat::SingleLine |
                        ui::TextFormat::EndEllipsis);
}

void CBitmapBtn::DrawButton(ui::Canvas& canvas, const DrawState& state)
{
    const Look look = LookOf(state);
    DrawFace(canvas, look.ShownFace);
    if (playing_) {
        // Even counts, starting at 0, show EvenTicks, so the marker alternates with each timer
        // tick.
        const ui::Bitmap& arrow = blinkCount_ % 2 == 0 ? marker_.EvenTicks : marker_.OddTicks;
        if (!arrow.IsEmpty()) canvas.AlphaBlend(arrow, MarkerPosition);
    }
    DrawCaption(canvas, look.Text);
}

void CBitmapBtn::PostMouseMove(const ui::MouseEvent& event) const
{
    if (!Parent()) return;
    platform::PostMessage(Parent()->Handle(), platform::WM_MOUSEMOVE, HeldFlags(event.Held),
                          platform::MakePointParameter(event.ScreenPosition.x, event.ScreenPosition.y));
}

void CBitmapBtn::OnMouseDown(const ui::MouseEvent& event)
{
    // A right press is reported to the parent first. When NotifyParent returns false, the base
    // never sees the press.
    if (event.Button == ui::MouseButton::Right && !NotifyParent(SecondaryClickCode)) return;
    PushButton::OnMouseDown(event);
}

void CBitmapBtn::OnMouseMove(const ui::MouseEvent& event)
{
    // Every move is forwarded to the parent in screen coordinates before the button handles it.
    PostMouseMove(event);
    PushButton::OnMouseMove(event);
    // A drag that began elsewhere does not light the button up.
    if (!hover_ && event.Held.Left && !IsHeld()) return;
    SetHover(ClientRect().Contains(event.Position));
}

void CBitmapBtn::OnMouseUp(const ui::MouseEvent& event)
{
    // The click that follows (from the base) reports the new state.
    if (toggleMode_ && event.Button == ui::MouseButton::Left && IsHeld() && ClientRect().Contains(event.Position)) {
        // The tick flips only on a left release inside the button that this button's own press
        // began.
        SetPressed(!pressed_);
    }
    PushButton::OnMouseUp(event);
}

void CBitmapBtn::OnCaptureLost()
{
    // Taken away mid-press (a dialog opening, say), not released by the click itself.
    if (IsHeld()) SetHover(false);
    PushButton::OnCaptureLost();
}

void CBitmapBtn::OnFocusOut()
{
    SetHover(false);
    PushButton::OnFocusOut();
}

void CBitmapBtn::OnEnable(bool enabled)
{
    // Disabling drops the hover. Because LookOf checks hover before disabled outside toggle mode,
    // the disabled face can then show.
    if (!enabled) SetHover(false);
}

void CBitmapBtn::BeginEdit(int verticalInset)
{
    // Closes this button's own open edit before making a new one.
    EndEdit();
    const ui::Rect client = ClientRect();
    // Inset by 8 on each side and by verticalInset at the top and bottom, then collapsed like
    // Create if it turns negative.
    ui::Rect area = client.Inflated(-8, -verticalInset);
    area.right = std::max(area.left, area.right);
    area.bottom = std::max(area.top, area.bottom);

    auto edit = std::make_unique<ui::Edit>();
    ui::EditStyle style;
    style.DigitsOnly = numericEdit_;
    style.AutoHorizontalScroll = !numericEdit_;
    // If creation fails, there is no edit and the record of the open edit is unchanged.
    if (!edit->Create(*this, area, 0, style)) return;
    edit->SetFont(CaptionFont());
    edit->SetText(caption_);
    edit->SelectAll();
    if (editLimit_ != 0) edit->SetLimit(editLimit_);
    edit_ = std::move(edit);

    // The previous owner is read before this button takes over the record, so it can be closed
    // below.
    const platform::WindowHandle previous = EditOwnerHandle();
    EditOwnerHandle() = Handle();
    // An edit open elsewhere commits as the focus leaves it.
    const platform::WindowHandle self = Handle();
    edit_->SetFocus();
    // Moving the focus can commit the other edit, and the other button's parent may then destroy
    // this button. Checking the handle stops the code from using a destroyed this.
    if (!platform::IsWindow(self)) return;
    // The other button is found through its handle, and this button is skipped if it was the
    // previous owner.
    if (auto* other = dynamic_cast<CBitmapBtn*>(ui::Widget::FromHandle(previous)); other && other != this) {
        other->EndEdit();
    }
}

void CBitmapBtn::EndEdit()
{
    if (!edit_) return;
    // Moved out first: destroying the edit may call back into the button.
    std::unique_ptr<ui::Edit> closing = std::move(edit_);
    // The record is cleared only when it names this button.
    if (EditOwnerHandle() == Handle()) EditOwnerHandle() = {};
    closing.reset();
    Invalidate();
}

CBitmapBtn* CBitmapBtn::EditOwner()
{
    return dynamic_cast<CBitmapBtn*>(ui::Widget::FromHandle(EditOwnerHandle()));
}

void CBitmapBtn::CommitEdit()
{
    if (!edit_) return;
    // The text is cut to CommittedTextLimit while the edit still exists.
    std::u16string text = edit_->Text().substr(0, CommittedTextLimit);
    EndEdit();
    // A numeric value above the maximum is replaced by the maximum: with numericMax_ at 100, a
    // typed 250 becomes 100.
    if (numericEdit_ && ReadLeadingInteger(text) > numericMax_) text = DecimalText(numericMax_);
    SetCaption(text, 0);
    // Posts the button's handle value, so the parent can tell which button committed.
    if (Parent()) platform::PostMessage(Parent()->Handle(), EditCommittedMessage, Handle().Value(), 0);
}

void CBitmapBtn::OnNotify(const ui::Notification& notification)
{
    if (!edit_ || notification.Control != edit_.get()) return;
    switch (notification.Code) {
    case ui::EN_RETURN:
    // Return and losing focus both commit, while Escape closes the edit and keeps the old caption.
    case ui::EN_KILLFOCUS: CommitEdit(); break;
    case ui::EN_ESCAPE: EndEdit(); break;
    default: break;
    }
}

void CBitmapBtn::StartPlaying(const PlayingMarker& marker)
{
    marker_ = marker;
    playing_ = true;
    blinkTimer_.Start(BlinkPeriod);
    Invalidate();
}

void CBitmapBtn::StopPlaying()
{
    blinkTimer_.Stop();
    playing_ = false;
    // Resetting the count makes the next StartPlaying show the even marker first.
    blinkCount_ = 0;
    Invalidate();
}

}  // namespace q72
