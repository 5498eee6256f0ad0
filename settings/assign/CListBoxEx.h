#pragma once

#include "platform/Messages.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "settings/assign/MacroList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace q72 {

// Posted by the event list to its owner (the Assign-keys page).
// The secondary button was released over a row: wparam the row, lparam its ItemKind.
inline constexpr platform::MessageId EventRowMenuMessage = 13312;
// The delay editor ended with a value: wparam the row, lparam the milliseconds.
inline constexpr platform::MessageId DelayEditedMessage = 13313;
// A row was double-clicked: wparam the row, lparam its ItemKind.
inline constexpr platform::MessageId EventRowDoubleClickMessage = 13314;

// The list of a macro's events on the Assign-keys page: one row of 20 pixels per
// event with the icon of its kind and its text, the row under the mouse in a
// highlight colour, the selection as a gradient. It shows the events, it does
// not keep them: its owner edits the record and the rows together.
//
// Typing never moves the selection: key input to the list is swallowed, except
// while the in-place delay editor is open. The editor takes a delay in
// milliseconds over a delay row; Enter or a click elsewhere commits it (as
// DelayEditedMessage), Escape drops it.
class CListBoxEx : public ui::ListBox {
public:
    static constexpr int RowHeight = 20;
    static constexpr ui::Colour HoverTextColour = ui::Colour::Rgb(76, 188, 237);
    static constexpr std::size_t DelayEditorLimit = 7;

    // `owner` receives the list's messages; `delayWord` follows the seconds of a
    // delay row's text.
    bool Create(ui::Widget& parent, const ui::Rect& rect, int id, platform::WindowHandle owner,
                std::u16string delayWord);

    // Replaces all rows; closes the delay editor without storing.
    void ShowRows(std::span<const EventRow> rows);
    void ClearRows() { ShowRows({}); }
    int AddRow(const EventRow& row) { return InsertRow(-1, row); }
    // At `index`, or at the end for −1; the new row's index, −1 when out of range.
    int InsertRow(int index, const EventRow& row);
    bool DeleteRow(int index);
    // The row's text, keeping its kind.
    bool SetRowText(int index, std::u16string_view text);
    ItemKind KindOf(int index) const { return static_cast<ItemKind>(ItemData(index)); }
    // Selects the last row and scrolls to it.
    void SelectLastRow() { SetCurSel(Count() - 1); }
    // The row under the mouse, −1 for none.
    int HoverRow() const { return hover_; }

    // Opens the editor over a delay row (closing one open elsewhere in the list),
    // with the row's milliseconds selected and the keyboard focus. False for a
    // row that does not exist.
    bool OpenDelayEditor(int row);
    bool IsDelayEditorOpen() const { return editor_ != nullptr; }
    ui::Edit* DelayEditor() const { return editor_.get(); }
    int DelayEditorRow() const { return editorRow_; }

protected:
    void DrawItem(ui::Canvas& canvas, const ItemDrawInfo& item) override;
    int MeasureItem(int) override { return RowHeight; }
    bool FilterEvent(ui::Widget& target, const ui::Event& event) override;
    void OnMouseMove(const ui::MouseEvent& event) override;
    void OnMouseLeave() override { SetHoverRow(-1); }
    void OnMouseUp(const ui::MouseEvent& event) override;
    void OnDoubleClick(const ui::MouseEvent& event) override;
    void OnNotify(const ui::Notification& notification) override;

private:
    void SetHoverRow(int row);
    void InvalidateRow(int row);
    void PostToOwner(platform::MessageId id, int row, std::uint64_t value);
    void CommitDelayEditor();
    void CloseDelayEditor();

    platform::WindowHandle owner_;
    std::u16string delayWord_;
    int hover_ = -1;
    std::unique_ptr<ui::Edit> editor_;
    int editorRow_ = -1;
};

}  // namespace q72
