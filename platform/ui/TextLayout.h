#pragma once

#include "platform/ui/TextFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace q72::ui {

class FontFace;

// UTF-16 with unpaired surrogates replaced by U+FFFD.
std::u32string DecodeUtf16(std::u16string_view text);
std::string ToUtf8(std::u16string_view text);
// Malformed sequences become U+FFFD; a sequence cut off at the end is dropped.
std::u16string FromUtf8(std::string_view text);

// Drops the mnemonic marks: "&&" becomes "&", a single "&" disappears.
std::u32string RemovePrefixes(std::u32string_view text);

int MeasureLine(FontFace& face, std::u32string_view text);

struct TextLine {
    std::u32string text;
    int width = 0;
};

// Splits the text into the lines a drawing call shows within the width: one line when
// SingleLine (line breaks drawn as nothing), otherwise a line per line break and, with
// WordBreak, breaks between words. EndEllipsis cuts a line that is too wide and ends it
// with "...". Prefix processing applies unless NoPrefix.
std::vector<TextLine> LayoutText(FontFace& face, std::u16string_view text, int width, TextFormat format);

}  // namespace q72::ui
