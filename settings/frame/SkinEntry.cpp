#include "settings/frame/SkinEntry.h"

#include "settings/frame/DecimalText.h"

#include <algorithm>
#include <limits>

namespace q72 {
namespace {

constexpr std::size_t None = std::u16string_view::npos;

// X and the system's window positions are 16-bit signed.
constexpr int32_t CoordinateLimit = 32767;

// Up to four integers separated by single commas, from the start of the text.
void ReadRectangle(std::u16string_view text, SkinEntry& entry)
{
    int32_t* const fields[] = {&entry.Left, &entry.Top, &entry.Right, &entry.Bottom};
    std::size_t at = 0;
    for (std::size_t n = 0; n < std::size(fields); ++n) {
        if (n > 0) {
            if (at >= text.size() || text[at] != u',') return;
            ++at;
        }
        if (!ReadDecimal(text, at, *fields[n])) return;
    }
}

// The first `width` units, without half of a surrogate pair at the cut.
std::u16string CutToWidth(std::u16string_view text, std::size_t width)
{
    if (text.size() <= width) return std::u16string(text);
    std::size_t end = width;
    if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] < 0xDC00) --end;
    return std::u16string(text.substr(0, end));
}

}  // namespace

int UsableFontHeight(int32_t height)
{
    constexpr int DefaultHeight = 16;
    constexpr int TallestHeight = 520;  // a whole page
    return height > 0 && height <= TallestHeight ? height : DefaultHeight;
}

ui::Rect SkinEntry::Rectangle() const
{
    auto held = [](int32_t v) { return std::clamp(v, -CoordinateLimit - 1, CoordinateLimit); };
    return {held(Left), held(Top), held(Right), held(Bottom)};
}

SkinEntry ParseSkinEntry(std::u16string_view text)
{
    SkinEntry entry;
    const std::size_t firstComma = text.find(u',');
    if (firstComma != None) entry.Name = CutToWidth(text.substr(0, firstComma), SkinEntry::NameWidth);
    std::u16string_view rest = firstComma == None ? text : text.substr(firstComma + 1);

    ReadRectangle(rest, entry);
    entry.Toggled = rest.find(u"TRUE") != None;

    // The last field is the flag; the one before it is the extra.
    const std::size_t lastComma = rest.rfind(u',');
    if (lastComma == None) return entry;
    rest = rest.substr(0, lastComma);
    const std::size_t extraComma = rest.rfind(u',');
    entry.Extra = CutToWidth(extraComma == None ? rest : rest.substr(extraComma + 1), SkinEntry::ExtraWidth);
    return entry;
}

}  // namespace q72
