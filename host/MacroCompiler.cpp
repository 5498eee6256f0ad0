/*
 * Turns a profile image's G-key records for one mode into the blocks kept in keyboard memory: a
 * key directory with each key's kind, offset and size, the concatenated macro data, and a loop
 * directory. CompileMacro emits three-byte operations (key events with a HID usage and state,
 * delays, and a closing end with a play count). CompiledSize counts the same operations without a
 * layout, so BuildKeyDirectory's offsets line up with BuildMacroData's bytes. Both walk the keys
 * in the same order and skip records that are neither a macro nor a single key. Multi-byte numbers
 * are stored high byte first.
 */
#include "host/MacroCompiler.h"

#include "common/HidUsage.h"
#include "platform/VirtualKeys.h"

namespace q72 {

namespace {

using namespace MemoryBlocks;

// A named basic function becomes four key operations: modifier down, key down, key up, modifier
// up.
constexpr std::size_t BasicFunctionSize = 4 * OperationSize;

struct Shortcut {
    std::uint8_t Modifier;
    std::uint8_t Key;
};

using platform::VK_F4, platform::VK_LCONTROL, platform::VK_LMENU, platform::VK_LWIN;

// The keys of a basic function in keyboard memory. Lock_PC becomes left Windows
// + L there, since the keyboard cannot run a command.
Shortcut ShortcutOf(std::uint8_t code)
{
    // Any code not listed here becomes left Windows + D.
    switch (code) {
    case 0xC1: return {VK_LCONTROL, 'X'};
    case 0xC2: return {VK_LCONTROL, 'C'};
    case 0xC3: return {VK_LCONTROL, 'V'};
    case 0xC4: return {VK_LCONTROL, 'A'};
    case 0xC5: return {VK_LCONTROL, 'F'};
    case 0xC6: return {VK_LCONTROL, 'N'};
    case 0xC7: return {VK_LCONTROL, 'P'};
    case 0xC8: return {VK_LCONTROL, 'S'};
    case 0xD0: return {VK_LMENU, VK_F4};
    case 0xD1: return {VK_LWIN, 'L'};
    case 0xD2: return {VK_LWIN, 'E'};
    case 0xD3: return {VK_LWIN, 'R'};
    default: return {VK_LWIN, 'D'};
    }
}

bool IsMacro(const KeyRecord& record)
{
    return record.ButtonFunction == static_cast<std::uint8_t>(ButtonFunction::Macro);
}

bool IsSingleKey(const KeyRecord& record)
{
    return record.ButtonFunction == static_cast<std::uint8_t>(ButtonFunction::SingleKey);
}

void AppendOperation(std::vector<std::uint8_t>& bytes, std::uint8_t operation, std::uint16_t value)
{
    // The value is stored high byte first, so a delay of 300 (0x012C) becomes operation, 0x01,
    // 0x2C.
    bytes.push_back(operation);
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void AppendKey(std::vector<std::uint8_t>& bytes, std::uint8_t usage, std::uint8_t state)
{
    // The state byte is 1 for a press and 0 for a release, as the basic-function expansion uses
    // it.
    bytes.push_back(OperationKey);
    bytes.push_back(usage);
    bytes.push_back(state);
}

void PutBigEndian(std::uint8_t* at, std::size_t value)
{
    // Only the low 16 bits of the value are kept.
    at[0] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    at[1] = static_cast<std::uint8_t>(value & 0xFF);
}

const KeyRecord& RecordOf(const ProfileImage& image, std::size_t mode, std::size_t key)
{
    return image.Records[mode][key];
}

}  // namespace

std::vector<std::uint8_t> CompileMacro(const KeyRecord& record, const platform::KeyboardLayout& layout)
{
    std::vector<std::uint8_t> bytes;
    // A record that is not a macro compiles to no bytes.
    if (!IsMacro(record)) return bytes;
    const std::size_t count = EventCount(record);
    for (std::size_t i = 0; i < count; ++i) {
        const MacroEvent& event = record.MacroInfo[i];
        if (IsNamedBasicFunction(event.Code)) {
            const Shortcut shortcut = ShortcutOf(event.Code);
            const std::uint8_t modifier = HidUsageFor(shortcut.Modifier, layout);
            const std::uint8_t key = HidUsageFor(shortcut.Key, layout);
            AppendKey(bytes, modifier, 1);
            AppendKey(bytes, key, 1);
            AppendKey(bytes, key, 0);
            AppendKey(bytes, modifier, 0);
        } else if (ClassOf(event.Code) == MacroEventClass::BasicFunction) {
            // The reserved codes do nothing, in keyboard memory as well.
        } else if (event.Code == DelayEventCode) {
            AppendOperation(bytes, OperationDelay, event.Value);
        } else {
            // The key's state is the low byte of the event's value.
            AppendKey(bytes, HidUsageFor(event.Code, layout), static_cast<std::uint8_t>(event.Value & 0xFF));
        }
    }
    // If no event produced bytes, neither the delay nor the end is added, matching CompiledSize's
    // return of 0.
    if (bytes.empty()) return bytes;
    if (record.FixMacroDelay > 0) AppendOperation(bytes, OperationDelay, record.FixMacroDelay);
    const bool counted = record.LoopType == static_cast<std::uint8_t>(LoopType::PlayCount);
    // Example: one named basic function, FixMacroDelay 50 and PlayOnce give four key operations, a
    // delay of 50 and an end of 1, six operations in all.
    AppendOperation(bytes, OperationEnd, counted ? record.LoopNumber : 1);
    return bytes;
}

std::size_t CompiledSize(const KeyRecord& record)
{
    if (!IsMacro(record)) return 0;
    std::size_t size = 0;
    const std::size_t count = EventCount(record);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t code = record.MacroInfo[i].Code;
        if (IsNamedBasicFunction(code)) {
            size += BasicFunctionSize;
        } else if (ClassOf(code) != MacroEventClass::BasicFunction) {
            size += OperationSize;
        }
    }
    // This mirrors CompileMacro's early return for empty output, so the sizes agree.
    if (size == 0) return 0;
    if (record.FixMacroDelay > 0) size += OperationSize;
    return size + OperationSize;
}

std::size_t StoredSize(const KeyRecord& record)
{
    if (IsMacro(record)) return CompiledSize(record);
    // A single key takes exactly one byte, its HID usage, as written by BuildMacroData.
    return IsSingleKey(record) ? 1 : 0;
}

KeyDirectoryBlock EmptyKeyDirectory()
{
    // Byte 0 holds the key count and byte 2 the directory size; bytes 3 and 4 receive the total
    // data length later.
    KeyDirectoryBlock block{};
    block[0] = static_cast<std::uint8_t>(GKeyCount);
    block[2] = static_cast<std::uint8_t>(KeyDirectorySize);
    return block;
}

KeyDirectoryBlock BuildKeyDirectory(const ProfileImage& image, std::size_t mode)
{
    KeyDirectoryBlock block = EmptyKeyDirectory();
    std::size_t offset = 0;
    for (std::size_t key = 0; key < GKeyCount; ++key) {
        const KeyRecord& record = RecordOf(image, mode, key);
        std::uint8_t* entry = &block[KeyDirectoryEntriesOffset + key * KeyDirectoryEntrySize];
        if (IsMacro(record)) {
            entry[0] = KindMacro;
        } else if (IsSingleKey(record)) {
            entry[0] = KindSingleKey;
        } else {
            // Any other key keeps a zeroed entry and takes no space in the data.
            continue;
        }
        const std::size_t size = StoredSize(record);
        // Each entry holds the kind at byte 0, the offset at bytes 1–2 and the size at bytes 3–4.
        // For example, a first macro of 18 bytes sits at offset 0, and the next key starts at 18.
        PutBigEndian(entry + 1, offset);
        PutBigEndian(entry + 3, size);
        offset += size;
    }
    // The total length of all stored data goes into header bytes 3 and 4.
    PutBigEndian(&block[3], offset);
    return block;
}

std::vector<std::uint8_t> BuildMacroData(const ProfileImage& image, std::size_t mode,
                                         const platform::KeyboardLayout& layout)
{
    std::vector<std::uint8_t> data;
    for (std::size_t key = 0; key < GKeyCount; ++key) {
        const KeyRecord& record = RecordOf(image, mode, key);
        if (IsMacro(record)) {
            const std::vector<std::uint8_t> compiled = CompileMacro(record, layout);
            data.insert(data.end(), compiled.begin(), compiled.end());
        } else if (IsSingleKey(record)) {
            // Only the first event's code is stored for a single key.
            data.push_back(HidUsageFor(record.MacroInfo[0].Code, layout));
        }
    }
    return data;
}

LoopDirectoryBlock BuildLoopDirectory(const ProfileImage& image, std::size_t mode)
{
    LoopDirectoryBlock block{};
    // Byte 0 holds the key count, followed by a pair for each key: its event code and its loop
    // kind.
    block[0] = static_cast<std::uint8_t>(GKeyCount);
    for (std::size_t key = 0; key < GKeyCount; ++key) {
        const std::uint8_t loopType = RecordOf(image, mode, key).LoopType;
        std::uint8_t kind = LoopNone;
        switch (loopType) {
        case static_cast<std::uint8_t>(LoopType::PlayOnce):
        // PlayOnce and PlayCount share one kind; the count itself travels in the end operation's
        // value.
        case static_cast<std::uint8_t>(LoopType::PlayCount): kind = LoopCount; break;
        case static_cast<std::uint8_t>(LoopType::PlayWhileHeld): kind = LoopWhileHeld; break;
        case static_cast<std::uint8_t>(LoopType::PlayToggle): kind = LoopUntilNextPress; break;
        // Any other loop type stays LoopNone.
        default: break;
        }
        block[1 + 2 * key] = GKeyEventCodes[key];
        block[2 + 2 * key] = kind;
    }
    return block;
}

}  // namespace q72
