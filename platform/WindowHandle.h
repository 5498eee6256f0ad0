#pragma once
// The handle of a window of any process of this user. It names the process and
// a serial number that the process never hands out twice, so a stale handle
// finds nothing instead of another window.

#include <compare>
#include <cstdint>
#include <functional>

namespace q72::platform {

class WindowHandle {
public:
    constexpr WindowHandle() = default;
    constexpr explicit WindowHandle(std::uint64_t value) : value_(value) {}
    constexpr WindowHandle(std::uint32_t process, std::uint32_t serial)
        : value_((static_cast<std::uint64_t>(process) << 32) | serial)
    {}

    constexpr std::uint64_t Value() const { return value_; }
    constexpr std::uint32_t Process() const { return static_cast<std::uint32_t>(value_ >> 32); }
    constexpr std::uint32_t Serial() const { return static_cast<std::uint32_t>(value_); }
    constexpr explicit operator bool() const { return value_ != 0; }
    constexpr auto operator<=>(const WindowHandle&) const = default;

private:
    std::uint64_t value_ = 0;
};

}  // namespace q72::platform

template <>
struct std::hash<q72::platform::WindowHandle> {
    std::size_t operator()(q72::platform::WindowHandle handle) const noexcept
    {
        return std::hash<std::uint64_t>{}(handle.Value());
    }
};
