/*
 * Reads and writes the XML form that profile and macro files share. StartValueFile and
 * OpenValueFile frame a file: the declaration, a root, and an Info element holding the marker.
 * OpenValueFile hands back a name lookup only when that marker matches. AppendKeyRecordElements
 * and ReadKeyRecordElements convert one key record to and from eleven elements whose names carry a
 * prefix. EncodeMacroInfo and DecodeMacroInfo turn the event list into fixed six-digit hex groups
 * and back, so the MacroInfo text of every record has the same length.
 */
#include "settings/profiles/KeyRecordElements.h"

#include "common/xml/CXmlDocument.h"
#include "common/xml/XmlLookup.h"
#include "settings/frame/DecimalText.h"

#include <cstdint>

namespace q72 {
namespace {

// Each group is two hex digits of code followed by four of value.
constexpr std::size_t GroupLength = 6;
// The files do not carry InsertDelayTime, so every imported record is given this value.
constexpr std::uint16_t InsertDelayOfImport = 50;

std::u16string Named(std::u16string_view prefix, std::u16string_view field)
{
    return std::u16string(prefix) + std::u16string(field);
}

int HexDigit(char16_t c)
{
    // Upper and lower case are both accepted, although EncodeMacroInfo writes only lower case.
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The hex number of all the digits; -1 when one of them is not a hex digit.
int32_t HexNumber(std::u16string_view digits)
{
    // At most four digits are ever passed in, so the value stays within 0..0xFFFF and cannot
    // overflow; for example "002a" gives 42.
    int32_t value = 0;
    for (const char16_t c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

void AppendHex(std::u16string& text, unsigned value, int digits)
{
    // Digits are emitted from the highest nibble down: a value of 0x2a with 4 digits uses shifts
    // 12, 8, 4, 0 and gives "002a". Bits above digits*4 are dropped.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += u"0123456789abcdef"[(value >> shift) & 0xF];
}

// "%d" cut to the field's width: 258 reads as 2 into a byte, -1 as 255.
template <typename Field>
Field LowBits(std::u16string_view text)
{
    // The detour through uint32_t makes a negative number wrap before the narrowing, so -1 becomes
    // 0xFFFFFFFF and then 255 in a byte.
    return static_cast<Field>(static_cast<uint32_t>(ReadLeadingInteger(text)));
}

// A character reference may name half of a surrogate pair, which no file can
// hold: such a name would not survive its next export. It becomes U+FFFD.
std::u16string WholeCharacters(std::u16string_view text)
{
    return Utf8ToUtf16(Utf16ToUtf8(text));
}

}  // namespace

CXmlDocument StartValueFile(std::u16string_view root, std::u16string_view marker)
{
    CXmlDocument document;
    // The declaration comes first, then the root element.
    document.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    document.AppendElement(root);
    // Stepping into the root makes Info, and every element appended later, a child of the root.
    document.StepInto();
    document.AppendElement(u"Info", marker);
    return document;
}

std::optional<ElementValue> OpenValueFile(CXmlDocument& document, std::u16string_view root, std::u16string_view marker)
{
    // The lookup captures the document by reference and the root as a view, so both must outlive
    // the returned ElementValue.
    ElementValue valueOf = [&document, root](std::u16string_view name) { return ReadXmlValue(document, root, name); };
    // The comparison is exact: a marker that differs in case or has extra spaces rejects the whole
    // file.
    if (valueOf(u"Info") != marker) return std::nullopt;
    return valueOf;
}

void AppendKeyRecordElements(CXmlDocument& document, std::u16string_view prefix, const KeyRecord& record)
{
    auto append = [&](std::u16string_view field, std::u16string_view text) {
        document.AppendElement(Named(prefix, field), text);
    };
    // The elements are appended in this fixed order, which is the order the files use.
    append(u"LoopType", DecimalText(record.LoopType));
    append(u"ButtonFunction", DecimalText(record.ButtonFunction));
    append(u"ButtonID", DecimalText(record.ButtonID));
    append(u"DefaultDelayTime", DecimalText(record.DefaultDelayTime));
    append(u"DelayType", DecimalText(record.DelayType));
    append(u"FixMacroDelay", DecimalText(record.FixMacroDelay));
    append(u"LaunchPath", ReadTextField(record.LaunchPath));
    append(u"LoopNumber", DecimalText(record.LoopNumber));
    append(u"MacroName", ReadTextField(record.MacroName));
    append(u"RandomDelayTime", DecimalText(record.RandomDelayTime));
    append(u"MacroInfo", EncodeMacroInfo(record));
}

void ReadKeyRecordElements(const ElementValue& valueOf, std::u16string_view prefix, KeyRecord& record)
{
    auto value = [&](std::u16string_view field) { return valueOf(Named(prefix, field)); };
    record.InsertDelayTime = InsertDelayOfImport;
    record.LoopType = LowBits<std::uint8_t>(value(u"LoopType"));
    record.ButtonFunction = LowBits<std::uint8_t>(value(u"ButtonFunction"));
    record.ButtonID = LowBits<std::uint8_t>(value(u"ButtonID"));
    record.DefaultDelayTime = LowBits<std::uint16_t>(value(u"DefaultDelayTime"));
    record.DelayType = LowBits<std::uint8_t>(value(u"DelayType"));
    record.FixMacroDelay = LowBits<std::uint16_t>(value(u"FixMacroDelay"));
    WriteTextField(record.LaunchPath, WholeCharacters(value(u"LaunchPath")));
    record.LoopNumber = LowBits<std::uint16_t>(value(u"LoopNumber"));
    WriteTextField(record.MacroName, WholeCharacters(value(u"MacroName")));
    record.RandomDelayTime = LowBits<std::uint16_t>(value(u"RandomDelayTime"));
    DecodeMacroInfo(value(u"MacroInfo"), record);
}

std::u16string EncodeMacroInfo(const KeyRecord& record)
{
    std::u16string text;
    // The reserve equals the final length: 1360 groups of six, that is 8160 characters.
    text.reserve(MacroEventCapacity * GroupLength);
    // Every event is written, trailing empty ones included, so the text's length never depends on
    // the macro.
    for (const MacroEvent& event : record.MacroInfo) {
        AppendHex(text, event.Code, 2);
        AppendHex(text, event.Value, 4);
    }
    return text;
}

void DecodeMacroInfo(std::u16string_view text, KeyRecord& record)
{
    for (std::size_t j = 0; j < MacroEventCapacity; ++j) {
        MacroEvent& event = record.MacroInfo[j];
        // Each event is cleared first, so a skipped group leaves code 0, value 0 and the unused
        // bytes zeroed.
        event = MacroEvent{};
        // Group j needs (j+1)*6 characters. With a 10-character text, group 0 is read, while group
        // 1 (needing 12) and every group after it stay cleared.
        if (text.size() < (j + 1) * GroupLength) continue;
        const std::u16string_view group = text.substr(j * GroupLength, GroupLength);
        const int32_t code = HexNumber(group.substr(0, 2));
        const int32_t value = HexNumber(group.substr(2));
        // A bad digit in either half leaves the whole event cleared, not just half of it.
        if (code < 0 || value < 0) continue;
        event.Code = static_cast<std::uint8_t>(code);
        event.Value = static_cast<std::uint16_t>(value);
    }
}

}  // namespace q72
