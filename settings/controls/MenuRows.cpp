/*
 * Keeps a menu's row buttons in order and finds a row by index, by control or by point; it also
 * paints the menu background and loads the menu pictures. Add gives each row the id FirstRowId
 * plus its index. Ids and vector positions therefore stay in step while rows are only added or all
 * cleared.
 */
#include "settings/controls/MenuRows.h"

#include <algorithm>

namespace q72 {

namespace {

// The rows' ids: their index above a base, so that a row is never taken for
// another control of the menu.
constexpr int FirstRowId = 1000;

}  // namespace

void MenuRows::Add(ui::Widget& menu, const SkinStatePictures& pictures, const ui::Rect& rect, const ui::Rect& faceArea,
                   std::u16string_view caption)
{
    // Rows past MaxRows are dropped silently; the 21st Add does nothing.
    if (Count() >= MaxRows) return;
    auto row = std::make_unique<CBitmapBtn>();
    // A row that cannot be made is not stored, so the next row reuses this id and index.
    if (!row->Create(menu, rect, FirstRowId + Count())) return;
    // The face area is passed as a skin entry because that is the form SetStateImages uses to know
    // where to cut the faces.
    SkinEntry area;
    area.Left = faceArea.left;
    area.Top = faceArea.top;
    area.Right = faceArea.right;
    area.Bottom = faceArea.bottom;
    row->SetStateImages(pictures, area);
    row->SetCaption(caption, 0);
    rows_.push_back(std::move(row));
}

CBitmapBtn* MenuRows::Row(int index) const
{
    // Out-of-range indices, negative ones included, give null rather than failing.
    return index >= 0 && index < Count() ? rows_[static_cast<std::size_t>(index)].get() : nullptr;
}

int MenuRows::IndexOf(const ui::Widget* control) const
{
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [control](const auto& row) { return row.get() == control; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

int MenuRows::IndexAt(ui::Point client) const
{
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [client](const auto& row) { return row->WindowRect().Contains(client); });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void PaintMenuPicture(ui::Canvas& canvas, const ui::Bitmap& picture, const ui::Rect& client)
{
    canvas.FillRect(client, ui::colours::Black);
    // The picture is blitted at its own size from the top-left; client area beyond it stays black.
    if (!picture.IsEmpty()) canvas.Blit(picture, {0, 0});
}

SkinStatePictures LoadMenuPictures(const DataFiles& files, std::u16string_view normal, std::u16string_view over,
                                   std::u16string_view down, std::u16string_view disable)
{
    SkinStatePictures pictures;
    pictures[SkinState::Normal] = LoadSkinPicture(files, normal);
    pictures[SkinState::Over] = LoadSkinPicture(files, over);
    pictures[SkinState::Down] = LoadSkinPicture(files, down);
    pictures[SkinState::Disable] = LoadSkinPicture(files, disable);
    return pictures;
}

}  // namespace q72
