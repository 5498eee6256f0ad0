/*
 * Formats each injected key as one trace line, timed from the first injected key, and writes it
 * under a mutex to a file the injector may own.
 */
#include "platform/posix/TraceKeyInjector.h"

namespace q72::platform {

TraceKeyInjector::TraceKeyInjector(std::FILE* out, Ownership ownership, TimeSource now)
    : out_(out), ownership_(ownership), now_(std::move(now))
{
    if (!now_) {
        now_ = [] { return std::chrono::steady_clock::now().time_since_epoch(); };
    }
}

TraceKeyInjector::~TraceKeyInjector()
{
    if (ownership_ == Ownership::Owned && out_ != nullptr) std::fclose(out_);
}

std::string TraceKeyInjector::FormatLine(std::chrono::nanoseconds sinceFirst, const KeyInput& key)
{
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceFirst).count();
    char line[96];
    // For example, 1234567 ns is 1234 µs, which prints as 1.234; the remainder is padded to three
    // digits.
    std::snprintf(line, sizeof line, "%lld.%03lld vk=0x%02x sc=0x%02x ext=%d %s\n", micros / 1000, micros % 1000,
                  key.virtualKey, key.scanCode, key.extended ? 1 : 0, key.action == KeyAction::Press ? "down" : "up");
    return line;
}

void TraceKeyInjector::Inject(const KeyInput& key)
{
    std::lock_guard lock(mutex_);
    const auto now = now_();
    // Time zero is set before the null-file check, so the first event starts the clock.
    if (!first_) first_ = now;
    if (out_ == nullptr) return;
    const std::string line = FormatLine(now - *first_, key);
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
}

}  // namespace q72::platform
