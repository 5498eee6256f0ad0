#pragma once

#include "common/KeyRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace q72 {

class CXmlDocument;

// The profile and macro files share one shape: the declaration, then a root
// whose children are all the values, the first of them "Info" holding the
// file kind's marker.

// A new file of that shape up to its marker, the position after the marker.
CXmlDocument StartValueFile(std::u16string_view root, std::u16string_view marker);

// The text of an element of the file by its name; empty when it is missing.
using ElementValue = std::function<std::u16string(std::u16string_view name)>;

// The values of a parsed file, looked up by name (the first of two equal names
// counts, as a one-shot look-up in the file would give); nothing when its
// "Info" is not exactly the marker.
std::optional<ElementValue> OpenValueFile(CXmlDocument& document, std::u16string_view root, std::u16string_view marker);

// The eleven elements of a key record in the profile and macro files, each named
// by `prefix` and its field ("M0_P3_" + "LoopType" in a profile file, plain
// "LoopType" in a macro file).

// Appends them after the document's current element, in the files' order.
void AppendKeyRecordElements(CXmlDocument& document, std::u16string_view prefix, const KeyRecord& record);

// Fills the fields the files carry from their elements: numbers read as "%d"
// and cut to the field's width, texts cut to their fields, the event list
// decoded by DecodeMacroInfo. InsertDelayTime becomes 50; the bytes the files
// do not carry (padding, the events' unused byte) are left as they were.
void ReadKeyRecordElements(const ElementValue& valueOf, std::u16string_view prefix, KeyRecord& record);

// The event list as 1360 groups of six lower-case hex digits, "%02x" of the
// code and "%04x" of the value, 8160 characters in all.
std::u16string EncodeMacroInfo(const KeyRecord& record);
// Reads the groups back. A group that is missing (a short text) or holds a
// character that is not a hex digit gives an end marker (code 0, value 0),
// so a damaged list ends where it is damaged. The unused bytes become 0.
void DecodeMacroInfo(std::u16string_view text, KeyRecord& record);

}  // namespace q72
