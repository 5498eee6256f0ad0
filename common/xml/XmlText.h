#pragma once

#include <string>
#include <string_view>

namespace q72 {

// Element text as written: "&", "<" and ">" escaped, quotes left as they are.
std::u16string EscapeText(std::u16string_view text);
// An attribute value between double quotes.
std::u16string EscapeAttributeValue(std::u16string_view text);

// Character data with its character and entity references decoded. A "&"
// that starts no known reference stays as it is.
std::u16string DecodeReferences(std::u16string_view text);

// The readable text of an element's content: references decoded, CDATA
// sections copied as they are, comments, processing instructions and stray
// tags dropped.
std::u16string ReadContent(std::u16string_view content);

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace q72
