#pragma once

#include "platform/RegistryStore.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q72::platform {

// The bytes of string and DWORD values: UTF-16LE text with its terminator, and four
// little-endian bytes.
std::vector<std::uint8_t> StringValueBytes(std::u16string_view text);
std::array<std::uint8_t, 4> DwordValueBytes(std::uint32_t value);
std::uint32_t DwordFromValueBytes(std::span<const std::uint8_t, 4> bytes);

// An open key of a store, held for one operation and then let go.
class RegistryKey {
public:
    RegistryKey(RegistryStore& store, RegistryKeyPath path);

    const RegistryKeyPath& Path() const { return path_; }

    std::optional<RegistryValue> Query(std::string_view name) const;

    // The reading rule of every reader: copies at most destination.size() bytes of the
    // value. A value that is missing, of another type or shorter leaves the bytes it
    // did not supply as they were. Returns the number of bytes copied.
    std::size_t ReadInto(std::string_view name, RegistryType type, std::span<std::uint8_t> destination) const;
    // The same rule for a DWORD; true when all four bytes were read.
    bool ReadDword(std::string_view name, std::uint32_t& value) const;
    // The text up to the first terminator; empty when missing or not a string.
    std::optional<std::u16string> ReadString(std::string_view name) const;

    bool Set(std::string_view name, RegistryType type, std::span<const std::uint8_t> data);
    bool SetBinary(std::string_view name, std::span<const std::uint8_t> data);
    bool SetDword(std::string_view name, std::uint32_t value);
    bool SetString(std::string_view name, std::u16string_view text);
    // Several values at once, each whole, in order; see RegistryStore::SetValues.
    bool SetValues(std::span<const RegistryWrite> writes);

    std::vector<std::string> ValueNames() const;
    std::vector<std::string> SubkeyNames() const;
    std::optional<RegistryKey> OpenSubkey(std::string_view name) const;
    std::optional<RegistryKey> CreateSubkey(std::string_view name) const;

private:
    RegistryStore* store_;
    RegistryKeyPath path_;
};

}  // namespace q72::platform
