#include "outside/hostapp/FrameLayout.h"

namespace q72 {

FrameLayout LoadFrameLayout(DataFiles& files)
{
    constexpr std::u16string_view Section = u"HOSTAPP";
    constexpr std::array<std::u16string_view, FrameControlCount> Elements{u"TAB_ASSIGN", u"TAB_BACKLIGHT",
                                                                          u"TAB_PROFILE", u"BTN_INFO", u"BTN_CLOSE"};
    FrameLayout layout;
    layout.Page = files.LoadParsedSkinEntry(Section, u"PAGE").Rectangle();
    for (std::size_t i = 0; i < FrameControlCount; ++i)
        layout.Controls[i] = files.LoadParsedSkinEntry(Section, Elements[i]).Rectangle();
    layout.Pictures = LoadSkinStatePictures(files, u"Mainframe", {SkinState::Normal, SkinState::Over, SkinState::Down});
    layout.Title = files.LoadSkinEntry(u"GLOBAL", u"TIP");
    const ui::Bitmap& normal = layout.Pictures[SkinState::Normal];
    // Without its picture the window keeps the page's margin on every side.
    layout.WindowSize = normal.IsEmpty()
                            ? ui::Size{layout.Page.right + layout.Page.left, layout.Page.bottom + layout.Page.left}
                            : normal.GetSize();
    return layout;
}

}  // namespace q72
