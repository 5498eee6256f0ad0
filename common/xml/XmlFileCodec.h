#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace q72 {

class XmlResultLog;

// Turns the bytes of an XML or HTML file into the document's UTF-16 text and
// back: byte-order marks, the declared encoding, the UTF-8 test and the
// conversion by charset name.
class XmlFileCodec {
public:
    struct Decoded {
        std::u16string text;
        uint32_t flags = 0;  // the DocumentFlag byte-order bits
    };
    static Decoded Decode(std::span<const uint8_t> bytes, XmlResultLog& log);

    // The bytes to save `text` as: the encoding of the byte-order flags, else
    // the declared one, else UTF-8.
    static std::string Encode(std::u16string_view text, uint32_t flags, XmlResultLog& log);

    // The encoding named by an XML declaration at the very start of the text,
    // or by the Content-Type meta element in the head of an HTML document.
    static std::u16string DeclaredEncoding(std::u16string_view text);

    // How many bytes of an unmarked file are read for the declaration.
    static constexpr size_t DeclarationWindow = 1024;
};

}  // namespace q72
