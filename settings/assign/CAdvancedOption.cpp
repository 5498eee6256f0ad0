/*
 * Two image menus pick a function code, and two add buttons pass that code to the page. Pressing
 * the BASIC or ADVANCED button opens a CBmpMenu below it, filled with the rows of BasicRows or
 * AdvancedRows. The chosen row comes back as MenuChosenMessage. TakeChoice stores the code, puts
 * its FUNCTIONS name on the menu button and enables the matching add button. An add button then
 * posts AssignmentRequestMessage (code, 0) to the page. At most one menu is open at a time, owned
 * by menu_.
 */
#include "settings/assign/CAdvancedOption.h"

#include "settings/controls/ControlMessages.h"
#include "settings/frame/KeyNames.h"

#include <algorithm>
#include <span>

namespace q72 {

namespace {

// OnNotify matches a control by its element name, so these names must be the ones given to
// AddButton in CreateControls.
constexpr std::u16string_view BasicButton = u"BASIC";
constexpr std::u16string_view AddBasic = u"ADDBASIC";
constexpr std::u16string_view AdvancedButton = u"ADVANCED";
constexpr std::u16string_view AddAdvanced = u"ADDADVANCED";

// The rows of the two menus, top to bottom, as their pictures show them.
constexpr std::int32_t BasicRows[] = {0xC2, 0xC3, 0xC1, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, SingleKeyRequest};
// The two request codes share the code space with the function codes. TakeChoice decides the menu
// by membership here, testing BasicRows first.
constexpr std::int32_t AdvancedRows[] = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, LaunchProgramRequest};

bool Holds(std::span<const std::int32_t> rows, std::int32_t code)
{
    return std::find(rows.begin(), rows.end(), code) != rows.end();
}

// The key of a choice's name in String.xml's FUNCTIONS section.
std::u16string_view ChoiceTextKey(std::int32_t code)
{
    // The two request codes have names of their own; every other code is looked up as a basic
    // function name.
    if (code == SingleKeyRequest) return u"SINGLE_KEY";
    if (code == LaunchProgramRequest) return u"Launch_Program";
    return BasicFunctionTextKey(static_cast<std::uint32_t>(code));
}

}  // namespace

CAdvancedOption::CAdvancedOption(OptionPaneOwner& owner) : OptionPane(owner, u"Advanced options", u"ADVANCEDOPTION") {}

CAdvancedOption::~CAdvancedOption()
{
    // An open menu is closed before the pane goes away.
    CloseMenu();
}

void CAdvancedOption::CreateControls()
{
    AddButton(BasicButton);
    // The add buttons start disabled, as both choices start at 0; TakeChoice enables them.
    AddButton(AddBasic).Enable(false);
    AddButton(AdvancedButton);
    AddButton(AddAdvanced).Enable(false);
}

void CAdvancedOption::CloseMenu()
{
    if (!menu_) return;
    // Moved out first: closing may call back into the pane.
    std::unique_ptr<CBmpMenu> closing = std::move(menu_);
    // menu_ is already empty here, so a CloseMenu reached from inside this call returns at once.
    // The menu is destroyed when the function returns.
    closing->CloseMenu();
}

void CAdvancedOption::RefreshAddButtons()
{
    Button(AddBasic)->Enable(basicChoice_ != 0);
    Button(AddAdvanced)->Enable(advancedChoice_ != 0);
}

void CAdvancedOption::OpenMenu(Menu which)
{
    // Opening either menu first closes any menu already open, including the same one.
    CloseMenu();
    const bool basic = which == Menu::Basic;
    const CBitmapBtn& under = *Button(basic ? BasicButton : AdvancedButton);
    // With the button's window not yet created, no menu opens and menu_ stays empty.
    if (!under.IsCreated()) return;
    auto menu = std::make_unique<CBmpMenu>(Owner().Files(), Handle());
    const ui::Rect place = under.WindowRect();
    // The menu drops from the button's lower-left corner, turned into screen coordinates.
    menu->SetPosition(ClientToScreen({place.left, place.bottom}));
    menu->SetRowHeight(MenuRowHeight);
    if (basic)
        menu->SetMenuPictures(u"menu_1_normal.jpg", u"menu_1_over.jpg", u"menu_1_down.jpg", u"menu_1_normal.jpg");
    else
        menu->SetMenuPictures(u"menu_2_normal.jpg", u"menu_2_over.jpg", u"menu_2_down.jpg", u"menu_2_normal.jpg");
    for (std::int32_t code :
         basic ? std::span<const std::int32_t>(BasicRows) : std::span<const std::int32_t>(AdvancedRows))
        menu->AddItem(u"", code);
    // menu_ is set only when Open succeeds; otherwise the menu is destroyed here.
    if (menu->Open()) menu_ = std::move(menu);
}

void CAdvancedOption::TakeChoice(std::int32_t code)
{
    CloseMenu();
    // Only the menus' own codes are taken: the message might come from elsewhere.
    const bool basic = Holds(BasicRows, code);
    if (!basic && !Holds(AdvancedRows, code)) return;
    const std::u16string name = Owner().Files().LoadText(u"FUNCTIONS", ChoiceTextKey(code));
    if (basic) {
        // The choice stays after use, so the add button can give it to several keys.
        basicChoice_ = code;
        Button(BasicButton)->SetCaption(name);
        Button(AddBasic)->Enable(true);
    } else {
        advancedChoice_ = code;
        Button(AdvancedButton)->SetCaption(name);
        Button(AddAdvanced)->Enable(true);
    }
}

void CAdvancedOption::OnNotify(const ui::Notification& notification)
{
    // The buttons act on any press, the secondary one included.
    const std::u16string_view element = ElementOf(notification.Control);
    if (element == BasicButton) {
        OpenMenu(Menu::Basic);
    } else if (element == AdvancedButton) {
        OpenMenu(Menu::Advanced);
    } else if (element == AddBasic) {
        // For example, choosing row 0xD0 of the advanced menu and pressing ADDADVANCED posts
        // (0xD0, 0).
        if (basicChoice_ > 0) PostToPage(AssignmentRequestMessage, static_cast<platform::WParam>(basicChoice_), 0);
    } else if (element == AddAdvanced) {
        if (advancedChoice_ > 0)
            PostToPage(AssignmentRequestMessage, static_cast<platform::WParam>(advancedChoice_), 0);
    }
}

platform::LResult CAdvancedOption::OnMessage(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    if (id != MenuChosenMessage) return OptionPane::OnMessage(id, w, l);
    // The code is in bits 16..31 of l. It is cast to unsigned before the shift so that no sign
    // bits come in. For example, l = 0x00C20000 gives 0xC2.
    TakeChoice(static_cast<std::int32_t>((static_cast<std::uint64_t>(l) >> 16) & 0xFFFF));
    return 0;
}

}  // namespace q72
