#pragma once

#include "platform/ui/Dialog.h"
#include "settings/controls/CBitmapBtn.h"
#include "settings/controls/SurfaceDrag.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/SkinPictures.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace q72 {

// A dialog of the skin without a title bar: as large as its normal picture and
// painted with it, shaped by its mask picture, centred on the screen, with skinned
// buttons found by their skin element. A left press on its surface drags it,
// unless the dialog is made without dragging.
class SkinnedDialog : public ui::Dialog {
public:
    ~SkinnedDialog() override;

    // The button of an element ("BTN_OK"); null when the dialog has none.
    CBitmapBtn* Button(std::u16string_view element) const;

protected:
    enum class Dragging { BySurface, None };
    explicit SkinnedDialog(Dragging dragging = Dragging::BySurface) : dragging_(dragging) {}

    // Makes the hidden window; `fallback` is its size when the normal picture is
    // missing, so that the dialog still works unskinned.
    bool CreateSkinned(const ui::Bitmap& normal, const ui::Bitmap& mask, ui::Size fallback, std::string_view title,
                       std::string_view className, platform::WindowHandle owner);
    // A visible button at the element's skin rectangle, its faces cut from `faces`.
    CBitmapBtn& AddButton(DataFiles& files, std::u16string_view section, std::u16string_view element,
                          const SkinStatePictures& faces);
    // Ends the modal loop, or hides a dialog that runs without one.
    void Finish(int result);

    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnMouseMove(const ui::MouseEvent& event) override;
    void OnMouseUp(const ui::MouseEvent& event) override;
    void OnCaptureLost() override { drag_.CaptureLost(); }

private:
    struct SkinnedButton {
        std::u16string Element;
        std::unique_ptr<CBitmapBtn> Control;
    };
    Dragging dragging_;
    ui::Bitmap normal_;
    std::vector<SkinnedButton> buttons_;
    SurfaceDrag drag_;
};

}  // namespace q72
