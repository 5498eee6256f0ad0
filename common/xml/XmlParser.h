#pragma once

#include <string_view>

namespace q72 {

class ElementIndex;
class XmlResultLog;

// Builds the element index of a text. The parser never rejects a document:
// what it finds wrong goes to the log and the rest stays searchable, since the
// data files are edited by hand.
class XmlParser {
public:
    static void Parse(std::u16string_view text, ElementIndex& index, XmlResultLog& log);

    // The tag name that starts one character after `start`.
    static std::u16string_view TagName(std::u16string_view text, size_t start);
};

}  // namespace q72
