/*
 * Builds preview scenes of three main pages from a skin description, each looking as that page
 * would at run time. Each scene starts from a page's normal picture, which Faces renders once per
 * listed state. Faces in other states are then copied in at each control's rectangle, and
 * captions, lists, slider thumbs and a tinted key cap are painted on top with ShapePainter and
 * Canvas. Later layers cover earlier ones, so the pane goes down before its own faces and
 * captions. RenderScenes checks that a scene's pictures exist before building it, because the
 * scene builders dereference FindPicture's result directly.
 */
#include "tools/skingen/SceneRenderer.h"

#include "common/Utf16.h"
#include "platform/ui/Canvas.h"
#include "tools/skingen/AssetRenderer.h"
#include "tools/skingen/PictureRenderer.h"
#include "tools/skingen/ShapePainter.h"
#include "tools/skingen/SkinTheme.h"

#include <map>

namespace q72::skingen {

namespace {

using ui::Colour;
namespace t = theme;

constexpr Colour White = Colour::Rgb(255, 255, 255);
// Top-left corner on the page where the Playback Options pane is laid; the pane's faces and
// caption rectangles are shifted by this point.
constexpr ui::Point PanePlace{485, 216};
// Area at the top of the page in which DrawSwitcher centres the switcher image horizontally.
constexpr ui::Rect Switcher{660, 10, 825, 70};

// One picture set with its state pictures rendered once.
class Faces {
public:
    // Each listed state name must map to a state, because FaceStateFromName's result is
    // dereferenced. The picture is held by reference, so it must outlive this object.
    explicit Faces(const SkinPicture& picture) : picture_(picture)
    {
        for (const auto& state : picture.states) states_[state] = RenderPicture(picture, *FaceStateFromName(state));
    }

    // at throws std::out_of_range if the picture lists no state named normal.
    const ui::Bitmap& Normal() const { return states_.at("normal"); }

    // Linear search in which the first control with the key wins; an unknown key yields a
    // default-constructed rectangle.
    ui::Rect RectOf(const std::string& key) const
    {
        for (const auto& control : picture_.controls)
            if (control.key == key) return control.rect;
        return {};
    }

