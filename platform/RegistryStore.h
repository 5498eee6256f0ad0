#pragma once

#include "platform/RegistryKeyPath.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q72::platform {

// The system's own type numbers, so that exported files and tools agree with it.
enum class RegistryType : std::uint32_t {
    String = 1,  // REG_SZ: UTF-16LE text with its terminator
    Binary = 3,  // REG_BINARY
    Dword = 4,   // REG_DWORD: 4 bytes, little-endian
};

struct RegistryValue {
    RegistryType Type = RegistryType::Binary;
    std::vector<std::uint8_t> Data;
};

// One value of a batch written with RegistryStore::SetValues.
struct RegistryWrite {
    std::string_view Name;
    RegistryType Type = RegistryType::Binary;
    std::span<const std::uint8_t> Data;
};

// A registry backend. Values are read and written whole; names are case-insensitive
// and keep the case they were created with. Implementations are safe to use from
// several threads, and a value written is either entirely there or not at all.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    virtual bool KeyExists(const RegistryKeyPath& key) = 0;
    // Creates the key and any missing parents; true when the key exists afterwards.
    virtual bool CreateKey(const RegistryKeyPath& key) = 0;
    virtual std::optional<RegistryValue> QueryValue(const RegistryKeyPath& key, std::string_view name) = 0;
    // Fails when the key does not exist.
    virtual bool SetValue(const RegistryKeyPath& key, std::string_view name, RegistryType type,
                          std::span<const std::uint8_t> data) = 0;
    // Writes several values of one key, each whole as with SetValue, in the given
    // order. A store may make the batch cheaper than single writes (the file store
    // waits for the disk once for all of them). False when any write failed.
    virtual bool SetValues(const RegistryKeyPath& key, std::span<const RegistryWrite> writes)
    {
        bool written = true;
        for (const auto& write : writes) written = SetValue(key, write.Name, write.Type, write.Data) && written;
        return written;
    }
    // Whether this store can hold a key or value of that name at all; a write of
    // a name refused here fails. Lets a caller check a whole import before it
    // writes anything.
    virtual bool AcceptsKeyName(std::string_view) { return true; }
    virtual bool AcceptsValueName(std::string_view) { return true; }
    // Removes one value; false when it is not there.
    virtual bool DeleteValue(const RegistryKeyPath& key, std::string_view name) = 0;
    // Removes a key with its values and subkeys, all at once for its readers;
    // false when it is not there. A hive cannot be removed.
    virtual bool DeleteKey(const RegistryKeyPath& key) = 0;
    // Names in their created case, sorted without regard to case.
    virtual std::vector<std::string> ValueNames(const RegistryKeyPath& key) = 0;
    virtual std::vector<std::string> SubkeyNames(const RegistryKeyPath& key) = 0;
};

}  // namespace q72::platform
