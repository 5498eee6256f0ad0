#include "common/DisplayNotice.h"

#include "common/Utf16.h"

namespace q72 {

DisplayNotice MakeDisplayNotice(std::u16string_view text)
{
    DisplayNotice notice{};
    WriteTextField(notice.Text, text);
    notice.Flags = 0;
    notice.ShowTime = 2000;
    notice.Position = 0;
    notice.TextColour = 0x00FF0000;
    notice.FontSize = 35;
    WriteTextField(notice.FontFace, u"System");
    return notice;
}

}  // namespace q72