    // Lays the control's face in that state onto `target`, moved by `offset`.
    void Show(ui::Bitmap& target, const std::string& key, const std::string& state, ui::Point offset = {}) const
    {
        const ui::Rect rect = RectOf(key);
        // Copies the same rectangle out of the state picture, so the face lands where the control
        // sits on the normal picture; the offset is only needed for pictures placed elsewhere,
        // such as the pane at PanePlace.
        ui::Canvas(target).Blit(states_.at(state), rect, {rect.left + offset.x, rect.top + offset.y});
    }

private:
    const SkinPicture& picture_;
    std::map<std::string, ui::Bitmap> states_;
};

const SkinAsset* FindAsset(const SkinDescription& d, const std::string& file)
{
    for (const auto& asset : d.assets)
        if (asset.file == file) return &asset;
    return nullptr;
}

// A file name with no asset yields an empty bitmap instead of failing.
ui::Bitmap Asset(const SkinDescription& d, const std::string& file)
{
    const SkinAsset* asset = FindAsset(d, file);
    return asset ? RenderAsset(*asset) : ui::Bitmap{};
}

// wrap is false, so ShapePainter::Text draws the caption on a single line, vertically centred in
// the rectangle.
void Caption(ui::Bitmap& target, const std::string& text, ui::Rect rect, int size = 16, int weight = 400,
             Colour colour = White, TextAlign align = TextAlign::Left)
{
    ShapePainter(target).Text(text, rect, {size, weight, colour, align, false});
}

void DrawSwitcher(ui::Bitmap& target, const SkinDescription& d)
{
    const ui::Bitmap product = Asset(d, "Product_down.jpg");
    // Centres the image within Switcher. Switcher is 165 wide, so a 125-wide image gives left =
    // 660 + 20 = 680.
    const int left = Switcher.left + (Switcher.Width() - product.Width()) / 2;
    ui::Canvas(target).Blit(product, {left, Switcher.top});
}

// The event list as the page fills it: black rows of 20 pixels, the selected one
// fading from the selection colour into the background.
void DrawEventList(ui::Bitmap& target)
{
    const ui::Rect list{230, 150, 455, 420};
    ShapePainter p(target);
    ui::Canvas canvas(target);
    canvas.FillRect(list, ui::colours::Black);
    const std::vector<std::pair<std::string, int>> rows = {
        {"Left Ctrl", 1}, {"0.050 s", 0}, {"C", 1}, {"0.050 s", 0}, {"C", 2}, {"0.050 s", 0}, {"Left Ctrl", 2}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are 20 pixels apart, so row 2, the selected one, spans y 190 to 210.
        const int top = list.top + int(i) * 20;
        const bool selected = i == 2;
        if (selected)
            canvas.FillGradient({list.left + 30, top, list.right - 16, top + 20}, Colour::Rgb(0, 81, 114),
                                ui::colours::Black);
        const PointF icon{list.left + 13.0f, top + 10.0f};
        const auto& [text, kind] = rows[i];
        // Rows with kind 0 get a circle with a hand; kinds 1 and 2 get a triangle.
        if (kind == 0) {
            p.StrokeCircle(icon, 6, 1.5f, t::TextDim);
            p.Line(icon, {icon.x, icon.y - 4}, 1.5f, t::TextDim);
        } else {
            // d flips the triangle: kind 1 has its flat side on top and its tip at y + 4 (pointing
            // down, accent colour), kind 2 points up in the dim colour.
            const float d = kind == 1 ? 1 : -1;
            p.FillPolygon({{icon.x - 5, icon.y - 3 * d}, {icon.x + 5, icon.y - 3 * d}, {icon.x, icon.y + 4 * d}},
                          kind == 1 ? t::Accent : t::TextDim);
        }
        // The text starts past the icon column and stops one pixel short of the 16-pixel scroll
        // bar on the right.
        Caption(target, text, {list.left + 32, top, list.right - 17, top + 20}, 16, 400, White);
    }
    // The list's scroll bar.
    canvas.FillRect({list.right - 16, list.top, list.right, list.bottom}, Colour::Rgb(24, 28, 33));
    p.FillRoundRect({list.right - 12.0f, list.top + 4.0f, list.right - 4.0f, list.top + 120.0f}, 4,
                    Colour::Rgb(60, 68, 80));
}

// Both pictures must exist; RenderScenes checks this before calling.
Scene AssignKeysScene(const SkinDescription& d)
{
    const Faces page(*d.FindPicture("Assign Keys"));
    const Faces pane(*d.FindPicture("Playback Options"));
    ui::Bitmap scene = page.Normal();
    for (const char* key : {"GKEY_2", "GKEY_3", "GKEY_5", "GKEY_9", "GKEY_13"}) page.Show(scene, key, "setted");
    for (const char* key : {"GKEY_1", "M1", "PLAYBACK"}) page.Show(scene, key, "down");
    ui::Canvas(scene).Blit(pane.Normal(), PanePlace);
    pane.Show(scene, "PLAY1TIME", "down", PanePlace);
    pane.Show(scene, "EDIT_DEFINEN", "disable", PanePlace);
    pane.Show(scene, "TEXT_DEFINEN", "disable", PanePlace);

    // Shrinks the rectangle by x on the left, y at top and bottom, and right on the right:
    // {0,0,100,30} with 8, 5, 8 gives {8,5,92,25}.
    auto inset = [](ui::Rect r, int x, int y, int right) {
        return ui::Rect{r.left + x, r.top + y, r.right - right, r.bottom - y};
    };
    Caption(scene, "G1", page.RectOf("TEXT_CURGKEY"), 22, 700);
    Caption(scene, "Copy and paste", inset(page.RectOf("EDIT_MACRONAME"), 8, 5, 8));
    Caption(scene, "Profile 1", inset(page.RectOf("PROFILE"), 10, 5, 21));
    Caption(scene, "66%", page.RectOf("BTN_LIGHTPERCENT"), 16, 400, White, TextAlign::Centre);
    // Pane rectangles are in pane coordinates, so they are moved by PanePlace into page
    // coordinates.
    const ui::Rect loops = pane.RectOf("EDIT_DEFINEN").Offset(PanePlace.x, PanePlace.y);
    Caption(scene, "1", loops, 16, 400, Colour::Rgb(128, 128, 128), TextAlign::Centre);
    const ui::Rect pause = pane.RectOf("EDIT_DELAYTIME").Offset(PanePlace.x, PanePlace.y);
    Caption(scene, "50", pause, 16, 400, White, TextAlign::Centre);
    // The list and the switcher are drawn last, so they cover whatever the page picture has in
    // those areas.
    DrawEventList(scene);
    DrawSwitcher(scene, d);
    return {"Assign keys page", std::move(scene)};
}

// The preview key cap tinted as the page tints it: the cap's blue channel scales the
// colour and is its alpha; the brightness level is the constant opacity.
void DrawKeycap(ui::Bitmap& scene, const SkinDescription& d, ui::Rect at, Colour colour, std::uint8_t opacity)
{
    ui::Bitmap cap = Asset(d, "Caps.bmp");
    for (ui::Pixel& pixel : cap.Pixels()) {
        // f is the pixel's low byte. The colour is scaled by the same factor that becomes its
        // alpha: f = 128 with red 254 gives red 127 and alpha 128.
        const unsigned f = pixel & 0xFF;
        const Colour tinted{std::uint8_t(colour.red * f / 255), std::uint8_t(colour.green * f / 255),
                            std::uint8_t(colour.blue * f / 255), std::uint8_t(f)};
        pixel = tinted.ToPixel();
    }
    // The opacity applies evenly to the whole cap, on top of each pixel's own alpha.
    ui::Canvas(scene).AlphaBlend(cap, at.TopLeft(), opacity);
}

void DrawThumb(ui::Bitmap& scene, const ui::Bitmap& thumb, ui::Rect bar, int value, int maximum)
{
    // The thumb slides over the bar width minus its own width, so value == maximum sets it flush
    // right. For a 200-wide bar, a 20-wide thumb and value 2 of 3, left = bar.left + 180 * 2 / 3 =
    // bar.left + 120; the division truncates.
    const int left = bar.left + (bar.Width() - thumb.Width()) * value / maximum;
    ui::Canvas(scene).AlphaBlend(thumb, {left, bar.top});
}

Scene BacklightScene(const SkinDescription& d)
{
    const Faces page(*d.FindPicture("Assign"));
    ui::Bitmap scene = page.Normal();
    for (const char* key : {"BTN_M1", "COLOR_5", "BTN_TRUE", "BTN_LIGHTFX", "BTN_PULSE", "BR_1", "BR_2"})
        page.Show(scene, key, "down");
    // Sets CY_1 to CY_6 to down.
    for (int i = 1; i <= 6; ++i) page.Show(scene, "CY_" + std::to_string(i), "down");
    const ui::Bitmap colourThumb = Asset(d, "over.png");
    const ui::Bitmap levelThumb = Asset(d, "s.png");
    // The thumb positions match the captions below: red at 255, green and blue at 0 on 0..255
    // sliders, brightness at 2 of 3 and cycle at 6 of 10.
    DrawThumb(scene, colourThumb, page.RectOf("RED"), 255, 255);
    DrawThumb(scene, colourThumb, page.RectOf("GREEN"), 0, 255);
    DrawThumb(scene, colourThumb, page.RectOf("BLUE"), 0, 255);
    DrawThumb(scene, levelThumb, page.RectOf("BRIGHT"), 2, 3);
    DrawThumb(scene, levelThumb, page.RectOf("CYCLE"), 6, 10);
    Caption(scene, "255", page.RectOf("BTN_RED"), 16, 400, White, TextAlign::Centre);
    Caption(scene, "0", page.RectOf("BTN_GREEN"), 16, 400, White, TextAlign::Centre);
    Caption(scene, "0", page.RectOf("BTN_BLUE"), 16, 400, White, TextAlign::Centre);
    DrawKeycap(scene, d, page.RectOf("BTN_CAPS"), Colour::Rgb(254, 0, 0), 170);
    DrawSwitcher(scene, d);
    return {"Backlight page", std::move(scene)};
}

// The profile list as it draws itself: black cells, the selected row white with dark
// blue text, the row last stored in the keyboard on a blue text background.
Scene ManageProfilesScene(const SkinDescription& d)
{
    const Faces page(*d.FindPicture("Profile Manager"));
    ui::Bitmap scene = page.Normal();
    for (const char* key : {"BTN_ENABLEOSD", "BTN_ENABLETRAYICON"}) page.Show(scene, key, "down");
    // The list body is painted black before the rows, so rows only need to paint what differs from
    // black.
    const ui::Rect list{44, 146, 824, 369};
    ui::Canvas canvas(scene);
    ShapePainter p(scene);
    canvas.FillRect(list, ui::colours::Black);
    struct Row {
        bool locked;
        const char* name;
        const char* program;
    };
    const std::vector<Row> rows = {{false, "Profile 1", ""},
                                   {true, "Shooter", "arena.exe"},
                                   {false, "Editing", "cutter.exe"},
                                   {false, "Strategy", "empire.exe"}};
    // Column edges: column 0 holds the check box, 1 the name, 2 the program, and columns[3] is
    // where the selection fill ends.
    const int columns[] = {list.left, list.left + 230, list.left + 385, list.left + 745};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int top = list.top + int(i) * 25;
        // Row 1 is drawn as selected and row 2 as saved; the two markings can appear on different
        // rows.
        const bool selected = i == 1, saved = i == 2;
        if (selected) canvas.FillRect({list.left, top, columns[3], top + 25}, White);
        // The check box is centred in column 0, half a row down.
        const PointF box{(columns[0] + columns[1]) / 2.0f, top + 12.0f};
        if (rows[i].locked) {
            p.FillRoundRect({box.x - 9, box.y - 9, box.x + 9, box.y + 9}, 3, Colour::Rgb(0, 60, 140));
            p.StrokeRoundRect({box.x - 9, box.y - 9, box.x + 9, box.y + 9}, 3, 1.5f, Colour::Rgb(120, 190, 255));
            p.Line({box.x - 5, box.y}, {box.x - 1.5f, box.y + 4}, 2, Colour::Rgb(120, 190, 255));
            p.Line({box.x - 1.5f, box.y + 4}, {box.x + 5, box.y - 4}, 2, Colour::Rgb(120, 190, 255));
        }
        const Colour text = selected ? Colour::Rgb(0, 81, 141) : White;
        for (int column = 1; column <= 2; ++column) {
            const std::string cell = column == 1 ? rows[i].name : rows[i].program;
            // Each cell spans from two pixels after its column edge to three before the next one.
            const ui::Rect rect{columns[column] + 2, top, columns[column + 1] - 3, top + 25};
            if (saved && column == 1 && !cell.empty()) {
                // The width is measured with the same face, size and weight that Caption uses, so
                // the blue background fits the text exactly. Empty cells get no background.
                const int width = ui::Font(theme::Face, 16, 700).TextWidth(Utf8ToUtf16(cell));
                canvas.FillRect({rect.left, top + 4, rect.left + width, top + 21}, Colour::Rgb(36, 152, 191));
            }
            Caption(scene, cell, rect, 16, 700, text);
        }
    }
    DrawSwitcher(scene, d);
    return {"Manage profiles page", std::move(scene)};
}

}  // namespace

// Scenes whose pictures are missing are left out rather than failing, so the result may hold fewer
// than three scenes or none.
std::vector<Scene> RenderScenes(const SkinDescription& d)
{
    std::vector<Scene> scenes;
    if (d.FindPicture("Assign Keys") && d.FindPicture("Playback Options")) scenes.push_back(AssignKeysScene(d));
    if (d.FindPicture("Assign")) scenes.push_back(BacklightScene(d));
    if (d.FindPicture("Profile Manager")) scenes.push_back(ManageProfilesScene(d));
    return scenes;
}

}  // namespace q72::skingen
