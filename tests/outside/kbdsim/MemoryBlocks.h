/*
 * Encodes the three blocks of one mode: a header plus one 5-byte entry per key, the macro bytes of
 * all keys back to back, and a loop directory holding a device code and a loop kind per key. The
 * operation helpers build 3-byte operations whose 16-bit operands are stored big-endian, and Join
 * concatenates them into one key's macro.
 */
#pragma once
// Builds the three keyboard-memory blocks of one mode the way the device host
// lays them out, so tests can store well-formed blocks and then break them.

#include <cstdint>
#include <vector>

#include "common/DriverProtocol.h"

namespace q72::testing {

inline std::vector<uint8_t> KeyOp(uint8_t usage, uint8_t state)
{
    return {0x84, usage, state};
}
inline std::vector<uint8_t> DelayOp(uint16_t ms)
{
    // For example, 50 ms becomes {0x87, 0x00, 0x32}.
    return {0x87, uint8_t(ms >> 8), uint8_t(ms)};
}
inline std::vector<uint8_t> EndOp(uint16_t count)
{
    return {0x86, uint8_t(count >> 8), uint8_t(count)};
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct KeySetup {
    size_t key;
    uint8_t kind;
    std::vector<uint8_t> bytes;
    // Keys not listed keep an all-zero directory entry and the loop kind LoopCount.
    uint8_t loop = MemoryBlocks::LoopCount;
};

struct ModeBlocks {
    std::vector<uint8_t> directory;
    std::vector<uint8_t> macros;
    std::vector<uint8_t> loops;
};

inline ModeBlocks BuildModeBlocks(const std::vector<KeySetup>& keys)
{
    ModeBlocks blocks;
    blocks.directory.assign(MemoryBlocks::KeyDirectorySize, 0);
    blocks.loops.assign(MemoryBlocks::LoopDirectorySize, 0);
    blocks.directory[0] = GKeyCount;
    // The directory length takes a single byte; bytes 3 and 4 get the big-endian macro total once
    // all keys are laid out.
    blocks.directory[2] = MemoryBlocks::KeyDirectorySize;
    blocks.loops[0] = GKeyCount;
    for (size_t k = 0; k < GKeyCount; ++k) {
        blocks.loops[1 + 2 * k] = GKeyEventCodes[k];
        blocks.loops[2 + 2 * k] = MemoryBlocks::LoopCount;
    }
    // Walking keys in index order lays macro bytes out by key index, whatever the order of `keys`;
    // each entry records where its bytes start and how many there are, so key 0 with 15 bytes at
    // offset 0 puts key 4 at offset 15.
    for (size_t k = 0; k < GKeyCount; ++k) {
        for (const KeySetup& setup : keys) {
            if (setup.key != k) continue;
            // Key k's entry fills bytes 5+5k to 9+5k: kind, offset high and low, size high and
            // low.
            const size_t at = 5 + 5 * k;
            const size_t offset = blocks.macros.size();
            blocks.directory[at] = setup.kind;
            blocks.directory[at + 1] = uint8_t(offset >> 8);
            blocks.directory[at + 2] = uint8_t(offset);
            blocks.directory[at + 3] = uint8_t(setup.bytes.size() >> 8);
            blocks.directory[at + 4] = uint8_t(setup.bytes.size());
            blocks.macros.insert(blocks.macros.end(), setup.bytes.begin(), setup.bytes.end());
            blocks.loops[2 + 2 * k] = setup.loop;
        }
    }
    blocks.directory[3] = uint8_t(blocks.macros.size() >> 8);
    blocks.directory[4] = uint8_t(blocks.macros.size());
    return blocks;
}

}  // namespace q72::testing
