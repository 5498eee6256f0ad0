/*
 * Draws a macro's event rows and reports clicks on them to the owner window as posted messages.
 * Each row stores its ItemKind as item data, and that value picks the row's icon and is posted
 * along with the row. hover_ and editorRow_ are row indices that must follow every insertion and
 * deletion, or they end up on the wrong row. At most one in-place delay editor exists, owned
 * through editor_. It is closed before any change that replaces its row, and committing it
 * rewrites the row and posts the new value.
 */
#include "settings/assign/CListBoxEx.h"

#include "platform/Messaging.h"
#include "platform/ui/controls/Controls.h"
#include "settings/assign/EventIcons.h"
#include "settings/frame/DecimalText.h"

namespace q72 {

namespace {

// Where a row's parts lie, from its left edge.
constexpr int IconLeft = 5;
constexpr int IconTextLeft = 32;
constexpr int PlainTextLeft = 8;
constexpr int IconRowFillLeft = 30;
// The delay editor's edges inside its row.
constexpr int EditorLeft = 23;
constexpr int EditorRightInset = 7;

}  // namespace

bool CListBoxEx::Create(ui::Widget& parent, const ui::Rect& rect, int id, platform::WindowHandle owner,
                        std::u16string delayWord)
{
    owner_ = owner;
    delayWord_ = std::move(delayWord);
    // The owner and the delay word are stored first; both are read later, when messages are posted
    // and when a committed delay row is rewritten.
    return ListBox::Create(parent, rect, id);
}

void CListBoxEx::ShowRows(std::span<const EventRow> rows)
{
    // Any open editor is dropped without storing, because its row is about to vanish. An empty
    // span leaves an empty list.
    CloseDelayEditor();
    hover_ = -1;
    ResetContent();
    for (const EventRow& row : rows) InsertRow(-1, row);
}

int CListBoxEx::InsertRow(int index, const EventRow& row)
{
    const int at = InsertString(index, row.Text);
    // A failed insertion returns the negative index unchanged and leaves no item data behind.
    if (at < 0) return at;
    SetItemData(at, static_cast<std::uint64_t>(row.Kind));
    // Both remembered rows are passed through FollowInsert with the new index, so they keep up
    // with rows that shift down.
    FollowInsert(hover_, at);
    FollowInsert(editorRow_, at);
    return at;
}

bool CListBoxEx::DeleteRow(int index)
{
    // The editor is closed without committing before its own row goes, so it never sits over a
    // different row.
    if (index == editorRow_) CloseDelayEditor();
    if (!DeleteString(index)) return false;
    FollowDelete(hover_, index);
    FollowDelete(editorRow_, index);
    return true;
}

bool CListBoxEx::SetRowText(int index, std::u16string_view text)
{
    if (index < 0 || index >= Count()) return false;
    const std::uint64_t data = ItemData(index);
    const bool selected = CurSel() == index;
    // The list has no call to replace text, so the row is deleted and inserted again at the same
    // index. Its kind and its selection are then put back.
    DeleteString(index);
    InsertString(index, text);
    SetItemData(index, data);
    if (selected) SetCurSel(index);
    return true;
}

void CListBoxEx::DrawItem(ui::Canvas& canvas, const ItemDrawInfo& item)
{
    const ui::Rect& area = item.Area;
    const ItemKind kind = static_cast<ItemKind>(item.Data);
    const ui::Bitmap& icon = EventIcon(kind);
    const bool hasIcon = !icon.IsEmpty();

    canvas.FillRect(area, backgroundColour_);
    if (item.Selected) {
        // On rows with an icon the selection gradient starts 30 pixels in, leaving the icon over
        // the plain background.
        const int left = area.left + (hasIcon ? IconRowFillLeft : 0);
        canvas.FillGradient({left, area.top, area.right, area.bottom}, selectionColour_, backgroundColour_);
    }
    if (hasIcon) canvas.AlphaBlend(icon, {area.left + IconLeft, area.top});

    // Text colour priority: disabled, then hovered, then selected, then normal.
    ui::Colour ink = textColour_;
    if (item.Disabled)
        ink = ui::colours::ButtonShadow;
    else if (item.Index == hover_)
        ink = HoverTextColour;
    else if (item.Selected)
        ink = selectedTextColour_;
    // Rows without an icon start their text 8 pixels in rather than 32.
    const ui::Rect text = hasIcon ? ui::Rect{area.left + IconTextLeft, area.top, area.right - 1, area.bottom}
                                  : ui::Rect{area.left + PlainTextLeft, area.top, area.right, area.bottom};
    canvas.DrawText(*item.Text, text, GetFont(), ink,
                    ui::TextFormat::SingleLine | ui::TextFormat::VerticalCentre | ui::TextFormat::NoPrefix |
                        ui::TextFormat::EndEllipsis);
}

bool CListBoxEx::FilterEvent(ui::Widget&, const ui::Event& event)
{
    const bool keyMessage = event.Type() == ui::EventType::KeyDown || event.Type() == ui::EventType::KeyUp;
    // Returning true swallows the key. Keys pass through only while the editor is open, so they
    // can reach it.
    return keyMessage && !editor_;
}

void CListBoxEx::OnMouseMove(const ui::MouseEvent& event)
{
    const PointResult hit = ItemFromPoint(event.Position);
    SetHoverRow(hit.Outside ? -1 : hit.Index);
}

void CListBoxEx::SetHoverRow(int row)
{
    // Only the old and new hover rows are repainted; InvalidateRow ignores -1 and indices past the
    // end.
    if (row == hover_) return;
    InvalidateRow(hover_);
    hover_ = row;
    InvalidateRow(hover_);
}

void CListBoxEx::InvalidateRow(int row)
{
    if (row >= 0 && row < Count()) Invalidate(GetItemRect(row));
}

void CListBoxEx::OnMouseUp(const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Right) return;
    // Below the last row the last row is meant.
    const PointResult hit = ItemFromPoint(event.Position);
    if (hit.Index < 0) return;
    SetCurSel(hit.Index);
    // The row is selected before the message is posted, so the owner finds it current when the
    // message arrives.
    PostToOwner(EventRowMenuMessage, hit.Index, ItemData(hit.Index));
}

