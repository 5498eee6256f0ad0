#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace q72 {

// Stored and exchanged records are little-endian; their in-memory form is copied
// byte for byte, which only holds on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

// A record that may be copied to and from raw bytes: trivially copyable and without
// padding, so that every byte belongs to a field and any byte pattern is a legal value.
template <class Record>
concept ByteRecord = std::is_trivially_copyable_v<Record> && std::has_unique_object_representations_v<Record>;

template <ByteRecord Record>
std::span<const std::uint8_t, sizeof(Record)> BytesOf(const Record& record)
{
    return std::span<const std::uint8_t, sizeof(Record)>(reinterpret_cast<const std::uint8_t*>(&record),
                                                         sizeof(Record));
}

template <ByteRecord Record>
std::span<std::uint8_t, sizeof(Record)> WritableBytesOf(Record& record)
{
    return std::span<std::uint8_t, sizeof(Record)>(reinterpret_cast<std::uint8_t*>(&record), sizeof(Record));
}

// Copies the first bytes of a record from `bytes`; bytes beyond what was supplied
// keep their value. Returns the number of bytes copied.
template <ByteRecord Record>
std::size_t CopyFromBytes(std::span<const std::uint8_t> bytes, Record& record)
{
    const std::size_t count = std::min(bytes.size(), sizeof(Record));
    if (count != 0) std::memcpy(&record, bytes.data(), count);
    return count;
}

}  // namespace q72
