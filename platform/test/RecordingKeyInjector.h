#pragma once
// Keeps every injected key with the time it was injected, for tests that
// check the exact timeline of a playback.

#include "platform/KeyInjector.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace q72::platform {

struct RecordedKey {
    std::chrono::milliseconds at{0};
    KeyInput key;

    friend bool operator==(const RecordedKey&, const RecordedKey&) = default;
};

class RecordingKeyInjector final : public KeyInjector {
public:
    using TimeSource = std::function<std::chrono::milliseconds()>;
    explicit RecordingKeyInjector(TimeSource now = {});

    void Inject(const KeyInput& key) override;
    std::vector<RecordedKey> Keys() const;
    void Clear();

private:
    TimeSource now_;
    mutable std::mutex mutex_;
    std::vector<RecordedKey> keys_;
};

}  // namespace q72::platform
