#include "platform/test/RecordingKeyInjector.h"

namespace q72::platform {

RecordingKeyInjector::RecordingKeyInjector(TimeSource now) : now_(std::move(now)) {}

void RecordingKeyInjector::Inject(const KeyInput& key)
{
    std::lock_guard lock(mutex_);
    keys_.push_back({now_ ? now_() : std::chrono::milliseconds{0}, key});
}

std::vector<RecordedKey> RecordingKeyInjector::Keys() const
{
    std::lock_guard lock(mutex_);
    return keys_;
}

void RecordingKeyInjector::Clear()
{
    std::lock_guard lock(mutex_);
    keys_.clear();
}

}  // namespace q72::platform
