#pragma once
// Writes one line per injected event instead of touching any display:
// "<ms> vk=0x41 sc=0x1e ext=0 down" (or "up"), where <ms> counts
// milliseconds with three decimals from the first injected event.

#include "platform/KeyInjector.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace q72::platform {

class TraceKeyInjector final : public KeyInjector {
public:
    using TimeSource = std::function<std::chrono::nanoseconds()>;
    enum class Ownership { Borrowed, Owned };

    // An owned file is closed with the injector; each line is flushed at once
    // so that a reader following the file sees every event when it happens.
    TraceKeyInjector(std::FILE* out, Ownership ownership, TimeSource now = {});
    ~TraceKeyInjector() override;
    TraceKeyInjector(const TraceKeyInjector&) = delete;
    TraceKeyInjector& operator=(const TraceKeyInjector&) = delete;

    void Inject(const KeyInput& key) override;

    static std::string FormatLine(std::chrono::nanoseconds sinceFirst, const KeyInput& key);

private:
    std::FILE* out_;
    Ownership ownership_;
    TimeSource now_;
    std::mutex mutex_;
    std::optional<std::chrono::nanoseconds> first_;
};

}  // namespace q72::platform
