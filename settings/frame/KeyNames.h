#pragma once

#include "common/xml/CXmlDocument.h"
#include "platform/KeyboardLayout.h"
#include "settings/frame/DataFiles.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace q72 {

// The name of a virtual-key code: the character the keyboard layout types with
// it (an "&" doubled, as captions take it), else table.xml's name, else the code
// in hex. A table name holding "VK:" wins over the layout. table.xml is read
// anew at every call, so an edited table shows at once.
std::u16string KeyNameFor(const DataFiles& files, const platform::KeyboardLayout& layout, uint32_t code);

// The name shown for a key record's key or basic-function code: named keys
// (Esc, F-keys, arrows, keypad, modifiers) from table.xml, the basic functions
// from String.xml's FUNCTIONS texts, every other key through KeyNameFor.
std::u16string KeyDisplayName(DataFiles& files, const platform::KeyboardLayout& layout, uint32_t code);

// The key of a basic-function code's name in String.xml's FUNCTIONS section
// ("Cut", "Show_Desktop"); empty for any other code.
std::u16string_view BasicFunctionTextKey(uint32_t code);

// The name shown for a basic function, and for an assignment value a page does
// not know: the FUNCTIONS text of a basic-function code, else table.xml's name
// or the code in hex, never the keyboard layout's character.
std::u16string AssignmentCodeName(DataFiles& files, uint32_t code);

// table.xml's name of a code ("CODE_%02x" under KEYTABLE), or the code in hex.
std::u16string TableKeyName(const DataFiles& files, uint32_t code);

// table.xml read once, for naming many codes in a row (a list of a macro's
// events): the same names as the functions above give, which read the file
// at every call. An edited table shows from the next KeyNameTable on.
class KeyNameTable {
public:
    explicit KeyNameTable(const DataFiles& files);

    std::u16string TableKeyName(uint32_t code);
    std::u16string KeyNameFor(const platform::KeyboardLayout& layout, uint32_t code);
    std::u16string KeyDisplayName(DataFiles& files, const platform::KeyboardLayout& layout, uint32_t code);
    std::u16string AssignmentCodeName(DataFiles& files, uint32_t code);

private:
    std::filesystem::path path_;
    CXmlDocument table_;
    bool loaded_ = false;
};

}  // namespace q72
