/*
 * Encodes and decodes value bytes, UTF-16LE strings with a terminator and little-endian DWORDs.
 * RegistryKey pairs a store with a key path and forwards each read and write to the RegistryStore
 * with that path. Readers go through Query and then check the value's type. Writers encode their
 * value and go through Set to SetValue.
 */
#include "platform/RegistryKey.h"

#include <algorithm>
#include <cstring>

namespace q72::platform {

std::vector<std::uint8_t> StringValueBytes(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    // Two bytes for each unit plus two for the terminator; u"AB" gives 41 00 42 00 00 00.
    bytes.reserve((text.size() + 1) * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Lowest byte first: 0x12345678 gives 78 56 34 12.
std::array<std::uint8_t, 4> DwordValueBytes(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::uint32_t DwordFromValueBytes(std::span<const std::uint8_t, 4> bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

RegistryKey::RegistryKey(RegistryStore& store, RegistryKeyPath path) : store_(&store), path_(std::move(path)) {}

std::optional<RegistryValue> RegistryKey::Query(std::string_view name) const
{
    return store_->QueryValue(path_, name);
}

std::size_t RegistryKey::ReadInto(std::string_view name, RegistryType type, std::span<std::uint8_t> destination) const
{
    const auto value = Query(name);
    if (!value || value->Type != type) return 0;
    // A longer value is cut to the destination's size, and a shorter one copies only its own
    // bytes.
    const std::size_t count = std::min(value->Data.size(), destination.size());
    if (count != 0) std::memcpy(destination.data(), value->Data.data(), count);
    return count;
}

bool RegistryKey::ReadDword(std::string_view name, std::uint32_t& value) const
{
    // The buffer starts as the caller's value, so bytes that are not read keep it. With value
    // 0xAABBCCDD and a stored 2-byte value 01 02, the buffer becomes 01 02 BB AA, value ends as
    // 0xAABB0201, and the call returns false.
    auto bytes = DwordValueBytes(value);
    const std::size_t count = ReadInto(name, RegistryType::Dword, bytes);
    value = DwordFromValueBytes(bytes);
    return count == bytes.size();
}

std::optional<std::u16string> RegistryKey::ReadString(std::string_view name) const
{
    const auto value = Query(name);
    if (!value || value->Type != RegistryType::String) return std::nullopt;
    std::u16string text;
    // An odd last byte cannot form a unit and is dropped.
    for (std::size_t i = 0; i + 1 < value->Data.size(); i += 2) {
        // Each unit is a little-endian byte pair. Reading stops at the first null unit, so any
        // text after an embedded terminator is dropped, while a value without a terminator is read
        // whole.
        const auto unit = static_cast<char16_t>(value->Data[i] | value->Data[i + 1] << 8);
        if (unit == u'\0') break;
        text.push_back(unit);
    }
    return text;
}

bool RegistryKey::Set(std::string_view name, RegistryType type, std::span<const std::uint8_t> data)
{
    return store_->SetValue(path_, name, type, data);
}

bool RegistryKey::SetBinary(std::string_view name, std::span<const std::uint8_t> data)
{
    return Set(name, RegistryType::Binary, data);
}

bool RegistryKey::SetDword(std::string_view name, std::uint32_t value)
{
    return Set(name, RegistryType::Dword, DwordValueBytes(value));
}

bool RegistryKey::SetString(std::string_view name, std::u16string_view text)
{
    return Set(name, RegistryType::String, StringValueBytes(text));
}

bool RegistryKey::SetValues(std::span<const RegistryWrite> writes)
{
    return store_->SetValues(path_, writes);
}

std::vector<std::string> RegistryKey::ValueNames() const
{
    return store_->ValueNames(path_);
}

std::vector<std::string> RegistryKey::SubkeyNames() const
{
    return store_->SubkeyNames(path_);
}

std::optional<RegistryKey> RegistryKey::OpenSubkey(std::string_view name) const
{
    // A backslash would make the name more than one path part, and an empty name would make an
    // empty part, so both are refused.
    if (name.empty() || name.find('\\') != std::string_view::npos) return std::nullopt;
    auto child = path_.Child(name);
    if (!store_->KeyExists(child)) return std::nullopt;
    return RegistryKey(*store_, std::move(child));
}

std::optional<RegistryKey> RegistryKey::CreateSubkey(std::string_view name) const
{
    if (name.empty() || name.find('\\') != std::string_view::npos) return std::nullopt;
    auto child = path_.Child(name);
    // The store returns true when the key exists afterwards, so an existing subkey is opened as
    // well.
    if (!store_->CreateKey(child)) return std::nullopt;
    return RegistryKey(*store_, std::move(child));
}

}  // namespace q72::platform