void CListBoxEx::OnDoubleClick(const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Left) return;
    const PointResult hit = ItemFromPoint(event.Position);
    if (hit.Index < 0) return;
    SetCurSel(hit.Index);
    PostToOwner(EventRowDoubleClickMessage, hit.Index, ItemData(hit.Index));
}

void CListBoxEx::PostToOwner(platform::MessageId id, int row, std::uint64_t value)
{
    // The message is posted, not sent, so the owner handles it after the current mouse or edit
    // event has finished.
    platform::PostMessage(owner_, id, static_cast<platform::WParam>(row), static_cast<platform::LParam>(value));
}

bool CListBoxEx::OpenDelayEditor(int row)
{
    if (row < 0 || row >= Count()) return false;
    // An editor open on another row is discarded, not committed.
    CloseDelayEditor();
    SetCurSel(row);
    InvalidateRow(row);
    const ui::Rect place = GetItemRect(row);
    auto editor = std::make_unique<ui::Edit>();
    ui::EditStyle style;
    style.Border = true;
    style.DigitsOnly = true;
    // The editor leaves 23 pixels on the left, where the icon sits, and 7 on the right. If it
    // cannot be created, the row stays selected and no editor is kept.
    if (!editor->Create(*this, {place.left + EditorLeft, place.top, place.right - EditorRightInset, place.bottom}, 0,
                        style))
        return false;
    editor->SetFont(GetFont());
    editor->SetLimit(DelayEditorLimit);
    // The milliseconds are read from the row's displayed text, without the delay word, and all
    // selected so that typing replaces them.
    editor->SetText(DecimalText(DelayTextMilliseconds(GetItemText(row))));
    editor->SelectAll();
    // editor_ and editorRow_ are set only after creation has succeeded.
    editor_ = std::move(editor);
    editorRow_ = row;
    editor_->SetFocus();
    return true;
}

void CListBoxEx::CloseDelayEditor()
{
    if (!editor_) return;
    // Moved out first: destroying the edit takes its focus, which calls back here.
    std::unique_ptr<ui::Edit> closing = std::move(editor_);
    editorRow_ = -1;
    closing.reset();
}

void CListBoxEx::CommitDelayEditor()
{
    if (!editor_) return;
    // The row is saved first, because CloseDelayEditor resets editorRow_ to -1.
    const int row = editorRow_;
    // Seven digits may say more than an event holds; the row shows what is stored.
    const std::uint16_t milliseconds = ClampDelay(static_cast<std::uint32_t>(ReadLeadingInteger(editor_->Text())));
    CloseDelayEditor();
    SetRowText(row, DelayText(milliseconds, delayWord_));
    // The row's kind is forced to DelayItem, whatever kind it had before.
    SetItemData(row, static_cast<std::uint64_t>(ItemKind::DelayItem));
    SetCurSel(row);
    PostToOwner(DelayEditedMessage, row, milliseconds);
}

void CListBoxEx::OnNotify(const ui::Notification& notification)
{
    // Once editor_ has been cleared, the focus loss caused by closing the editor falls through to
    // the list here and does not commit a second time.
    if (!editor_ || notification.Control != editor_.get()) {
        ListBox::OnNotify(notification);
        return;
    }
    switch (notification.Code) {
    // Any focus loss, including a click elsewhere, stores the value.
    case ui::EN_KILLFOCUS: CommitDelayEditor(); break;
    case ui::EN_RETURN:
        // The keys go back to the list, which swallows them again.
        SetFocus();
        break;
    case ui::EN_ESCAPE: {
        const int row = editorRow_;
        // The editor is closed before the focus moves, so the resulting focus loss finds no editor
        // and stores nothing.
        CloseDelayEditor();
        SetCurSel(row);
        SetFocus();
        break;
    }
    default: break;
    }
}

}  // namespace q72
