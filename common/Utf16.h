#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace q72 {

// The system's text fields inside records: 260 UTF-16LE units including the terminator.
inline constexpr std::size_t TextFieldUnits = 260;
using TextField = char16_t[TextFieldUnits];

// Invalid input (bad UTF-8 sequences, unpaired surrogates) becomes U+FFFD, so any
// stored text converts without failing.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// True when every surrogate is half of a pair, so that the text converts to UTF-8 exactly.
bool IsWellFormedUtf16(std::u16string_view text);

// The text of a fixed-size field: the units before the first NUL, or the whole
// field when it holds none.
std::u16string ReadTextField(std::span<const char16_t> field);

// Writes at most field.size() - 1 units and a terminator and zeroes the rest of the
// field. A surrogate pair that would be cut in half is left out whole.
void WriteTextField(std::span<char16_t> field, std::u16string_view text);

// The same for UTF-8 text, for callers that hold their texts as UTF-8.
inline std::string ReadTextFieldUtf8(std::span<const char16_t> field)
{
    return Utf16ToUtf8(ReadTextField(field));
}
inline void WriteTextFieldUtf8(std::span<char16_t> field, std::string_view text)
{
    WriteTextField(field, Utf8ToUtf16(text));
}

}  // namespace q72
