#pragma once
// The keyboard's own memory: per mode the key directory, the compiled macros
// and the loop directory that the device host stores with commands 16, 18 and
// 22. Blocks are kept as received and decoded at once; whatever does not
// decode is reported and makes the affected keys unplayable, never more.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/DriverProtocol.h"

namespace q72 {

struct MacroOperation {
    enum class Kind { Key, Delay, End };
    Kind kind;
    uint8_t usage;    // Key: HID usage
    uint8_t state;    // Key: 1 press, anything else release
    uint16_t number;  // Delay: milliseconds; End: repeat count
};

struct StoredKey {
    uint8_t kind = MemoryBlocks::KindNothing;
    uint16_t offset = 0;
    uint16_t size = 0;
    uint8_t deviceCode = 0;
    uint8_t loopKind = MemoryBlocks::LoopNone;
    std::vector<MacroOperation> operations;  // a macro key's decoded bytes
    uint8_t usage = 0;                       // a single key's HID usage
    bool decoded = false;                    // its bytes were found and decoded
};

struct StoredMode {
    std::optional<std::vector<uint8_t>> keyDirectory;
    std::optional<std::vector<uint8_t>> macroData;
    std::optional<std::vector<uint8_t>> loopDirectory;
    uint16_t macroTotal = 0;
    std::array<StoredKey, GKeyCount> keys{};
};

class KeyboardMemory {
public:
    // Each Store keeps the block for mode 1..3 and returns what was wrong with
    // it (empty when it decoded cleanly). A new key directory makes the mode's
    // earlier macro data meaningless, so it is dropped.
    std::vector<std::string> StoreKeyDirectory(int mode, std::span<const uint8_t> block);
    std::vector<std::string> StoreMacroData(int mode, std::span<const uint8_t> block);
    std::vector<std::string> StoreLoopDirectory(int mode, std::span<const uint8_t> block);

    const StoredMode& Mode(int mode) const { return modes_[Slot(mode)]; }
    static bool IsValidMode(int mode) { return mode >= 1 && mode <= ModeCount; }

private:
    static size_t Slot(int mode) { return static_cast<size_t>(IsValidMode(mode) ? mode - 1 : 0); }

    std::array<StoredMode, ModeCount> modes_{};
};

// Decodes one macro's compiled bytes; on failure says why.
struct DecodedMacro {
    std::vector<MacroOperation> operations;
    std::string error;
};
DecodedMacro DecodeMacro(std::span<const uint8_t> bytes);

}  // namespace q72
