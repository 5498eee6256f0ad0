/*
 * Gives skinned dialogs their window. CreateSkinned centres a hidden popup sized from the normal
 * picture and cuts it to the mask. AddButton numbers buttons 1, 2, … in the order they are added,
 * and OnPaint draws the saved normal picture. The mouse handlers feed a SurfaceDrag.
 */
#include "settings/controls/SkinnedDialog.h"

#include "platform/ui/Display.h"
#include "platform/ui/Region.h"

namespace q72 {

SkinnedDialog::~SkinnedDialog()
{
    // The buttons go first, while the window they lie on still exists.
    buttons_.clear();
    Destroy();
}

CBitmapBtn* SkinnedDialog::Button(std::u16string_view element) const
{
    for (const auto& button : buttons_) {
        // Returns the first button of that element, found by a linear search.
        if (button.Element == element) return button.Control.get();
    }
    return nullptr;
}

bool SkinnedDialog::CreateSkinned(const ui::Bitmap& normal, const ui::Bitmap& mask, ui::Size fallback,
                                  std::string_view title, std::string_view className, platform::WindowHandle owner)
{
    normal_ = normal;
    // For example, a 400×300 picture on a 1920×1080 screen places the window at (760, 390).
    const ui::Size size = normal.IsEmpty() ? fallback : normal.GetSize();
    const ui::Size screen = ui::Display::Current().ScreenSize();
    const ui::Rect place =
        ui::Rect::FromSize((screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width, size.height);
    if (!CreateTopLevel(place, title, className, ui::SurfaceKind::Popup, owner)) return false;
    // A mask that leaves nothing would make a window nobody can see or close.
    if (const ui::Region shape = ui::Region::FromMask(mask); !shape.IsEmpty()) SetWindowShape(shape);
    return true;
}

CBitmapBtn& SkinnedDialog::AddButton(DataFiles& files, std::u16string_view section, std::u16string_view element,
                                     const SkinStatePictures& faces)
{
    const SkinEntry entry = files.LoadParsedSkinEntry(section, element);
    auto button = std::make_unique<CBitmapBtn>();
    // Ids count from 1 by position in buttons_.
    button->Create(*this, entry, static_cast<int>(buttons_.size()) + 1);
    button->SetStateImages(faces, entry);
    buttons_.push_back({std::u16string(element), std::move(button)});
    return *buttons_.back().Control;
}

void SkinnedDialog::Finish(int result)
{
    // A modeless dialog is hidden, not destroyed, so its window and buttons remain for a later
    // Show.
    if (IsModal())
        EndModal(result);
    else
        Show(false);
}

void SkinnedDialog::OnPaint(ui::Canvas& canvas)
{
    // Without a normal picture the window is filled dark grey, so a fallback-sized dialog stays
    // visible.
    if (normal_.IsEmpty())
        canvas.FillRect(ClientRect(), ui::Colour::Rgb(48, 48, 48));
    else
        canvas.Blit(normal_, {0, 0});
}

void SkinnedDialog::OnMouseDown(const ui::MouseEvent& event)
{
    // Dragging matters only here: with no press recorded, Move and Release do nothing.
    if (dragging_ == Dragging::BySurface) drag_.Press(*this, event);
}

void SkinnedDialog::OnMouseMove(const ui::MouseEvent& event)
{
    drag_.Move(*this, event);
}

void SkinnedDialog::OnMouseUp(const ui::MouseEvent& event)
{
    drag_.Release(event);
}

}  // namespace q72
