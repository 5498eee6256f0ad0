#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/DriverProtocol.h"
#include "common/ProfileImage.h"
#include "platform/KeyboardLayout.h"

namespace q72 {

// The keyboard's own compact form of a profile's mode: a key directory, the keys'
// macro data and a loop directory. Numbers inside the blocks are big-endian.
using KeyDirectoryBlock = std::array<std::uint8_t, MemoryBlocks::KeyDirectorySize>;
using LoopDirectoryBlock = std::array<std::uint8_t, MemoryBlocks::LoopDirectorySize>;

// The compiled operations of a Macro record; empty for any other record and for
// a macro that yields no operation.
std::vector<std::uint8_t> CompileMacro(const KeyRecord& record, const platform::KeyboardLayout& layout);

// The length of CompileMacro's result, computed without building it.
std::size_t CompiledSize(const KeyRecord& record);
// The bytes a record takes in a mode's macro data: its compiled macro, one for a single key.
std::size_t StoredSize(const KeyRecord& record);
// A key directory that announces no key.
KeyDirectoryBlock EmptyKeyDirectory();

KeyDirectoryBlock BuildKeyDirectory(const ProfileImage& image, std::size_t mode);
std::vector<std::uint8_t> BuildMacroData(const ProfileImage& image, std::size_t mode,
                                         const platform::KeyboardLayout& layout);
LoopDirectoryBlock BuildLoopDirectory(const ProfileImage& image, std::size_t mode);

}  // namespace q72
