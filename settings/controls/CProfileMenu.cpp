/*
 * Builds a popup that holds a list box of the directory's profile names over the skin picture, and
 * reports a selection to the owner window. Open sizes the popup from the profile count and fills
 * the list. OnPaint draws the picture and a border line, and OnNotify forwards each selection
 * change.
 */
#include "settings/controls/CProfileMenu.h"

#include "common/SettingsStore.h"
#include "platform/Messaging.h"
#include "platform/ui/controls/Controls.h"
#include "settings/controls/ControlMessages.h"
#include "settings/frame/SkinPictures.h"

namespace q72 {

CProfileMenu::CProfileMenu(DataFiles& files, platform::WindowHandle owner)
    : owner_(owner), picture_(LoadSkinPicture(files, u"Profile_Menu.bmp"))
{}

int CProfileMenu::ListHeight(int profiles)
{
    // Each row is 20 pixels, plus one pixel: 3 profiles give 61, and 40 profiles stop at 30 rows,
    // 601.
    return profiles > MaxVisibleRows ? MaxVisibleRows * RowHeight + 1 : RowHeight * profiles + 1;
}

bool CProfileMenu::Open(const ProfileDirectory& directory, ui::Point screen)
{
    // An open menu is left as it is, with its old rows.
    if (IsOpen()) return true;
    const int count = static_cast<int>(ProfilesInUse(directory));
    const int height = ListHeight(count);
    const int width = picture_.IsEmpty() ? FallbackWidth : picture_.Width();
    // The popup is one pixel taller than the list, and the list leaves the first and last pixel
    // columns free, so the lines OnPaint draws along the bottom and right edges stay visible.
    if (!CreatePopup(ui::Rect::FromSize(screen.x, screen.y, width, height + 1), owner_, "CProfileMenu")) return false;
    if (!list_.Create(*this, {1, 0, width - 1, height}, ListId)) {
        // A popup that failed to get its list is closed again rather than shown empty.
        ClosePopup();
        return false;
    }
    list_.ResetContent();
    list_.SetColours(ui::colours::White, ui::colours::Black, ui::colours::White, LineColour);
    for (int i = 0; i < count; ++i) {
        const int row = list_.AddString(ReadTextField(directory.Entries[i].ProfileName));
        list_.SetItemHeight(row, RowHeight);
    }
    ShowPopup();
    return true;
}

void CProfileMenu::OnPaint(ui::Canvas& canvas)
{
    const ui::Rect client = ClientRect();
    canvas.FillRect(client, ui::colours::Black);
    if (!picture_.IsEmpty()) canvas.Blit(picture_, {0, 0});
    canvas.DrawLine({0, client.bottom - 1}, {client.right, client.bottom - 1}, LineColour);
    canvas.DrawLine({client.right - 1, 0}, {client.right - 1, client.bottom}, LineColour);
}

void CProfileMenu::OnNotify(const ui::Notification& notification)
{
    if (notification.Id != ListId || notification.Code != ui::LBN_SELCHANGE) return;
    // The menu stays open after a selection; the owner closes it.
    platform::PostMessage(owner_, ProfileChosenMessage, static_cast<platform::WParam>(list_.CurSel()), 0);
}

}  // namespace q72
