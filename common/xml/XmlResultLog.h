#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace q72 {

// ResultText: small XML records of what a load, parse or save met. Nothing in
// the system reads it back; it is there for diagnosis, so it stops growing
// rather than costing memory on a badly broken file.
class XmlResultLog {
public:
    static constexpr size_t Cap = 999;

    struct Attribute {
        std::u16string_view name;  // "type", "encoding", "msg" or "tagname"
        std::u16string_view value;
    };
    struct Number {
        std::u16string_view name;  // "n", "count", "length" or "offset"
        uint64_t value;
    };

    void Clear() { text_.clear(); }
    const std::u16string& Text() const { return text_; }

    void Add(std::u16string_view record, std::optional<Attribute> attribute = {}, std::optional<Number> number = {},
             std::optional<uint64_t> offset2 = {});

private:
    std::u16string text_;
};

}  // namespace q72
