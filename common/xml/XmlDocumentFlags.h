#pragma once

#include <cstdint>

namespace q72 {

// The document flags; the byte-order bits survive a load so that a save
// writes the file back the way it came.
enum DocumentFlag : uint32_t {
    Utf16LEByteOrderMark = 0x1,
    Utf8ByteOrderMark = 0x4,
    Utf16BEByteOrderMark = 0x80,
    ByteOrderMarks = Utf16LEByteOrderMark | Utf8ByteOrderMark | Utf16BEByteOrderMark,
};

}  // namespace q72
