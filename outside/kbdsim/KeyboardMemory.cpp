/*
 * Decodes and keeps each mode's three memory blocks. StoreKeyDirectory reads the header and each
 * key's kind, offset and size, and drops the mode's macro data. StoreMacroData then cuts each
 * key's bytes out of that data and decodes them, a macro through DecodeMacro. StoreLoopDirectory
 * sets device codes and loop kinds on its own. A failing key is left with kind nothing or decoded
 * false, while the other keys keep what they decoded.
 */
#include "outside/kbdsim/KeyboardMemory.h"

#include <cstdio>

namespace q72 {

namespace {

using namespace MemoryBlocks;

uint16_t BigEndian16(std::span<const uint8_t> bytes, size_t at)
{
    // The bytes 0x01 0x2C give 300.
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::string Describe(const char* format, unsigned a, unsigned b = 0, unsigned c = 0)
{
    // snprintf truncates longer messages to 159 characters, and arguments the format does not use
    // are ignored.
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Fills key k's decoded bytes from the mode's macro data, as far as the
// directory entry and the data agree.
void DecodeKeyBytes(StoredMode& mode, size_t k, std::vector<std::string>& errors)
{
    StoredKey& key = mode.keys[k];
    // Resetting first means every early return below leaves the key unplayable.
    key.decoded = false;
    key.operations.clear();
    key.usage = 0;
    if (key.kind == KindNothing || !mode.macroData) return;
    const std::vector<uint8_t>& data = *mode.macroData;
    // Widening to size_t keeps offset plus size from wrapping. For example, offset 65000 with size
    // 1000 gives 66000 and is rejected.
    if (size_t{key.offset} + key.size > data.size()) {
        errors.push_back(Describe("G%u: bytes %u.. lie outside the macro data", unsigned(k + 1), key.offset));
        return;
    }
    const auto bytes = std::span(data).subspan(key.offset, key.size);
    if (key.kind == KindSingleKey) {
        // A single key must occupy exactly one byte, its HID usage.
        if (bytes.size() != 1) {
            errors.push_back(Describe("G%u: a single key takes 1 byte, not %u", unsigned(k + 1), key.size));
            return;
        }
        key.usage = bytes[0];
        key.decoded = true;
        return;
    }
    // StoreKeyDirectory admits only three kinds, so anything reaching here is a macro.
    DecodedMacro macro = DecodeMacro(bytes);
    if (!macro.error.empty()) {
        errors.push_back(Describe("G%u: ", unsigned(k + 1)) + macro.error);
        return;
    }
    key.operations = std::move(macro.operations);
    key.decoded = true;
}

}  // namespace

DecodedMacro DecodeMacro(std::span<const uint8_t> bytes)
{
    DecodedMacro result;
    if (bytes.empty()) return result;  // an empty macro is legal and plays nothing
    // Seven bytes, for example, leave a remainder of 1 and are rejected.
    if (bytes.size() % OperationSize != 0) {
        result.error = Describe("macro of %u bytes is not made of 3-byte operations", unsigned(bytes.size()));
        return result;
    }
    for (size_t at = 0; at < bytes.size(); at += OperationSize) {
        const uint8_t code = bytes[at];
        // Read for every operation but used only by Delay and End; for a Key operation the same
        // two bytes are the usage and the state.
        const uint16_t number = BigEndian16(bytes, at + 1);
        if (code == OperationKey) {
            result.operations.push_back({MacroOperation::Kind::Key, bytes[at + 1], bytes[at + 2], 0});
        } else if (code == OperationDelay) {
            result.operations.push_back({MacroOperation::Kind::Delay, 0, 0, number});
        } else if (code == OperationEnd) {
            // End must be the last operation: in nine bytes, an End at byte 3 is rejected.
            if (at + OperationSize != bytes.size()) {
                result.error = Describe("end operation at byte %u before the macro's end", unsigned(at));
                return result;
            }
            result.operations.push_back({MacroOperation::Kind::End, 0, 0, number});
        } else {
            result.error = Describe("unknown operation 0x%02x at byte %u", code, unsigned(at));
            return result;
        }
    }
    // The loop ran at least once, so back() exists here.
    if (result.operations.back().kind != MacroOperation::Kind::End) result.error = "macro without end operation";
    // On any error no operations are returned, so a caller cannot play part of a macro.
    if (!result.error.empty()) result.operations.clear();
    return result;
}

std::vector<std::string> KeyboardMemory::StoreKeyDirectory(int modeNumber, std::span<const uint8_t> block)
{
    std::vector<std::string> errors;
    // Slot maps an invalid mode number to the first mode's slot, so callers check the number
    // first.
    StoredMode& mode = modes_[Slot(modeNumber)];
    mode.keyDirectory.emplace(block.begin(), block.end());
    // The old macro data no longer matches the new offsets. Key kinds and offsets are cleared,
    // while loop fields keep their values.
    mode.macroData.reset();
    mode.macroTotal = 0;
    for (StoredKey& key : mode.keys) {
        key.kind = KindNothing;
        key.offset = key.size = 0;
        key.operations.clear();
        key.decoded = false;
    }
    // At the wrong size no entry is read, and every key stays nothing.
    if (block.size() != KeyDirectorySize) {
        errors.push_back(
            Describe("key directory of %u bytes, expected %u", unsigned(block.size()), unsigned(KeyDirectorySize)));
        return errors;
    }
    // Header byte 0 is the key count and byte 2 the directory's own length.
    if (block[0] != GKeyCount)
        errors.push_back(Describe("key directory counts %u keys, expected %u", block[0], unsigned(GKeyCount)));
    if (block[2] != KeyDirectorySize)
        errors.push_back(
            Describe("key directory gives its length as %u, expected %u", block[2], unsigned(KeyDirectorySize)));
    // A directory whose header is wrong says nothing reliable about its keys.
    if (!errors.empty()) return errors;
    // Bytes 3 and 4 give the macro total that StoreMacroData checks the data's size against.
    mode.macroTotal = BigEndian16(block, 3);
    for (size_t k = 0; k < GKeyCount; ++k) {
        const size_t at = KeyDirectoryEntriesOffset + KeyDirectoryEntrySize * k;
        StoredKey& key = mode.keys[k];
        key.kind = block[at];
        key.offset = BigEndian16(block, at + 1);
        key.size = BigEndian16(block, at + 3);
        // An unknown kind is reported and becomes nothing, while its offset and size stay
        // recorded.
        if (key.kind != KindNothing && key.kind != KindSingleKey && key.kind != KindMacro) {
            errors.push_back(Describe("G%u: unknown kind 0x%02x", unsigned(k + 1), key.kind));
            key.kind = KindNothing;
        } else if (size_t{key.offset} + key.size > mode.macroTotal) {
            errors.push_back(Describe("G%u: bytes %u..%u pass the macro total", unsigned(k + 1), key.offset,
                                      unsigned(key.offset + key.size)));
            key.kind = KindNothing;
        }
    }
    return errors;
}

std::vector<std::string> KeyboardMemory::StoreMacroData(int modeNumber, std::span<const uint8_t> block)
{
    std::vector<std::string> errors;
    StoredMode& mode = modes_[Slot(modeNumber)];
    // The block is kept even when no key directory exists.
    mode.macroData.emplace(block.begin(), block.end());
    if (!mode.keyDirectory) {
        errors.push_back("macro data without a key directory");
        return errors;
    }
    // A size mismatch is reported but decoding goes on, because DecodeKeyBytes checks each key
    // against the actual data.
    if (block.size() != mode.macroTotal)
        errors.push_back(
            Describe("macro data of %u bytes, the key directory says %u", unsigned(block.size()), mode.macroTotal));
    for (size_t k = 0; k < GKeyCount; ++k) DecodeKeyBytes(mode, k, errors);
    return errors;
}

std::vector<std::string> KeyboardMemory::StoreLoopDirectory(int modeNumber, std::span<const uint8_t> block)
{
    std::vector<std::string> errors;
    StoredMode& mode = modes_[Slot(modeNumber)];
    mode.loopDirectory.emplace(block.begin(), block.end());
    // Loop fields are reset first, so a rejected block leaves every key at loop kind none.
    for (StoredKey& key : mode.keys) {
        key.deviceCode = 0;
        key.loopKind = LoopNone;
    }
    if (block.size() != LoopDirectorySize) {
        errors.push_back(
            Describe("loop directory of %u bytes, expected %u", unsigned(block.size()), unsigned(LoopDirectorySize)));
        return errors;
    }
    if (block[0] != GKeyCount) {
        errors.push_back(Describe("loop directory counts %u keys, expected %u", block[0], unsigned(GKeyCount)));
        return errors;
    }
    for (size_t k = 0; k < GKeyCount; ++k) {
        StoredKey& key = mode.keys[k];
        // Each key has a byte pair starting at byte 1, device code then loop kind: G1 uses bytes 1
        // and 2, G2 bytes 3 and 4.
        key.deviceCode = block[1 + 2 * k];
        const uint8_t loop = block[2 + 2 * k];
        // A wrong device code is reported, but the key's loop kind is still taken.
        if (key.deviceCode != GKeyEventCodes[k])
            errors.push_back(Describe("G%u: device code 0x%02x, expected 0x%02x", unsigned(k + 1), key.deviceCode,
                                      GKeyEventCodes[k]));
        // A loop kind above until-next-press is reported and the key keeps kind none.
        if (loop > LoopUntilNextPress)
            errors.push_back(Describe("G%u: unknown loop kind %u", unsigned(k + 1), loop));
        else
            key.loopKind = loop;
    }
    return errors;
}

}  // namespace q72
