/*
 * Holds the constant key tables used by the layouts and the injector: one row per US key joining
 * its virtual key, set-1 scan code and unshifted keysym, and a short list of input event codes
 * whose scan code differs from the code itself. Every lookup is a linear scan over these arrays,
 * so nothing is built or shared at run time.
 */
#include "platform/posix/KeyboardTable.h"

#include <X11/keysym.h>

namespace q72::platform {
namespace {

// Or-ed into the low byte to mark a key sent with the extended prefix; a code such as Extended |
// 0x48 is far above 89, so the identity rule in the evdev lookups never returns it.
constexpr uint16_t Extended = 0xE000;

// The rows follow no column order, and some scan codes repeat: the generic Shift, Control and Alt
// rows share 0x2A, 0x1D and 0x38 with the left-hand rows at 0xA0, 0xA2 and 0xA4.
constexpr KeyboardTableRow Rows[] = {
    {0x03, Extended | 0x46, XK_Cancel},
    {0x08, 0x0E, XK_BackSpace},
    {0x09, 0x0F, XK_Tab},
    {0x0C, 0x4C, XK_KP_Begin},
    {0x0D, 0x1C, XK_Return},
    {0x10, 0x2A, XK_Shift_L},
    {0x11, 0x1D, XK_Control_L},
    {0x12, 0x38, XK_Alt_L},
    {0x13, 0x45, XK_Pause},
    {0x14, 0x3A, XK_Caps_Lock},
    {0x1B, 0x01, XK_Escape},
    {0x20, 0x39, XK_space},
    {0x21, Extended | 0x49, XK_Prior},
    {0x22, Extended | 0x51, XK_Next},
    {0x23, Extended | 0x4F, XK_End},
    {0x24, Extended | 0x47, XK_Home},
    {0x25, Extended | 0x4B, XK_Left},
    {0x26, Extended | 0x48, XK_Up},
    {0x27, Extended | 0x4D, XK_Right},
    {0x28, Extended | 0x50, XK_Down},
    {0x2C, 0x54, XK_Print},
    {0x2D, Extended | 0x52, XK_Insert},
    {0x2E, Extended | 0x53, XK_Delete},
    {0x30, 0x0B, XK_0},
    {0x31, 0x02, XK_1},
    {0x32, 0x03, XK_2},
    {0x33, 0x04, XK_3},
    {0x34, 0x05, XK_4},
    {0x35, 0x06, XK_5},
    {0x36, 0x07, XK_6},
    {0x37, 0x08, XK_7},
    {0x38, 0x09, XK_8},
    {0x39, 0x0A, XK_9},
    {0x41, 0x1E, XK_a},
    {0x42, 0x30, XK_b},
    {0x43, 0x2E, XK_c},
    {0x44, 0x20, XK_d},
    {0x45, 0x12, XK_e},
    {0x46, 0x21, XK_f},
    {0x47, 0x22, XK_g},
    {0x48, 0x23, XK_h},
    {0x49, 0x17, XK_i},
    {0x4A, 0x24, XK_j},
    {0x4B, 0x25, XK_k},
    {0x4C, 0x26, XK_l},
    {0x4D, 0x32, XK_m},
    {0x4E, 0x31, XK_n},
    {0x4F, 0x18, XK_o},
    {0x50, 0x19, XK_p},
    {0x51, 0x10, XK_q},
    {0x52, 0x13, XK_r},
    {0x53, 0x1F, XK_s},
    {0x54, 0x14, XK_t},
    {0x55, 0x16, XK_u},
    {0x56, 0x2F, XK_v},
    {0x57, 0x11, XK_w},
    {0x58, 0x2D, XK_x},
    {0x59, 0x15, XK_y},
    {0x5A, 0x2C, XK_z},
    {0x5B, Extended | 0x5B, XK_Super_L},
    {0x5C, Extended | 0x5C, XK_Super_R},
    {0x5D, Extended | 0x5D, XK_Menu},
    {0x60, 0x52, XK_KP_0},
    {0x61, 0x4F, XK_KP_1},
    {0x62, 0x50, XK_KP_2},
    {0x63, 0x51, XK_KP_3},
    {0x64, 0x4B, XK_KP_4},
    {0x65, 0x4C, XK_KP_5},
    {0x66, 0x4D, XK_KP_6},
    {0x67, 0x47, XK_KP_7},
    {0x68, 0x48, XK_KP_8},
    {0x69, 0x49, XK_KP_9},
    {0x6A, 0x37, XK_KP_Multiply},
    {0x6B, 0x4E, XK_KP_Add},
    {0x6D, 0x4A, XK_KP_Subtract},
    {0x6E, 0x53, XK_KP_Decimal},
    {0x6F, Extended | 0x35, XK_KP_Divide},
    {0x70, 0x3B, XK_F1},
    {0x71, 0x3C, XK_F2},
    {0x72, 0x3D, XK_F3},
    {0x73, 0x3E, XK_F4},
    {0x74, 0x3F, XK_F5},
    {0x75, 0x40, XK_F6},
    {0x76, 0x41, XK_F7},
    {0x77, 0x42, XK_F8},
    {0x78, 0x43, XK_F9},
    {0x79, 0x44, XK_F10},
    {0x7A, 0x57, XK_F11},
    {0x7B, 0x58, XK_F12},
    {0x7C, 0x64, XK_F13},
    {0x7D, 0x65, XK_F14},
    {0x7E, 0x66, XK_F15},
    {0x7F, 0x67, XK_F16},
    {0x80, 0x68, XK_F17},
    {0x81, 0x69, XK_F18},
    {0x82, 0x6A, XK_F19},
    {0x83, 0x6B, XK_F20},
    {0x84, 0x6C, XK_F21},
    {0x85, 0x6D, XK_F22},
    {0x86, 0x6E, XK_F23},
    {0x87, 0x76, XK_F24},
    {0x90, Extended | 0x45, XK_Num_Lock},
    {0x91, 0x46, XK_Scroll_Lock},
    {0xA0, 0x2A, XK_Shift_L},
    {0xA1, 0x36, XK_Shift_R},
    {0xA2, 0x1D, XK_Control_L},
    {0xA3, Extended | 0x1D, XK_Control_R},
    {0xA4, 0x38, XK_Alt_L},
    {0xA5, Extended | 0x38, XK_Alt_R},
    {0xBA, 0x27, XK_semicolon},
    {0xBB, 0x0D, XK_equal},
    {0xBC, 0x33, XK_comma},
    {0xBD, 0x0C, XK_minus},
    {0xBE, 0x34, XK_period},
    {0xBF, 0x35, XK_slash},
    {0xC0, 0x29, XK_grave},
    {0xDB, 0x1A, XK_bracketleft},
    {0xDC, 0x2B, XK_backslash},
    {0xDD, 0x1B, XK_bracketright},
    {0xDE, 0x28, XK_apostrophe},
    {0xE2, 0x56, XK_less},
    {0x1C, 0x79, XK_Henkan},
    {0x1D, 0x7B, XK_Muhenkan},
    {0x15, 0x70, XK_Hiragana_Katakana},
};

// An input event code and the scan code it stands for, prefix included.
struct EvdevScanCode {
    unsigned evdevCode;
    uint16_t scanCode;
};

// Keys whose input event code differs from their set-1 scan code; below 89
// the two agree.
constexpr EvdevScanCode EvdevExceptions[] = {
    {69, Extended | 0x45},  // Num Lock carries the prefix, as the system maps it
    {92, 0x79},
    {93, 0x70},
    {94, 0x7B},
    {96, Extended | 0x1C},
    {97, Extended | 0x1D},
    {98, Extended | 0x35},
    {99, 0x54},
    {100, Extended | 0x38},
    {102, Extended | 0x47},
    {103, Extended | 0x48},
    {104, Extended | 0x49},
    {105, Extended | 0x4B},
    {106, Extended | 0x4D},
    {107, Extended | 0x4F},
    {108, Extended | 0x50},
    {109, Extended | 0x51},
    {110, Extended | 0x52},
    {111, Extended | 0x53},
    {119, 0x45},
    {125, Extended | 0x5B},
    {126, Extended | 0x5C},
    {127, Extended | 0x5D},
    {183, 0x64},
    {184, 0x65},
    {185, 0x66},
    {186, 0x67},
    {187, 0x68},
    {188, 0x69},
    {189, 0x6A},
    {190, 0x6B},
    {191, 0x6C},
    {192, 0x6D},
    {193, 0x6E},
    {194, 0x76},
};

}  // namespace

std::span<const KeyboardTableRow> UsKeyboardTable()
{
    return Rows;
}

// The rows 0x10 to 0x12, whose scan codes also belong to the left-hand modifier rows.
bool IsGenericModifier(uint8_t virtualKey)
{
    return virtualKey >= 0x10 && virtualKey <= 0x12;
}

char16_t CapsLockCharacterOfKeysym(uint32_t keysym)
{
    // Keysyms above this value carry a Unicode code point in their low bits; only those in the
    // Basic Multilingual Plane fit the char16_t result.
    constexpr uint32_t UnicodeKeysym = 0x01000000;
    uint32_t character = 0;
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
        character = keysym;  // Latin-1 keysyms are their own code points
    } else if (keysym >= XK_KP_Multiply && keysym <= XK_KP_9) {
        // Keypad keysyms run in the same order as ASCII '*' to '9', so one offset maps them all:
        // XK_KP_5 becomes '5' and XK_KP_Add becomes '+'.
        character = keysym - (XK_KP_Multiply - '*');
    } else if (keysym > UnicodeKeysym && keysym - UnicodeKeysym <= 0xFFFF) {
        character = keysym - UnicodeKeysym;
    }
    // Control characters, the C1 range and lone UTF-16 surrogates give 0, as does any keysym that
    // matched no branch above.
    if (character < 0x20 || (character >= 0x7F && character < 0xA0) || (character >= 0xD800 && character < 0xE000))
        return 0;
    // Lower-case ASCII and Latin-1 letters sit 0x20 above their capitals, so 0xE9 gives 0xC9; 0xF7
    // is the division sign, and 0xFF is outside the range because its capital lies beyond Latin-1.
    const bool smallLetter =
        (character >= 'a' && character <= 'z') || (character >= 0xE0 && character <= 0xFE && character != 0xF7);
    return static_cast<char16_t>(smallLetter ? character - 0x20 : character);
}

uint16_t ScanCodeForEvdevCode(unsigned evdevCode)
{
    // Exceptions are checked first, so code 69 gets the extended Num Lock code even though it is
    // below 89.
    for (const auto& entry : EvdevExceptions) {
        if (entry.evdevCode == evdevCode) return entry.scanCode;
    }
    // Below 89 the event code equals the scan code, so 30 gives 0x1E; 0 and any unlisted code from
    // 89 up give 0.
    return evdevCode > 0 && evdevCode < 89 ? static_cast<uint16_t>(evdevCode) : 0;
}

unsigned EvdevCodeForScanCode(uint16_t scanCode)
{
    // The same list read backwards: plain 0x45 finds 119 and Extended | 0x45 finds 69, before the
    // identity rule could return 0x45 itself.
    for (const auto& entry : EvdevExceptions) {
        if (entry.scanCode == scanCode) return entry.evdevCode;
    }
    return scanCode > 0 && scanCode < 89 ? scanCode : 0;
}

}  // namespace q72::platform
